#pragma once
// Texts between the group table (8-bit, Windows-1252) and the window (Unicode).

#include <QString>

#include <string>

QString FromTable(const std::string &bytes);
std::string ToTable(const QString &text);

// The core's number texts are plain ASCII.
inline QString FromAscii(const std::string &text) { return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())); }
