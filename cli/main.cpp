// varnoleth-cli: checks, normalises, mass-edits and exports empathy.ini files.

#include "Commands.h"
#include "Version.h"

#include <CLI/CLI.hpp>

#include <string>
#include <vector>

using namespace varnoleth;

int main(int argc, char **argv)
{
    CLI::App app{"Checks, normalises, mass-edits and exports empathy.ini reputation files.\n"
                 "Exit codes: 0 success, 1 the file or a value failed, 2 wrong arguments,\n"
                 "3 nothing to read (no such file, a folder, an empty file)."};
    app.name("varnoleth-cli");
    app.set_version_flag("--version", "varnoleth-cli " VARNOLETH_VERSION);
    app.require_subcommand(1);
    app.failure_message(CLI::FailureMessage::help);

    std::vector<std::string> kinds;
    for (const ValueKindInfo &info : ValueKinds)
        kinds.emplace_back(info.name);

    std::string in, out, number, kind;

    CLI::App *check = app.add_subcommand("check", "Load FILE and print its number of sections and named groups");
    check->add_option("FILE", in, "empathy.ini to read")->required();

    CLI::App *normalize = app.add_subcommand("normalize", "Write IN back in the program's own layout");
    normalize->add_option("IN", in, "empathy.ini to read")->required();
    normalize->add_option("-o,--output", out, "file to write (default: standard output)");

    auto addMassEdit = [&](const char *name, const char *help, const char *numberName) {
        CLI::App *sub = app.add_subcommand(name, help);
        sub->add_option("KIND", kind, "the kind of value")->required()->check(CLI::IsMember(kinds));
        sub->add_option(numberName, number, "a number, full stop as decimal separator")->required();
        sub->add_option("IN", in, "empathy.ini to read")->required();
        sub->add_option("-o,--output", out, "file to write")->required();
        return sub;
    };
    CLI::App *set = addMassEdit("set", "Give every group (every pair for empathy) the value VALUE", "VALUE");
    CLI::App *multiply = addMassEdit("multiply", "Multiply every group's value (every rate for empathy) by FACTOR",
                                     "FACTOR");

    CLI::App *exportJson = app.add_subcommand("export-json", "Print the named groups of IN with their values as JSON");
    exportJson->add_option("IN", in, "empathy.ini to read")->required();

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError &e) {
        const int code = app.exit(e);
        return code == 0 ? cli::Success : cli::Usage;
    }

    if (check->parsed())
        return cli::Check(in);
    if (normalize->parsed())
        return cli::Normalize(in, out);
    if (set->parsed())
        return cli::SetAll(*ValueKindFromName(kind), number, in, out);
    if (multiply->parsed())
        return cli::MultiplyAll(*ValueKindFromName(kind), number, in, out);
    if (exportJson->parsed())
        return cli::ExportJson(in);
    return cli::Usage;
}
