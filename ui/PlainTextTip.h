#pragma once

#include <QString>
#include <QStringList>

// A tooltip that shows text as it is. Qt shows a tooltip that looks like HTML
// as HTML, so the text (which may hold a name from a file) goes in escaped,
// on the lines it has, with its blanks kept. A line longer than about 80
// characters is broken at its blanks, so that a long message stays on the
// screen and readable (Qt's own wrapping would also break short tips into
// narrow columns).
inline QString PlainTextTip(const QString &text)
{
    constexpr qsizetype Widest = 80;
    QStringList lines;
    for (QString line : text.split(QLatin1Char('\n'))) {
        while (line.size() > Widest) {
            qsizetype cut = line.lastIndexOf(QLatin1Char(' '), Widest);
            if (cut <= 0)
                cut = line.indexOf(QLatin1Char(' '), Widest); // a long word stays whole
            if (cut <= 0)
                break;
            lines << line.left(cut);
            line = line.mid(cut + 1);
        }
        lines << line;
    }
    return QStringLiteral("<p style='white-space:pre'>") + lines.join(QLatin1Char('\n')).toHtmlEscaped() +
           QStringLiteral("</p>");
}
