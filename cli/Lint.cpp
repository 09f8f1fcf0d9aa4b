// varnoleth-cli lint: every line of a file that the reader did not take as
// written, one finding a line, in line order, in the compiler convention
// FILE:LINE: warning: message (so editors jump to it), or as JSON.

#include "base/CodePage.h"
#include "Commands.h"
#include "format/EmpathyFile.h"
#include "Io.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <optional>

namespace varnoleth::cli {

namespace {

// Keeps every finding, and with symmetry asked for, the line that last stored
// each rate.
class Collector : public ReadListener {
public:
    explicit Collector(bool keepRateLines) : keepRateLines_(keepRateLines) {}

    void Noticed(const Finding &finding) override { findings.push_back(finding); }
    void Reading(std::uint32_t groups) override { groups_ = groups; }
    bool WantsRateLines() const override { return keepRateLines_; }
    void RateLines(std::vector<std::uint32_t> lines) override { rateLines_ = std::move(lines); }
    std::uint64_t RateLine(std::uint32_t group, std::uint32_t target) const
    {
        return rateLines_[static_cast<std::size_t>(group) * groups_ + target];
    }

    std::vector<Finding> findings;

private:
    bool keepRateLines_;
    std::uint32_t groups_ = 0;
    std::vector<std::uint32_t> rateLines_; // 0: no line set the rate
};

// Pairs of named groups whose rates towards each other differ.
void AddAsymmetricPairs(const GroupTable &table, Collector &collector)
{
    const std::uint32_t n = table.GroupCount;
    for (std::uint32_t i = 0; i < n; ++i) {
        const std::string &a = table.Groups[i].Name;
        for (std::uint32_t j = i + 1; j < n && !a.empty(); ++j) {
            const std::string &b = table.Groups[j].Name;
            const float ab = table.Groups[i].Empathy[j];
            const float ba = table.Groups[j].Empathy[i];
            if (b.empty() || ab == ba)
                continue;
            const std::uint64_t lineAb = collector.RateLine(i, j);
            const std::uint64_t lineBa = collector.RateLine(j, i);
            auto where = [](std::uint64_t line) { return line == 0 ? std::string("no line") : "line " + std::to_string(line); };
            Finding f;
            f.kind = FindingKind::Asymmetric;
            f.effect = FindingEffect::Note;
            // At the first of the two lines; one of them exists, or both rates would be 0.
            const bool abFirst = lineBa == 0 || (lineAb != 0 && lineAb < lineBa);
            f.line = abFirst ? lineAb : lineBa;
            f.relatedLine = abFirst ? lineBa : lineAb;
            f.message = "rates of \"" + a + "\" and \"" + b + "\" towards each other differ: " + ValueToText(ab) + " ("
                        + where(lineAb) + ") and " + ValueToText(ba) + " (" + where(lineBa) + ")";
            collector.findings.push_back(std::move(f));
        }
    }
}

enum class Result { Clean, Findings, NothingToRead, Error };

struct FileReport {
    std::string name;
    Result result = Result::Clean;
    std::vector<Finding> findings;
    std::uint64_t errorLine = 0;
    std::string error;
};

FileReport LintOne(const std::string &in, bool symmetry)
{
    FileReport report;
    report.name = InputName(in);
    Collector collector(symmetry);
    GroupTable table;
    try {
        std::string why;
        if (LoadInput(in, table, &collector, why) == LoadOutcome::NothingToRead) {
            report.result = Result::NothingToRead;
            report.error = "nothing to read: " + why;
        } else if (symmetry) {
            AddAsymmetricPairs(table, collector);
        }
    } catch (const DataError &e) {
        report.result = Result::Error;
        report.errorLine = e.Line();
        report.error = std::string(e.Message()) + (e.Reason().empty() ? "" : ": " + e.Reason());
    }
    report.findings = std::move(collector.findings);
    std::stable_sort(report.findings.begin(), report.findings.end(),
                     [](const Finding &x, const Finding &y) { return x.line < y.line; });
    if (report.result == Result::Clean && !report.findings.empty())
        report.result = Result::Findings;
    return report;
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

std::string AsText(const FileReport &report)
{
    std::string out;
    for (const Finding &f : report.findings)
        out += report.name + ":" + std::to_string(f.line) + ": warning: " + Cp1252ToUtf8(f.message) + "\n";
    if (!report.error.empty()) {
        out += report.name + ":";
        if (report.errorLine != 0)
            out += std::to_string(report.errorLine) + ":";
        out += " error: " + Cp1252ToUtf8(report.error) + "\n";
    }
    return out;
}

nlohmann::ordered_json AsJson(const FileReport &report)
{
    nlohmann::ordered_json findings = nlohmann::ordered_json::array();
    for (const Finding &f : report.findings) {
        nlohmann::ordered_json item = {{"line", f.line},
                                       {"kind", KindName(f.kind)},
                                       {"effect", EffectName(f.effect)},
                                       {"message", Cp1252ToUtf8(f.message)}};
        if (f.relatedLine != 0)
            item["related_line"] = f.relatedLine;
        findings.push_back(std::move(item));
    }
    nlohmann::ordered_json file = {{"file", report.name}, {"result", ResultName(report.result)}, {"findings", findings}};
    if (!report.error.empty())
        file["error"] = {{"line", report.errorLine}, {"message", Cp1252ToUtf8(report.error)}};
    return file;
}

} // namespace

int Lint(const std::vector<std::string> &files, bool json, bool symmetry)
{
    return Run(Trouble, [&] {
        int code = Success;
        nlohmann::ordered_json all = nlohmann::ordered_json::array();
        for (const std::string &in : files) {
            const FileReport report = LintOne(in, symmetry);
            code = std::max(code, ExitCodeOf(report.result));
            if (json)
                all.push_back(AsJson(report));
            else
                Print(AsText(report));
        }
        if (json) // file names are bytes: any that is no UTF-8 is shown with replacement characters
            Print(nlohmann::ordered_json{{"files", std::move(all)}}.dump(2, ' ', false,
                                                                          nlohmann::json::error_handler_t::replace)
                  + "\n");
        return code;
    });
}

} // namespace varnoleth::cli
