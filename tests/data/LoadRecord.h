#pragma once
// Everything a load gives, to compare loads of the same bytes made in
// different ways: from memory or from a file, in tiny blocks, in parts on
// several threads, with or without a listener. Shared by the tests and the
// fuzz targets.

#include "FileStructure.h"
#include "ReadTuning.h"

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

// Writes down every finding and stored rate as text.
class RecordingListener : public ReadListener {
public:
    explicit RecordingListener(std::vector<std::string> &heard) : heard_(heard) {}
    void Noticed(const Finding &f) override
    {
        heard_.push_back(std::to_string(f.line) + " " + std::string(KindName(f.kind)) + " "
                         + std::string(EffectName(f.effect)) + " " + std::to_string(f.relatedLine) + " " + f.message);
    }
    void Reading(std::uint32_t groups) override { heard_.push_back("reading " + std::to_string(groups)); }
    void RateStored(std::uint64_t line, std::uint32_t group, std::uint32_t target) override
    {
        heard_.push_back("rate " + std::to_string(line) + " " + std::to_string(group) + " " + std::to_string(target));
    }

private:
    std::vector<std::string> &heard_;
};

// Loads over a copy of before, from bytes in memory (path empty) or from the
// file at path, with a listener when listen is set.
inline LoadRecord Record(std::string_view bytes, const std::string &path, const GroupTable &before, bool listen,
                         const ReadTuning &tuning = ReadTuning())
{
    LoadRecord r;
    r.table = before;
    RecordingListener listener(r.heard);
    ReadListener *heard = listen ? &listener : nullptr;
    try {
        r.outcome = path.empty() ? ReadEmpathyText(bytes, r.table, "f", heard, tuning)
                                 : ReadEmpathyFile(path, r.table, heard, tuning);
    } catch (const DataError &e) {
        r.error = e.Message();
        r.errorLine = e.Line();
    }
    return r;
}

} // namespace varnoleth::test
