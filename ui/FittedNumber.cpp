#include "FittedNumber.h"

#include "TableText.h"
#include "numbers/NumberText.h"

#include <QFontMetrics>

#include <cstdio>

namespace {

// value with digits significant digits, as the file writes exponents: a
// capital E, no plus sign, no leading zeros ("-1.5E-7", "3E38").
QString ExponentForm(double value, int digits)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*e", digits - 1, value);
    QString text = QString::fromLatin1(buffer);
    const qsizetype e = text.indexOf(QLatin1Char('e'));
    QString mantissa = text.left(e);
    if (mantissa.contains(QLatin1Char('.'))) {
        while (mantissa.endsWith(QLatin1Char('0')))
            mantissa.chop(1);
        if (mantissa.endsWith(QLatin1Char('.')))
            mantissa.chop(1);
    }
    const int exponent = text.mid(e + 1).toInt();
    return mantissa + QLatin1Char('E') + QString::number(exponent);
}

} // namespace

QString FittedNumber(const QString &text, const QFontMetrics &metrics, int width)
{
    if (metrics.horizontalAdvance(text) <= width)
        return text;
    float value = 0.0f;
    if (!varnoleth::TryTextToValue(ToTable(text), value) || value == 0.0f)
        return text;
    // A single needs at most 9 significant digits to be told apart.
    for (int digits = 9; digits >= 1; --digits) {
        const QString form = ExponentForm(static_cast<double>(value), digits);
        if (metrics.horizontalAdvance(form) <= width)
            return form;
    }
    return text;
}
