#pragma once
// A number too long for its cell: the value texts of the grids reach 20
// characters ("3.00000000549776E38"), and a narrow column cut at the end
// reads as another number ("3.0000000054…" as 3). Such a number is shown in
// the exponent form that fits, as many digits as the room takes
// ("3.00000001E38", "3E38"); the cell keeps its text, which its tooltip shows
// whole.

#include <QString>

class QFontMetrics;

// text as it fits width pixels at metrics: itself where it fits or is no
// number, else the longest exponent form of its value that fits, else text
// (cut by the view, for want of any room).
QString FittedNumber(const QString &text, const QFontMetrics &metrics, int width);
