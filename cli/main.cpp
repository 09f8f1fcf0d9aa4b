// varnoleth-cli: checks, lints, compares, normalises, mass-edits and exports
// empathy.ini files.

#include "Commands.h"
#include "base/DataErrors.h"
#include "numbers/NumberText.h"
#include "Version.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

using namespace varnoleth;

namespace {

const char *const Description =
    "Checks, lints, compares, normalises, mass-edits, exports and imports empathy.ini reputation files.\n"
    "A FILE, IN, A, B or CSV of \"-\" is standard input (once a command); a FIFO or process\n"
    "substitution is read as it is. \"-o -\" writes to standard output.\n"
    "Exit codes:\n"
    "  0  success; lint: nothing found; diff: the files are the same\n"
    "  1  lint: findings; diff: the files differ; other commands: the file or a value failed\n"
    "  2  wrong arguments\n"
    "  3  nothing to read: no such file, a folder, an empty file or stream, no section\n"
    "  4  lint and diff: a file could not be read, or the output could not be written";

// A number argument: a usage error names the argument and its text. With
// mustFit, the number must also fit in a single (a value to store).
CLI::Validator NumberArgument(bool mustFit)
{
    return CLI::Validator(
        [mustFit](std::string &text) -> std::string {
            try {
                const Extended value = TextToValue(text);
                if (mustFit && NarrowingOverflows(value))
                    return "\"" + text + "\" is beyond the range of a single-precision number";
            } catch (const ConvertError &) {
                return "\"" + text + "\" is no number (the decimal separator is the full stop: -0.5, 2.5E-2)";
            } catch (const OverflowError &) {
                return "\"" + text + "\" is beyond any number range";
            }
            return "";
        },
        "NUMBER");
}

// A usage error in one line, and where the full usage is.
std::string FailureMessage(const CLI::App *app, const CLI::Error &e)
{
    std::string command = "varnoleth-cli";
    for (const CLI::App *sub : app->get_subcommands())
        command += " " + sub->get_name();
    return "varnoleth-cli: " + std::string(e.what()) + "\nRun \"" + command + " --help\" for its usage.\n";
}

} // namespace

int main(int argc, char **argv)
{
    CLI::App app{Description};
    app.name("varnoleth-cli");
    // On Windows CLI11 would take "/x" for an option: paths starting with a
    // slash are paths there too. Set before the subcommands, which copy it.
    app.allow_windows_style_options(false);
    app.set_version_flag("--version", "varnoleth-cli " VARNOLETH_VERSION);
    app.require_subcommand(1);
    app.failure_message(FailureMessage);

    std::vector<std::string> kinds;
    for (const ValueKindInfo &info : ValueKinds)
        kinds.emplace_back(info.name);

    std::string in, out, number, kind, second;
    std::vector<std::string> files;
    bool json = false, symmetry = false;

    CLI::App *check = app.add_subcommand("check", "Load FILE and print its number of sections and named groups");
    check->add_option("FILE", in, "empathy.ini to read")->required();

    CLI::App *lint = app.add_subcommand(
        "lint", "List every line of each FILE that is not taken as written, as FILE:LINE: warning: message");
    lint->add_option("FILE", files, "empathy.ini files to read")->required();
    lint->add_flag("--json", json, "print the findings as JSON");
    lint->add_flag("--symmetry", symmetry, "also list pairs of groups whose rates towards each other differ");

    CLI::App *diff = app.add_subcommand("diff", "Compare two files by group name and pair: exit 0 same, 1 different");
    diff->add_option("A", in, "the old empathy.ini")->required();
    diff->add_option("B", second, "the new empathy.ini")->required();
    diff->add_flag("--json", json, "print the differences as JSON");

    CLI::App *normalize = app.add_subcommand("normalize", "Write IN back in the program's own layout");
    normalize->add_option("IN", in, "empathy.ini to read")->required();
    normalize->add_option("-o,--output", out, "file to write (default: standard output)");

    auto addMassEdit = [&](const char *name, const char *help, const char *numberName, bool mustFit) {
        CLI::App *sub = app.add_subcommand(name, help);
        sub->add_option("KIND", kind, "the kind of value")->required()->check(CLI::IsMember(kinds));
        sub->add_option(numberName, number, "a number, full stop as decimal separator")
            ->required()
            ->check(NumberArgument(mustFit));
        sub->add_option("IN", in, "empathy.ini to read")->required();
        sub->add_option("-o,--output", out, "file to write (\"-\": standard output)")->required();
        return sub;
    };
    CLI::App *set = addMassEdit("set", "Give every group (every pair for empathy) the value VALUE", "VALUE", true);
    CLI::App *multiply = addMassEdit("multiply", "Multiply every group's value (every rate for empathy) by FACTOR",
                                     "FACTOR", false);

    CLI::App *exportJson = app.add_subcommand("export-json", "Print the named groups of IN with their values as JSON");
    exportJson->add_option("IN", in, "empathy.ini to read")->required();

    CLI::App *exportCsv = app.add_subcommand(
        "export-csv", "Write the named groups of IN as a CSV table for spreadsheets: a header row of names, then "
                      "a row per group with its four event values and its rates");
    exportCsv->add_option("IN", in, "empathy.ini to read")->required();
    exportCsv->add_option("-o,--output", out, "file to write (default: standard output)");

    CLI::App *importCsv = app.add_subcommand(
        "import-csv", "Apply the values of a CSV table to IN by group names and write the result; all or nothing");
    importCsv->add_option("IN", in, "empathy.ini to read")->required();
    importCsv->add_option("CSV", second, "the CSV table, as export-csv writes it; empty cells change nothing")
        ->required();
    importCsv->add_option("-o,--output", out, "file to write (\"-\": standard output)")->required();

    // An unknown command is named, instead of the whole usage being printed.
    if (argc > 1 && argv[1][0] != '-') {
        const auto &subs = app.get_subcommands([](CLI::App *) { return true; });
        const bool known = std::any_of(subs.begin(), subs.end(), [&](CLI::App *s) { return s->get_name() == argv[1]; });
        if (!known) {
            std::cerr << "varnoleth-cli: unknown command \"" << argv[1]
                      << "\"\nRun \"varnoleth-cli --help\" for the commands.\n";
            return cli::Usage;
        }
    }

    try {
        app.parse(argc, argv);
        const std::size_t fromStdin = static_cast<std::size_t>(std::count(files.begin(), files.end(), "-"))
                                      + (in == "-") + (second == "-");
        if (fromStdin > 1)
            throw CLI::ValidationError("standard input (\"-\") can be read only once");
    } catch (const CLI::ParseError &e) {
        const int code = app.exit(e);
        return code == 0 ? cli::Success : cli::Usage;
    }

    if (check->parsed())
        return cli::Check(in);
    if (lint->parsed())
        return cli::Lint(files, json, symmetry);
    if (diff->parsed())
        return cli::Diff(in, second, json);
    if (normalize->parsed())
        return cli::Normalize(in, out);
    if (set->parsed())
        return cli::SetAll(*ValueKindFromName(kind), number, in, out);
    if (multiply->parsed())
        return cli::MultiplyAll(*ValueKindFromName(kind), number, in, out);
    if (exportJson->parsed())
        return cli::ExportJson(in);
    if (exportCsv->parsed())
        return cli::ExportCsv(in, out);
    if (importCsv->parsed())
        return cli::ImportCsv(in, second, out);
    return cli::Usage;
}
