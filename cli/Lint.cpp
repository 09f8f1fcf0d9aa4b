// varnoleth-cli lint: every line of a file that the reader did not take as
// written, one finding a line, in line order, in the compiler convention
// FILE:LINE: warning: message (so editors jump to it), or as JSON. Findings are
// written as the reader tells them, so a file of millions of junk lines costs
// no more memory than a clean one; asked-for asymmetric pairs follow.

#include "base/ShownText.h"
#include "Commands.h"
#include "files/JsonWriter.h"
#include "format/EmpathyFile.h"
#include "Io.h"
#include "Labels.h"

#include <algorithm>
#include <exception>

namespace varnoleth::cli {

namespace {

enum class Result { Clean, Findings, NothingToRead, Error };

std::string_view ResultName(Result result)
{
    switch (result) {
    case Result::Clean: return "clean";
    case Result::Findings: return "findings";
    case Result::NothingToRead: return "nothing-to-read";
    case Result::Error: return "error";
    }
    return "error";
}

int ExitCodeOf(Result result)
{
    switch (result) {
    case Result::Clean: return Success;
    case Result::Findings: return Found;
    case Result::NothingToRead: return NothingToRead;
    case Result::Error: return Trouble;
    }
    return Trouble;
}

// Why a file could not be linted: shown to people, whole for tools.
struct FileError {
    std::uint64_t line = 0;
    std::string shown, whole;
};

// Writes the findings of the files, as text or JSON.
class Report {
public:
    // labels: shown beside the group names of the text.
    Report(TextSink &sink, bool json, const CommandLabels &labels)
        : json_(sink), out_(sink), asJson_(json), labels_(labels)
    {
        if (!asJson_)
            return;
        json_.BeginObject();
        json_.Key("files");
        json_.BeginArray();
    }

    void BeginFile(const std::string &name)
    {
        name_ = name;
        shownName_ = ShownSystemText(name);
        if (!asJson_)
            return;
        json_.BeginObject();
        json_.Key("file");
        json_.String(name);
        json_.Key("findings");
        json_.BeginArray();
    }

    void Finding(const varnoleth::Finding &f)
    {
        if (!asJson_) {
            out_.Put(shownName_);
            out_.Put(":");
            out_.Put(std::to_string(f.line));
            out_.Put(": warning: ");
            out_.Put(labels_.Shown(f.message, f.quotes));
            out_.Put("\n");
            return;
        }
        json_.BeginObject(true);
        json_.Key("line");
        json_.Integer(f.line);
        json_.Key("kind");
        json_.String(KindName(f.kind));
        json_.Key("effect");
        json_.String(EffectName(f.effect));
        json_.Key("message");
        json_.String(WholeMessage(f));
        if (f.relatedLine != 0) {
            json_.Key("related_line");
            json_.Integer(f.relatedLine);
        }
        json_.EndObject();
    }

    void EndFile(Result result, const FileError *error)
    {
        if (!asJson_) {
            if (error != nullptr) {
                out_.Put(shownName_);
                out_.Put(":");
                if (error->line != 0)
                    out_.Put(std::to_string(error->line) + ":");
                out_.Put(" error: ");
                out_.Put(error->shown);
                out_.Put("\n");
            }
            return;
        }
        json_.EndArray();
        json_.Key("result");
        json_.String(ResultName(result));
        // Always there, null for a file that loaded: a tool reads one shape.
        json_.Key("error");
        if (error == nullptr) {
            json_.Null();
        } else {
            json_.BeginObject(true);
            json_.Key("line");
            json_.Integer(error->line);
            json_.Key("message");
            json_.String(error->whole);
            json_.EndObject();
        }
        json_.EndObject();
    }

    void Finish()
    {
        if (asJson_) {
            json_.EndArray();
            json_.EndObject();
            json_.Finish();
        } else {
            out_.Flush();
        }
    }

private:
    JsonWriter json_;
    PieceWriter out_;
    bool asJson_;
    const CommandLabels &labels_;
    std::string name_, shownName_;
};

// A failure to write the report, carried through the reader untouched: the
// reader would take an error of its own family for one of the file's.
struct ReportFailed {
    std::exception_ptr failure;
};

// Hands every finding on to the report at once, and with symmetry asked for,
// keeps the line that last stored each rate.
class Listener : public ReadListener {
public:
    Listener(Report &report, bool keepRateLines) : report_(report), keepRateLines_(keepRateLines) {}

    void Noticed(const Finding &finding) override
    {
        ++count;
        try {
            report_.Finding(finding);
        } catch (const DataError &) {
            throw ReportFailed{std::current_exception()};
        }
    }
    void Reading(std::uint32_t groups) override { groups_ = groups; }
    bool WantsRateLines() const override { return keepRateLines_; }
    void RateLines(std::vector<std::uint32_t> lines) override { rateLines_ = std::move(lines); }
    std::uint64_t RateLine(std::uint32_t group, std::uint32_t target) const
    {
        return rateLines_[static_cast<std::size_t>(group) * groups_ + target];
    }

    std::uint64_t count = 0;

private:
    Report &report_;
    bool keepRateLines_;
    std::uint32_t groups_ = 0;
    std::vector<std::uint32_t> rateLines_; // 0: no line set the rate
};

// Pairs of named groups whose rates towards each other differ, each at the
// first of its two lines.
void TellAsymmetricPairs(const GroupTable &table, Listener &listener)
{
    const std::uint32_t n = table.GroupCount;
    auto where = [](std::uint64_t line) { return line == 0 ? std::string("no line") : "line " + std::to_string(line); };
    for (std::uint32_t i = 0; i < n; ++i) {
        const std::string &a = table.Groups[i].Name;
        for (std::uint32_t j = i + 1; j < n && !a.empty(); ++j) {
            const std::string &b = table.Groups[j].Name;
            const float ab = table.Groups[i].Empathy[j];
            const float ba = table.Groups[j].Empathy[i];
            if (b.empty() || ab == ba)
                continue;
            const std::uint64_t lineAb = listener.RateLine(i, j);
            const std::uint64_t lineBa = listener.RateLine(j, i);
            Finding f;
            f.kind = FindingKind::Asymmetric;
            f.effect = FindingEffect::Note;
            // At the first of the two lines; one of them exists, or both rates would be 0.
            const bool abFirst = lineBa == 0 || (lineAb != 0 && lineAb < lineBa);
            f.line = abFirst ? lineAb : lineBa;
            f.relatedLine = abFirst ? lineBa : lineAb;
            f.message = ComposeMessage({"rates of ", Quote(a), " and ", Quote(b), " towards each other differ: ",
                                        ValueToText(ab), " (", where(lineAb), ") and ", ValueToText(ba), " (",
                                        where(lineBa), ")"},
                                       f.quotes);
            listener.Noticed(f);
        }
    }
}

Result LintOne(const std::string &in, bool symmetry, Report &report, CommandLabels &labels)
{
    report.BeginFile(InputName(in));
    Listener listener(report, symmetry);
    GroupTable table;
    Result result = Result::Clean;
    FileError error;
    try {
        std::string why;
        if (LoadInput(in, table, &listener, why) == LoadOutcome::NothingToRead) {
            result = Result::NothingToRead;
            error.shown = error.whole = "nothing to read: " + why;
        } else {
            labels.Saw(table);
            if (symmetry)
                TellAsymmetricPairs(table, listener);
        }
    } catch (const DataError &e) {
        result = Result::Error;
        error.line = e.Line();
        error.shown = e.ShownMessage();
        error.whole = e.WholeMessage();
    }
    if (result == Result::Clean && listener.count != 0)
        result = Result::Findings;
    report.EndFile(result, result == Result::NothingToRead || result == Result::Error ? &error : nullptr);
    return result;
}

} // namespace

int Lint(const std::vector<std::string> &files, bool json, bool symmetry, const std::string &labelsFile)
{
    return Run(Trouble, [&] {
        CommandLabels labels(labelsFile);
        int code = Success;
        try {
            WriteOutput("-", [&](TextSink &sink) {
                Report report(sink, json, labels);
                for (const std::string &in : files)
                    code = std::max(code, ExitCodeOf(LintOne(in, symmetry, report, labels)));
                report.Finish();
            });
        } catch (const ReportFailed &failed) {
            std::rethrow_exception(failed.failure);
        }
        labels.Tell();
        return code;
    });
}

} // namespace varnoleth::cli
