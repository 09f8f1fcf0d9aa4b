#include "TableText.h"

#include "base/CodePage.h"
#include "numbers/NumberText.h"
#include "table/GroupTable.h"

#include <QFile>

QString FromAscii(std::string_view text)
{
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

QString FromTable(std::string_view bytes) { return QString::fromStdString(varnoleth::Cp1252ToUtf8(bytes)); }

std::string ToTable(const QString &text) { return varnoleth::Utf8ToCp1252(text.toStdString()); }

QString ValueText(float value) { return FromAscii(varnoleth::ValueToText(value)); }

QString GroupText(std::uint32_t group) { return FromTable(varnoleth::GetGroupName(group)); }

std::string LocalPath(const QString &fileName) { return QFile::encodeName(fileName).toStdString(); }
