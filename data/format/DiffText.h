#pragma once
// The text git's diff driver compares (a text conversion): the file in the
// program's layout, each section under a comment that names its group, so
// that git's hunk headers name the group of every changed line.
//
// git heads a hunk with the last line matching the driver's xfuncname above
// the hunk's first line of context, three lines before the first changed
// line. A section's own "group =" line stands right above its event lines:
// a changed event line would be headed with the group above it. So each
// section comes after "; group = NAME" and a blank line, four lines or more
// above any value of the section, and xfuncname matches that comment
// ("^; (group = .*)$"). The text still reads as the same table: comments and
// blank lines are ignored.

#include "files/SafeWrite.h"
#include "table/GroupTable.h"

#include <string_view>

namespace varnoleth {

// The comment that heads each section.
inline constexpr std::string_view DiffHeading = "; group = ";

// The text of table as the diff driver shows it. CR LF ends every line.
void WriteDiffText(const GroupTable &table, TextSink &sink);

// A version that does not load, shown as it is: a first comment line saying
// why (whyNot, one line of text as a person sees it), then its bytes.
void WriteUnreadDiffText(std::string_view bytes, std::string_view whyNot, TextSink &sink);

} // namespace varnoleth
