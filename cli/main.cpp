// varnoleth-cli: checks, lints, compares, merges, normalises, mass-edits and
// exports empathy.ini files.

#include "base/CodePage.h"
#include "base/DataErrors.h"
#include "base/ShownText.h"
#include "Commands.h"
#include "files/FileSystem.h"
#include "Io.h"
#include "numbers/NumberText.h"
#include "numbers/TypedNumber.h"
#include "Version.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cctype>
#include <iostream>
#include <new>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

using namespace varnoleth;

namespace {

// CLI::App takes this as its description, so it heads the --help text. The exit-code table here is
// the only place users learn the codes, so it must change whenever a command's return values
// change.
const char *const Description =
    "Checks, lints, compares, merges, normalises, mass-edits, exports and imports empathy.ini reputation files, "
    "and adds and renames groups.\n"
    "An input of \"-\" is standard input (once a command); a FIFO or process substitution is read\n"
    "as it is. \"-o -\" writes to standard output.\n"
    "Exit codes:\n"
    "  0  success; lint: nothing found; diff: the files are the same; merge: merged, conflicts settled\n"
    "  1  lint: findings; diff: the files differ; merge: a conflict is not settled, nothing written; "
    "other commands: a file, a value or memory failed\n"
    "  2  wrong arguments; add-group and rename: a name that is empty or used already, or no group of that name\n"
    "  3  nothing to read (any input, a CSV too): no such file, a folder, an empty file or stream, no section\n"
    "  4  lint, diff and merge: a file could not be read, or the output could not be written";

// A number argument: a usage error names the argument and its text. With
// mustFit, the number must also fit in a single (a value to store). Blanks
// around it do not count, as in the editor's cells.
CLI::Validator NumberArgument(bool mustFit)
{
    // CLI11 reads a non-empty returned string as the usage error and an empty one as a pass.
    // Because the lambda takes the text by reference, a passing number is stored trimmed: "  0.5 "
    // reaches the command as "0.5".
    return CLI::Validator(
        [mustFit](std::string &text) -> std::string {
            // With mustFit the text must also fit in a single, so set refuses a number that
            // multiply would accept as a factor.
            std::string why = WhyNoNumber(text, mustFit);
            if (why.empty())
                text = std::string(TrimBlanks(text));
            return why;
        },
        "NUMBER");
}

// -o: a path, or "-" for standard output. An empty one (a script's unset
// variable) names no file and is refused, never taken for standard output.
CLI::Validator OutputPath()
{
    // Only the empty text is refused; "-" and every other path pass unchanged.
    return CLI::Validator(
        [](std::string &text) {
            return text.empty() ? std::string("an empty path names no file (\"-\" is standard output)") : std::string();
        },
        "");
}

// Shared by lint and diff, whose --labels options say the same thing.
const char *const LabelsHelp =
    "show each group's label beside its name, from a labels file (CSV: group,label; UTF-8)";
const char *const NameHelp = "the name, cleaned as the editor cleans it: blanks at the ends trimmed, every "
                             "character other than an ASCII letter, a digit or _ made _";

// A usage error in one line, and where the full usage is.
std::string FailureMessage(const CLI::App *app, const CLI::Error &e)
{
    // Called with the app on which parsing failed, and the loop adds the subcommands that were
    // parsed. A bad "merge" call gives "varnoleth-cli merge", so the hint points at that command's
    // own --help.
    std::string command = "varnoleth-cli";
    for (const CLI::App *sub : app->get_subcommands())
        command += " " + sub->get_name();
    return "varnoleth-cli: " + ShownSystemText(e.what()) + "\nRun \"" + command + " --help\" for its usage.\n";
}

// A word that stands for a number, never for an option: -.5, -1e3, -inf, -nan.
bool LooksLikeNumber(const std::string &word)
{
    // A lone "-" is standard input and "-o" is an option, so both give false; a number needs at
    // least one character after the minus.
    if (word.size() < 2 || word[0] != '-')
        return false;
    std::string rest = word.substr(1);
    // Lowered so that -INF, -Inf and -NaN are numbers too.
    for (char &c : rest)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // rest is never empty here. "-.5" and "-1e3" pass on their first character, "-inf" and
    // "-infinity" by the whole word. "-i" and "-x" fail and stay options.
    return rest[0] == '.' || (rest[0] >= '0' && rest[0] <= '9') || rest == "inf" || rest == "infinity"
           || rest == "nan";
}

// The arguments for the parser, in the reverse order it takes them. For set
// and multiply, whose VALUE or FACTOR may begin with a minus sign, the options
// come first and the positional arguments after "--", so that -.5 or -inf is
// the number it stands for and not an unknown option.
std::vector<std::string> Arguments(int argc, char **argv)
{
    // argv[0] is the program name and is not given to the parser.
    std::vector<std::string> args(argv + 1, argv + argc);
    // Words are reordered only for set or multiply, only when no "--" is there already, and only
    // when some later word looks like a number; every other command line passes through as typed.
    const bool numbers = !args.empty() && (args[0] == "set" || args[0] == "multiply")
                         && std::find(args.begin(), args.end(), "--") == args.end()
                         && std::any_of(args.begin() + 1, args.end(), LooksLikeNumber);
    if (numbers) {
        std::vector<std::string> options, positionals;
        for (std::size_t i = 1; i < args.size(); ++i) {
            const std::string &word = args[i];
            // -o takes the next word as its file, so "-o -" keeps "-" as the output and does not
            // move it among the positionals.
            if ((word == "-o" || word == "--output") && i + 1 < args.size()) {
                options.push_back(word);
                options.push_back(args[++i]);
            } else if (word.size() > 1 && word[0] == '-' && !LooksLikeNumber(word)) {
                options.push_back(word); // -oFILE, --output=FILE, --help, or one the parser will name
            } else {
                // Plain words, "-" and number-like words keep their order here. For example, "set
                // fear -1 in.ini -o out.ini" becomes "set -o out.ini -- fear -1 in.ini".
                positionals.push_back(word);
            }
        }
        std::vector<std::string> reordered{args[0]};
        reordered.insert(reordered.end(), options.begin(), options.end());
        reordered.push_back("--");
        reordered.insert(reordered.end(), positionals.begin(), positionals.end());
        args = std::move(reordered);
    }
    std::reverse(args.begin(), args.end());
    return args;
}

// Declared ahead so that main and wmain, which come first, can call the definition further down in
// this namespace.
int Main(int argc, char **argv);

// Running out of memory anywhere, even while the arguments are read, is a
// message and a failure, never an abort.
template <typename Start>
int Guarded(const Start &start)
{
    try {
        // Inside the try, so that running out of memory while setting up the console is caught
        // too.
        fs::ShowMessagesOnConsole();
        return start();
    } catch (const std::bad_alloc &) {
        std::cerr << "varnoleth-cli: out of memory\n";
    } catch (const std::length_error &) {
        // Strings and vectors grown past their largest size throw length_error, which is told as a
        // lack of memory.
        std::cerr << "varnoleth-cli: out of memory\n";
    }
    // Reached only after one of the catches: the exit code the description gives for a memory
    // failure.
    return cli::Failed;
}

} // namespace

#ifdef _WIN32
// Windows hands the arguments over in UTF-16, with any character whatever the
// system's ANSI code page holds (a folder named in Cyrillic on a Western
// system); inside the program they are UTF-8, as paths are.
int wmain(int argc, wchar_t **argv)
{
    return Guarded([&] {
        std::vector<std::string> arguments;
        for (int i = 0; i < argc; ++i)
            arguments.push_back(WideToUtf8(argv[i]));
        // The pointers point into arguments, which outlives the call to Main because both live in
        // this lambda.
        std::vector<char *> pointers;
        for (std::string &argument : arguments)
            pointers.push_back(argument.data());
        // Keeps argv[argc] null, as main's own argv is.
        pointers.push_back(nullptr);
        return Main(argc, pointers.data());
    });
}
#else
int main(int argc, char **argv)
{
    return Guarded([&] { return Main(argc, argv); });
}
#endif

namespace {

int Main(int argc, char **argv)
{
    CLI::App app{Description};
    app.name("varnoleth-cli");
    // On Windows CLI11 would take "/x" for an option: paths starting with a
    // slash are paths there too. Set before the subcommands, which copy it.
    app.allow_windows_style_options(false);
    // The version text is set at build time through VARNOLETH_VERSION.
    app.set_version_flag("--version", "varnoleth-cli " VARNOLETH_VERSION);
    // Exactly one command must be given, so the parsed() checks below pick out one branch only.
    app.require_subcommand(1);
    app.failure_message(FailureMessage);

    std::vector<std::string> kinds;
    for (const ValueKindInfo &info : ValueKinds)
        kinds.emplace_back(info.name);
    kinds.emplace_back(Info(ValueKind::Empathy).fileKey); // empathy_rate, as the file says

    // These variables are shared by all commands, and only one command is parsed, so each holds
    // that command's arguments. For example, in is FILE for check, A for diff and BASE for merge,
    // while second is OURS for merge and CSV for import-csv.
    std::string in, out, number, kind, second, third, prefer, labelsFile;
    std::vector<std::string> files, labels;
    bool json = false, symmetry = false;

    CLI::App *check = app.add_subcommand("check", "Load FILE and print its number of sections and named groups");
    check->add_option("FILE", in, "empathy.ini to read")->required();

    CLI::App *lint = app.add_subcommand(
        "lint", "List every line of each FILE that is not taken as written, as FILE:LINE: warning: message");
    lint->add_option("FILE", files, "empathy.ini files to read")->required();
    lint->add_flag("--json", json, "print the findings as JSON");
    lint->add_flag("--symmetry", symmetry, "also list pairs of groups whose rates towards each other differ");
    lint->add_option("--labels", labelsFile, LabelsHelp)->type_name("FILE");

    CLI::App *diff = app.add_subcommand("diff", "Compare two files by group name and pair: exit 0 same, 1 different");
    diff->add_option("A", in, "the old empathy.ini")->required();
    diff->add_option("B", second, "the new empathy.ini")->required();
    diff->add_flag("--json", json, "print the differences as JSON");
    diff->add_option("--labels", labelsFile, LabelsHelp)->type_name("FILE");

    CLI::App *merge = app.add_subcommand(
        "merge", "Merge OURS and THEIRS, two edited copies of BASE, by group name and pair: exit 0 merged into OUT, "
                 "1 conflicts (on standard error as OURS:LINE: conflict: message; nothing written)");
    merge->add_option("BASE", in, "the empathy.ini both copies started from; a file of zero bytes is one without groups")
        ->required();
    merge->add_option("OURS", second, "our copy: its order of groups is kept")->required();
    merge->add_option("THEIRS", third, "their copy")->required();
    merge->add_option("-o,--output", out, "file to write (\"-\": standard output); it may be OURS")
        ->required()
        ->check(OutputPath());
    merge->add_option("--prefer", prefer, "settle every conflict with this side's value")
        ->check(CLI::IsMember({"ours", "theirs"}));
    // allow_extra_args(false) makes each -L take one name, so "-L base BASE" does not swallow BASE
    // as a second label; three labels need -L three times.
    merge->add_option("-L,--label", labels, "a name for BASE, OURS, THEIRS in messages, in this order (up to three)")
        ->allow_extra_args(false);
    merge->add_flag("--json", json, "print the conflicts as JSON on standard output");

    CLI::App *normalize = app.add_subcommand("normalize", "Write IN back in the program's own layout");
    normalize->add_option("IN", in, "empathy.ini to read")->required();
    normalize->add_option("-o,--output", out, "file to write (default: standard output)")->check(OutputPath());
    bool textconv = false;
    normalize->add_flag("--textconv", textconv,
                        "for git's diff driver: each section under a comment naming its group, for the hunk "
                        "headers; a file that does not load is shown as it is, after a line saying why");

    // set and multiply share kind, number, in and out, and differ only in the help text, the
    // number's name and whether it must fit a single.
    auto addMassEdit = [&](const char *name, const char *help, const char *numberName, bool mustFit) {
        CLI::App *sub = app.add_subcommand(name, help);
        sub->add_option("KIND", kind, "the kind of value")->required()->check(CLI::IsMember(kinds));
        sub->add_option(numberName, number, "a number, full stop as decimal separator")
            ->required()
            ->check(NumberArgument(mustFit));
        sub->add_option("IN", in, "empathy.ini to read")->required();
        sub->add_option("-o,--output", out, "file to write (\"-\": standard output)")->required()->check(OutputPath());
        return sub;
    };
    // mustFit is true: VALUE is stored as the value itself.
    CLI::App *set = addMassEdit("set", "Give every group (every pair for empathy) the value VALUE", "VALUE", true);
    // mustFit is false: FACTOR only scales values.
    CLI::App *multiply = addMassEdit("multiply", "Multiply every group's value (every rate for empathy) by FACTOR",
                                     "FACTOR", false);

    CLI::App *exportJson =
        app.add_subcommand("export-json", "Write the named groups of IN with their values and rates as JSON");
    exportJson->add_option("IN", in, "empathy.ini to read")->required();
    exportJson->add_option("-o,--output", out, "file to write (default: standard output)")->check(OutputPath());

    CLI::App *exportCsv = app.add_subcommand(
        "export-csv", "Write the named groups of IN as a CSV table for spreadsheets: a header row of names, then "
                      "a row per group with its four event values and its rates");
    exportCsv->add_option("IN", in, "empathy.ini to read")->required();
    exportCsv->add_option("-o,--output", out, "file to write (default: standard output)")->check(OutputPath());
    exportCsv->add_option("--labels", labelsFile, "a column \"label\" after \"group\" with each group's label from a "
                                                "labels file (CSV: group,label); the CSV is then UTF-8")
        ->type_name("FILE");

    CLI::App *importCsv = app.add_subcommand(
        "import-csv", "Apply the values of a CSV table to IN by group names and write the result; all or nothing");
    importCsv->add_option("IN", in, "empathy.ini to read")->required();
    importCsv->add_option("CSV", second, "the CSV table, as export-csv writes it; empty cells change nothing")
        ->required();
    importCsv->add_option("-o,--output", out, "file to write (\"-\": standard output)")->required()->check(OutputPath());

    // Groups added and renamed, with the rules of the editor's name dialog.
    std::string groupName, newName;
    // Optional, so that leaving out --like stays distinct from any text given to it.
    std::optional<std::string> like;
    CLI::App *addGroup = app.add_subcommand(
        "add-group", "Append a group named NAME to IN and write the result; with --like, one that acts as GROUP: "
                     "its four event values, its rates towards the others and theirs towards it (the two between "
                     "the new group and GROUP 0)");
    addGroup->add_option("NAME", groupName, NameHelp)->required()->type_name("NAME");
    addGroup->add_option("IN", in, "empathy.ini to read")->required();
    addGroup->add_option("--like", like, "the group to copy; where several bear the name, the first")
        ->type_name("GROUP");
    addGroup->add_option("-o,--output", out, "file to write (\"-\": standard output); it may be IN")
        ->required()
        ->check(OutputPath());

    CLI::App *rename = app.add_subcommand(
        "rename", "Rename the group OLD of IN to NEW and write the result; every rate towards it follows it");
    rename->add_option("OLD", groupName, "the group's name; where several bear it, the first")
        ->required()
        ->type_name("GROUP");
    rename->add_option("NEW", newName, NameHelp)->required()->type_name("NAME");
    rename->add_option("IN", in, "empathy.ini to read")->required();
    rename->add_option("-o,--output", out, "file to write (\"-\": standard output); it may be IN")
        ->required()
        ->check(OutputPath());

    // An unknown command is named, instead of the whole usage being printed.
    if (argc > 1 && argv[1][0] != '-') {
        // get_subcommands without a filter returns only the parsed ones; the filter that accepts
        // all lists every command, before anything is parsed.
        const auto &subs = app.get_subcommands([](CLI::App *) { return true; });
        const bool known = std::any_of(subs.begin(), subs.end(), [&](CLI::App *s) { return s->get_name() == argv[1]; });
        // Checked before parsing, so that "varnoleth-cli chek" names the wrong word instead of
        // printing the whole usage. A first word starting with "-", such as --help, skips this
        // check.
        if (!known) {
            std::cerr << "varnoleth-cli: unknown command \"" << ShownSystemText(argv[1])
                      << "\"\nRun \"varnoleth-cli --help\" for the commands.\n";
            return cli::Usage;
        }
    }

    try {
        std::vector<std::string> args = Arguments(argc, argv);
        app.parse(args);
        // Every input that may be "-" is counted across the shared variables; out is a destination
        // and is left out. For example, "merge - - theirs.ini" counts 2 and is refused.
        const std::size_t fromStdin = static_cast<std::size_t>(std::count(files.begin(), files.end(), "-"))
                                      + (in == "-") + (second == "-") + (third == "-") + (labelsFile == "-");
        if (fromStdin > 1)
            throw CLI::ValidationError("standard input (\"-\") can be read only once");
        if (labels.size() > 3)
            throw CLI::ValidationError("--label names BASE, OURS and THEIRS: at most three");
        // With --json the conflicts go to standard output, so the merged table cannot go there as
        // well.
        if (merge->parsed() && json && (out == "-" || out.empty()))
            throw CLI::ValidationError("--json prints on standard output: give -o a file");
        // Raised as a CLI11 ValidationError, so these checks take the same path as the parser's
        // own errors: one line and the usage hint.
        if (json && !labelsFile.empty())
            throw CLI::ValidationError("--labels labels the text output: JSON has the names alone");
    } catch (const CLI::ParseError &e) {
        // --help and --version are answered on standard output, and a failed
        // write there (a full disk) is told like any other.
        std::ostringstream out, err;
        // app.exit writes help or version text to out and error text to err, returning 0 for
        // --help and --version.
        const int code = app.exit(e, out, err);
        std::cerr << err.str();
        if (!out.str().empty()) {
            // Runs inside cli::Run, so that a failed write of the help text to standard output
            // ends with the failure code instead of passing silently.
            const int printed = cli::Run(cli::Failed, [&] {
                cli::Print(out.str());
                return static_cast<int>(cli::Success);
            });
            if (printed != cli::Success)
                return printed;
        }
        // Any other parse error is an argument error.
        return code == 0 ? cli::Success : cli::Usage;
    }
    // After this only names are left, so ValueKindFromName below finds a kind for every KIND that
    // passed the IsMember check.
    if (kind == Info(ValueKind::Empathy).fileKey)
        kind = Info(ValueKind::Empathy).name;

    if (check->parsed())
        return cli::Check(in);
    if (lint->parsed())
        return cli::Lint(files, json, symmetry, labelsFile);
    if (diff->parsed())
        return cli::Diff(in, second, json, labelsFile);
    if (merge->parsed()) {
        // prefer is empty when --prefer is absent, which means no side is taken and conflicts stay
        // unsettled.
        const MergePrefer side = prefer == "ours"     ? MergePrefer::Ours
                                 : prefer == "theirs" ? MergePrefer::Theirs
                                                      : MergePrefer::None;
        return cli::Merge({in, second, third, labels}, out, side, json);
    }
    if (normalize->parsed())
        return textconv ? cli::TextConversion(in, out) : cli::Normalize(in, out);
    if (set->parsed())
        return cli::SetAll(*ValueKindFromName(kind), number, in, out);
    if (multiply->parsed())
        return cli::MultiplyAll(*ValueKindFromName(kind), number, in, out);
    if (exportJson->parsed())
        return cli::ExportJson(in, out);
    if (exportCsv->parsed())
        return cli::ExportCsv(in, out, labelsFile);
    if (importCsv->parsed())
        return cli::ImportCsv(in, second, out);
    if (addGroup->parsed())
        return cli::AddGroup(groupName, like, in, out);
    if (rename->parsed())
        return cli::Rename(groupName, newName, in, out);
    // require_subcommand(1) leaves this only as a fallback.
    return cli::Usage;
}

} // namespace
