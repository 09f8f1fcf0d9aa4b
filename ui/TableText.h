#pragma once
// Texts between the group table (8-bit, in its code page: see
// base/CodePage.h) and the window (Unicode).

#include <QString>

#include <string>

QString FromTable(const std::string &bytes);
std::string ToTable(const QString &text);

// The core's number texts are plain ASCII.
inline QString FromAscii(const std::string &text) { return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())); }

// A tooltip that shows text as it is. Qt shows a tooltip that looks like HTML
// as HTML, so the text (which may hold a name from a file) goes in escaped, on
// one line with its blanks kept.
QString PlainTextTip(const QString &text);
