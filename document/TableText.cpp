#include "TableText.h"

#include "base/CodePage.h"
#include "numbers/NumberText.h"
#include "table/GroupTable.h"

#include <QFile>

QString FromAscii(std::string_view text)
{
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

QString FromTable(std::string_view bytes) { return QString::fromStdString(varnoleth::TableTextToUtf8(bytes)); }

std::string ToTable(const QString &text) { return varnoleth::Utf8ToTableText(text.toStdString()); }

QString ValueText(float value) { return FromAscii(varnoleth::ValueToText(value)); }

QString GroupText(std::uint32_t group) { return FromTable(varnoleth::GetGroupName(group)); }

// UTF-8 on Windows, where the core hands paths to the system's wide functions
// (so a path may hold any character, whatever the ANSI code page holds; Qt's
// encodeName would give that page there). Elsewhere the local 8-bit encoding
// of file names, the bytes the system stores.
std::string LocalPath(const QString &fileName)
{
#ifdef Q_OS_WIN
    return fileName.toStdString();
#else
    return QFile::encodeName(fileName).toStdString();
#endif
}
