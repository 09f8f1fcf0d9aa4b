#include "FileStructure.h"
#include "PieceWriter.h"
#include "TextFile.h"
#include "ValueKinds.h"

#include <cstring>
#include <vector>

namespace varnoleth {

namespace {

class StringSink : public TextSink {
public:
    void Write(std::string_view piece) override { text.append(piece); }
    std::string text;
};

// One section per named group, in index order: the header, the name, the four
// event values and a rate towards every other named group. CR LF ends every line.
void WriteSections(const GroupTable &table, TextSink &sink)
{
    std::vector<std::uint32_t> named;
    for (std::uint32_t i = 0; i < table.GroupCount; ++i) {
        if (!table.Groups[i].Name.empty())
            named.push_back(i);
    }

    // The start of each rate line towards a group, built once per group.
    std::vector<std::string> ratePrefix(table.GroupCount);
    for (std::uint32_t j : named)
        ratePrefix[j] = "empathy_rate = " + table.Groups[j].Name + ", ";

    PieceWriter out(sink);
    for (std::uint32_t i : named) {
        const TGroup &group = table.Groups[i];
        out.Put("[RepChangeEffects]\r\ngroup = ");
        out.Put(group.Name);
        out.Put("\r\n");
        for (std::size_t k = 0; k < EventKindCount; ++k) {
            out.Put("event = ");
            out.Put(ValueKinds[k].name);
            out.Put(", ");
            out.PutValue(group.*ValueKinds[k].field);
            out.Put("\r\n");
        }
        for (std::uint32_t j : named) {
            if (j == i)
                continue;
            const std::string &prefix = ratePrefix[j];
            out.Reserve(prefix.size() + MaxValueTextLength + 2);
            char *p = out.Cursor();
            std::memcpy(p, prefix.data(), prefix.size());
            p = FormatValue(p + prefix.size(), group.Empathy[j]);
            p[0] = '\r';
            p[1] = '\n';
            out.Advance(p + 2);
        }
    }
    out.Flush();
}

} // namespace

void WriteEmpathy(const GroupTable &table, TextSink &sink) { WriteSections(table, sink); }

std::string EmpathyText(const GroupTable &table)
{
    StringSink sink;
    WriteSections(table, sink);
    return std::move(sink.text);
}

void SaveEmpathyFile(const std::string &path, const GroupTable &table)
{
    WriteFileSafely(path, [&table](TextSink &sink) { WriteSections(table, sink); });
}

void SaveEmpathyFile(const std::string &path) { SaveEmpathyFile(path, Table()); }

} // namespace varnoleth
