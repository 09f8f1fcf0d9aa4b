#pragma once
// Texts between the data core (8-bit) and Qt (Unicode), converted here and
// nowhere else:
// - the program's own words the core spells (number texts, kinds of value,
//   finding kinds) are ASCII: FromAscii;
// - group names are 8-bit text in the table's code page, converted through
//   base/CodePage.h both ways: FromTable, ToTable;
// - a chosen file's path as the system's file functions take it: LocalPath.

#include <QString>

#include <string>
#include <string_view>

QString FromAscii(std::string_view text);

QString FromTable(std::string_view bytes);
std::string ToTable(const QString &text);

std::string LocalPath(const QString &fileName);
