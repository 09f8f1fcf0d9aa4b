#pragma once
// Texts between the data core (8-bit) and Qt (Unicode), converted here and
// nowhere else:
// - the program's own words the core spells (number texts, kinds of value,
//   finding kinds) are ASCII: FromAscii;
// - group names are 8-bit text in the table's code page, converted through
//   base/CodePage.h both ways: FromTable, ToTable;
// - and through them, a value as the grids and the steps write it
//   (ValueText) and a group's name in the process-wide table (GroupText);
// - a chosen file's path as the core's file functions take it (UTF-8 on
//   Windows, the local 8-bit encoding of file names elsewhere): LocalPath.

#include <QString>

#include <cstdint>
#include <string>
#include <string_view>

QString FromAscii(std::string_view text);

QString FromTable(std::string_view bytes);
std::string ToTable(const QString &text);

QString ValueText(float value);
QString GroupText(std::uint32_t group);

std::string LocalPath(const QString &fileName);
