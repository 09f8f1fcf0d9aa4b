/*
 * Writes the text git's diff driver compares: every named section of a table under its heading
 * comment, or, for a version that did not load, a one-line reason followed by its raw bytes.
 */
#include "DiffText.h"

#include "files/PieceWriter.h"
#include "SectionText.h"

namespace varnoleth {

void WriteDiffText(const GroupTable &table, TextSink &sink)
{
    const SectionParts parts(table);
    ValueTexts values;
    PieceWriter out(sink);
    // Only groups listed in parts.named get a section, each under its own heading.
    for (std::uint32_t i : parts.named) {
        out.Put(DiffHeading);
        out.Put(parts.names[i]);
        out.Put("\r\n\r\n");
        WriteSection(table.Groups[i], i, parts, out, values);
    }
    out.Flush();
}

void WriteUnreadDiffText(std::string_view bytes, std::string_view whyNot, TextSink &sink)
{
    PieceWriter out(sink);
    out.Put("; varnoleth-cli could not read this version, shown as it is: ");
    out.Put(whyNot);
    out.Put("\r\n");
    // Flushed before the raw bytes go to sink, so the reason line comes first.
    out.Flush();
    sink.Write(bytes); // whole, not copied
}

} // namespace varnoleth
