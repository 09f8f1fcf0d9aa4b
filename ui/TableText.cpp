/*
 * Converts texts between the group table's 8-bit code page and Qt's Unicode through UTF-8, and
 * wraps tooltip text as escaped HTML.
 */
#include "TableText.h"

#include "base/CodePage.h"

QString FromTable(const std::string &bytes) { return QString::fromStdString(varnoleth::TableTextToUtf8(bytes)); }

std::string ToTable(const QString &text) { return varnoleth::Utf8ToTableText(text.toStdString()); }

QString PlainTextTip(const QString &text)
{
    return QStringLiteral("<p style='white-space:pre'>") + text.toHtmlEscaped() + QStringLiteral("</p>");
}
