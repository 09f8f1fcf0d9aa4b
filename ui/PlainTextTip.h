#pragma once

#include <QString>

// A tooltip that shows text as it is. Qt shows a tooltip that looks like HTML
// as HTML, so the text (which may hold a name from a file) goes in escaped, on
// one line with its blanks kept.
inline QString PlainTextTip(const QString &text)
{
    return QStringLiteral("<p style='white-space:pre'>") + text.toHtmlEscaped() + QStringLiteral("</p>");
}
