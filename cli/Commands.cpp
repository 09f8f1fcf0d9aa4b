#include "Commands.h"

#include "base/CodePage.h"
#include "base/ShownText.h"
#include "files/FileSystem.h"
#include "files/JsonWriter.h"
#include "format/DiffText.h"
#include "format/EmpathyFile.h"
#include "Io.h"
#include "format/NothingToRead.h"
#include "Labels.h"
#include "table/TableCsv.h"

#include <cmath>
#include <cstring>
#include <iostream>
#include <new>
#include <stdexcept>

namespace varnoleth::cli {

namespace {

// Counts what the reader noticed, for check's summary.
class CountingListener : public ReadListener {
public:
    void Noticed(const Finding &) override { ++count; }
    std::uint64_t count = 0;
};

} // namespace

int Run(int failureCode, const std::function<int()> &body)
{
    try {
        return body();
    } catch (const NothingToReadIn &e) {
        return NothingIn(e.in, e.why);
    } catch (const DataError &e) {
        std::cerr << "varnoleth-cli: " << e.what() << '\n';
    } catch (const std::bad_alloc &) {
        std::cerr << "varnoleth-cli: out of memory\n";
    } catch (const std::length_error &) { // a size beyond what memory can hold
        std::cerr << "varnoleth-cli: out of memory\n";
    } catch (const std::exception &e) { // a thread the system would not give, say
        std::cerr << "varnoleth-cli: " << ShownSystemText(e.what()) << '\n';
    }
    return failureCode;
}

int NothingIn(const std::string &in, const std::string &why)
{
    std::cerr << "varnoleth-cli: " << NothingToReadMessage(ShownSystemText(InputName(in)), why) << '\n';
    return NothingToRead;
}

int Check(const std::string &in)
{
    return Run(Failed, [&] {
        // Read and checked as a load would, with no table kept.
        CountingListener noticed;
        std::string why;
        const FileCheck check = CheckInput(in, &noticed, why);
        if (check.outcome == LoadOutcome::NothingToRead)
            return NothingIn(in, why);
        std::string line = ShownSystemText(InputName(in)) + ": " + std::to_string(check.sections) + " sections, "
                           + std::to_string(check.namedGroups) + " named groups";
        if (noticed.count != 0)
            line += "; the reader noticed " + std::to_string(noticed.count)
                    + (noticed.count == 1 ? " thing" : " things") + " (varnoleth-cli lint lists them)";
        Print(line + "\n");
        return static_cast<int>(Success);
    });
}

int Normalize(const std::string &in, const std::string &out)
{
    return Run(Failed, [&] {
        std::string why;
        if (NormalizeInput(in, out, why) == LoadOutcome::NothingToRead)
            return NothingIn(in, why);
        return static_cast<int>(Success);
    });
}

int TextConversion(const std::string &in, const std::string &out)
{
    return Run(Failed, [&] {
        // No text at all (no such file, a folder) is nothing to show.
        if (in != "-") {
            const fs::PathInfo info = fs::Examine(in);
            if (info.kind == fs::PathKind::Missing || info.kind == fs::PathKind::Directory)
                return NothingIn(in, WhyNothingToRead(in, LoadOutcome::NothingToRead));
        }
        const FileBytes bytes = ReadInputText(in);
        GroupTable table;
        std::string whyNot;
        try {
            const LoadOutcome outcome = ReadEmpathyText(bytes.View(), table, InputName(in));
            if (outcome == LoadOutcome::NoSection)
                whyNot = "nothing to read: " + WhyNoSection(bytes.View());
            else if (outcome == LoadOutcome::NothingToRead)
                whyNot = bytes.View().empty() ? "nothing to read: the file is empty"
                                              : "nothing to read: the file holds only a byte order mark";
        } catch (const DataError &e) {
            // Where, without the path: git names its own temporary file.
            whyNot = std::string(e.ShownMessage());
            if (e.Line() != 0)
                whyNot += " (line " + std::to_string(e.Line()) + ")";
        }
        WriteOutput(out, [&](TextSink &sink) {
            if (whyNot.empty())
                WriteDiffText(table, sink);
            else
                WriteUnreadDiffText(bytes.View(), whyNot, sink);
        });
        return static_cast<int>(Success);
    });
}

int SetAll(ValueKind kind, const std::string &value, const std::string &in, const std::string &out)
{
    return Run(Failed, [&] {
        GroupTable table;
        std::string why;
        if (LoadInput(in, table, nullptr, why) == LoadOutcome::NothingToRead)
            return NothingIn(in, why);
        varnoleth::SetAll(table, kind, value);
        WriteTable(table, out);
        return static_cast<int>(Success);
    });
}

int MultiplyAll(ValueKind kind, const std::string &factor, const std::string &in, const std::string &out)
{
    return Run(Failed, [&] {
        GroupTable table;
        std::string why;
        if (LoadInput(in, table, nullptr, why) == LoadOutcome::NothingToRead)
            return NothingIn(in, why);
        try {
            varnoleth::MultiplyAll(table, kind, factor);
        } catch (const OverflowError &e) {
            // The error tells where; the file is not written.
            std::cerr << "varnoleth-cli: " << e.what() << "; nothing was written\n";
            return static_cast<int>(Failed);
        }
        WriteTable(table, out);
        return static_cast<int>(Success);
    });
}

// The named groups with their values and rates, written as they are made: the
// rates are a list of one line each (names may repeat, so no object keyed by
// name), and each rate's "group" part is made once per group.
void WriteJson(const GroupTable &table, TextSink &sink)
{
    const std::vector<std::uint32_t> named = NamedGroupIndexes(table);
    std::vector<std::string> ratePrefix(table.GroupCount);
    for (std::uint32_t j : named) {
        ratePrefix[j] = "{\"group\": ";
        AppendJsonString(ratePrefix[j], TableTextToUtf8(table.Groups[j].Name));
        ratePrefix[j] += ", \"rate\": ";
    }
    JsonWriter json(sink);
    json.BeginObject();
    json.Key("groups");
    json.BeginArray();
    for (std::uint32_t i : named) {
        const TGroup &g = table.Groups[i];
        json.BeginObject();
        json.Key("name");
        json.CodePageString(g.Name);
        for (std::size_t k = 0; k < EventKindCount; ++k) {
            json.Key(ValueKinds[k].name);
            json.Value(EventOf(g, ValueKinds[k].kind));
        }
        json.Key("empathy");
        json.BeginArray();
        for (std::uint32_t j : named) {
            if (j == i)
                continue;
            PieceWriter &out = json.RawValue();
            out.Reserve(ratePrefix[j].size() + MaxJsonValueLength + 1);
            char *p = out.Cursor();
            std::memcpy(p, ratePrefix[j].data(), ratePrefix[j].size());
            p = FormatJsonValue(p + ratePrefix[j].size(), g.Empathy[j]);
            *p++ = '}';
            out.Advance(p);
        }
        json.EndArray();
        json.EndObject();
    }
    json.EndArray();
    json.EndObject();
    json.Finish();
}

int ExportJson(const std::string &in, const std::string &out)
{
    return Run(Failed, [&] {
        GroupTable table;
        std::string why;
        if (LoadInput(in, table, nullptr, why) == LoadOutcome::NothingToRead)
            return NothingIn(in, why);
        WriteOutput(out, [&table](TextSink &sink) { WriteJson(table, sink); });
        return static_cast<int>(Success);
    });
}

int ExportCsv(const std::string &in, const std::string &out, const std::string &labelsFile)
{
    return Run(Failed, [&] {
        CommandLabels labels(labelsFile);
        GroupTable table;
        std::string why;
        if (LoadInput(in, table, nullptr, why) == LoadOutcome::NothingToRead)
            return NothingIn(in, why);
        labels.Saw(table);
        labels.Tell();
        WriteOutput(out, [&](TextSink &sink) { WriteCsv(table, sink, labels.Labels()); });
        return static_cast<int>(Success);
    });
}

namespace {

// What an import changed, for standard error: a warning for each changed
// value beyond ±1 (a spreadsheet whose decimal mark is a comma reads 0.275 as
// 275, and no rate or event value needs so much), the first of them at
// least, then how many values changed in how many groups.
std::string ImportReport(const TablePatch &patch, const GroupTable &table, const std::string &csvName)
{
    constexpr std::uint64_t MostTold = 20;
    std::uint64_t changed = 0, beyond = 0, groups = 0;
    std::vector<bool> touched(table.GroupCount, false);
    std::string text;
    patch.ForEachChange(table, [&](const PatchedValue &v) {
        ++changed;
        if (!touched[v.group]) {
            touched[v.group] = true;
            ++groups;
        }
        if (!(std::fabs(v.after) > 1.0f) || ++beyond > MostTold)
            return;
        text += ShownSystemText(csvName) + ":" + std::to_string(v.line) + ": warning: "
                + ShownQuote(table.Groups[v.group].Name) + ": ";
        if (v.kind == ValueKind::Empathy)
            text += "empathy_rate towards " + ShownQuote(table.Groups[v.target].Name);
        else
            text += Info(v.kind).name;
        text += " " + ValueToText(v.before) + " -> " + ValueToText(v.after) + " is beyond \u00B11\n";
    });
    if (beyond > MostTold)
        text += "varnoleth-cli: warning: and " + std::to_string(beyond - MostTold) + " more values beyond \u00B11\n";
    if (beyond > 0)
        text += "varnoleth-cli: note: a spreadsheet whose decimal mark is a comma reads 0.275 as 275; "
                "the values were written as the CSV gives them\n";
    if (changed == 0)
        return text + "varnoleth-cli: no value changed\n";
    return text + "varnoleth-cli: " + std::to_string(changed) + (changed == 1 ? " value" : " values") + " changed in "
           + std::to_string(groups) + (groups == 1 ? " group\n" : " groups\n");
}

} // namespace

int ImportCsv(const std::string &in, const std::string &csv, const std::string &out)
{
    return Run(Failed, [&] {
        GroupTable table;
        std::string why;
        if (LoadInput(in, table, nullptr, why) == LoadOutcome::NothingToRead)
            return NothingIn(in, why);
        // A CSV that is not there is nothing to read, as an IN that is not.
        if (csv != "-") {
            const fs::PathInfo info = fs::Examine(csv);
            if (info.kind == fs::PathKind::Missing)
                return NothingIn(csv, "no such file");
            if (info.kind == fs::PathKind::Directory)
                return NothingIn(csv, "a folder, not a regular file");
        }
        // All or nothing: the whole CSV is checked before any value changes,
        // and nothing is written when it does not apply.
        TablePatch patch = ReadCsv(table, ReadInputText(csv), InputName(csv));
        patch.Swap(table);
        const std::string report = ImportReport(patch, table, InputName(csv));
        WriteTable(table, out);
        std::cerr << report << std::flush;
        return static_cast<int>(Success);
    });
}

} // namespace varnoleth::cli
