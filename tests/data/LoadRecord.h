#pragma once
// Everything a load gives, to compare loads of the same bytes made in
// different ways: from memory or from a file, in parts on several threads or
// one after another, with or without a listener, with parts that hold few
// findings at a time. Shared by the tests and the fuzz target.

#include "format/EmpathyFile.h"
#include "format/ReadTuning.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace varnoleth::test {

struct LoadRecord {
    std::optional<LoadOutcome> outcome; // none when the load threw
    std::string error;                  // the message of what it threw
    std::uint64_t errorLine = 0;
    GroupTable table;                   // the table afterwards
    std::vector<std::string> heard;     // what a listener heard, in order

    // The same outcome or error (with its line), the same table bit for bit,
    // and the same findings.
    bool operator==(const LoadRecord &other) const
    {
        return outcome == other.outcome && error == other.error && errorLine == other.errorLine
               && SameTables(table, other.table) && heard == other.heard;
    }

    static bool SameTables(const GroupTable &a, const GroupTable &b)
    {
        if (a.GroupCount != b.GroupCount || a.Groups.size() != b.Groups.size())
            return false;
        for (std::size_t i = 0; i < a.Groups.size(); ++i) {
            const TGroup &x = a.Groups[i];
            const TGroup &y = b.Groups[i];
            if (x.Name != y.Name || x.Empathy.size() != y.Empathy.size()
                || std::memcmp(&x.ObjectDestruction, &y.ObjectDestruction, 4 * sizeof(float)) != 0
                || (!x.Empathy.empty()
                    && std::memcmp(x.Empathy.data(), y.Empathy.data(), x.Empathy.size() * sizeof(float)) != 0))
                return false;
        }
        return true;
    }
};

// Writes down every finding, and the line that set each rate, as text.
class RecordingListener : public ReadListener {
public:
    explicit RecordingListener(std::vector<std::string> &heard) : heard_(heard) {}
    void Noticed(const Finding &f) override
    {
        // One string, made in place: fuzz targets hear thousands of findings a second.
        std::string &s = heard_.emplace_back();
        const std::string_view kind = KindName(f.kind), effect = EffectName(f.effect);
        s.reserve(48 + kind.size() + effect.size() + f.message.size());
        s.append(std::to_string(f.line)).append(" ").append(kind).append(" ").append(effect).append(" ");
        s.append(std::to_string(f.relatedLine)).append(" ");
        // Where in the table: group/event/towards, one word.
        s.append("@").append(std::to_string(static_cast<std::int64_t>(f.group == NoFindingGroup ? -1 : f.group)));
        s.append("/").append(std::to_string(f.event)).append("/");
        s.append(std::to_string(static_cast<std::int64_t>(f.towards == NoFindingGroup ? -1 : f.towards))).append(" ");
        s.append(f.message);
    }
    void Reading(std::uint32_t groups) override
    {
        groups_ = groups;
        heard_.push_back("reading " + std::to_string(groups));
    }
    bool WantsRateLines() const override { return true; }
    void RateLines(std::vector<std::uint32_t> lines) override
    {
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (lines[i] != 0)
                heard_.push_back("rate " + std::to_string(i / groups_) + " " + std::to_string(i % groups_) + " line "
                                 + std::to_string(lines[i]));
        }
    }

private:
    std::vector<std::string> &heard_;
    std::uint32_t groups_ = 0;
};

// Loads over a copy of before with load(table, listener), a listener when
// listen is set.
template <typename Load>
LoadRecord RecordLoad(const GroupTable &before, bool listen, Load &&load)
{
    LoadRecord r;
    r.table = before;
    RecordingListener listener(r.heard);
    try {
        r.outcome = load(r.table, listen ? &listener : nullptr);
    } catch (const DataError &e) {
        r.error = e.Message();
        r.errorLine = e.Line();
    }
    return r;
}

// Loads over a copy of before, from bytes in memory (path empty) or from the
// file at path, with a listener when listen is set.
inline LoadRecord Record(std::string_view bytes, const std::string &path, const GroupTable &before, bool listen,
                         const ReadTuning &tuning = ReadTuning())
{
    return RecordLoad(before, listen, [&](GroupTable &table, ReadListener *heard) {
        return path.empty() ? ReadEmpathyText(bytes, table, "f", heard, tuning)
                            : ReadEmpathyFile(path, table, heard, tuning);
    });
}

// Whether a check of bytes (from memory where path is empty, else of the
// file at path) tells what the load recorded in load told: the same outcome
// or error with its line, the same findings (with a listener where listen is
// set), and where the load replaced the table, its counts of sections and
// named groups.
inline bool CheckTellsWhatLoadTells(std::string_view bytes, const std::string &path, const LoadRecord &load,
                                    bool listen, const ReadTuning &tuning = ReadTuning())
{
    LoadRecord r;
    FileCheck check;
    RecordingListener listener(r.heard);
    try {
        check = path.empty() ? CheckEmpathyText(bytes, "f", listen ? &listener : nullptr, tuning)
                             : CheckEmpathyFile(path, listen ? &listener : nullptr, tuning);
        r.outcome = check.outcome;
    } catch (const DataError &e) {
        r.error = e.Message();
        r.errorLine = e.Line();
    }
    if (r.outcome != load.outcome || r.error != load.error || r.errorLine != load.errorLine || r.heard != load.heard)
        return false;
    return check.outcome != LoadOutcome::Replaced
           || (check.sections == load.table.GroupCount && check.namedGroups == NamedGroupCount(load.table));
}

} // namespace varnoleth::test
