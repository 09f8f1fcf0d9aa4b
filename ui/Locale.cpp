/*
 * Picks the grouping character for the core: the locale's separator when it is one character that
 * converts to a single table byte other than '?', else a comma.
 */
#include "Locale.h"

#include "numbers/NumberText.h"
#include "TableText.h"

#include <QLocale>

char DigitGroupingFor(const QLocale &locale)
{
    const QString separator = locale.groupSeparator();
    if (separator.size() == 1) {
        const std::string byte = ToTable(separator);
        if (byte.size() == 1 && byte[0] != '?')
            return byte[0];
    }
    return ',';
}

void ApplySystemDigitGrouping() { varnoleth::SetDigitGroupingChar(DigitGroupingFor(QLocale::system())); }
