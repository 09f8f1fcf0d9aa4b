#pragma once
// The colours of the relations matrix. Empathy rates: a diverging scale,
// ColorBrewer's RdBu (safe for the common kinds of colour blindness), centred
// on 0, red for hostile rates and blue for friendly ones. The scale is clamped
// at RateColourBound: every rate at or beyond it takes the end colour, so one
// rate of 2 does not wash out the rest of the matrix, where rates mostly lie
// between -1 and 1.

#include <QColor>
#include <QRgb>

constexpr float RateColourBound = 1.0f;

// The colour of a rate.
QRgb RateColour(float rate);

// The colour of the difference of a pair in the compare view, their rate
// less ours: a diverging scale of another hue (ColorBrewer PuOr, also safe
// for colour blindness), centred on 0 and clamped at DifferenceColourBound.
// Mods change rates by 0.05 as often as by 0.5, so the scale runs by the
// square root of the difference (a quarter of the bound lies half way), and
// any difference shows at least a quarter of the way out, so that a change
// of 0.001 stands out from the pairs that are the same (SameColour).
constexpr float DifferenceColourBound = 1.0f;
QRgb DifferenceColour(float difference);
// Where a difference stands on that scale, from -1 to 1, and the difference
// that stands at a place of it (for the legend).
float DifferenceScalePosition(float difference);
float DifferenceAt(float position);
// A pair written alike in both files, and a pair one of whose groups the
// other file lacks.
constexpr QRgb SameColour = 0xFFF7F7F7;
constexpr QRgb OnlyHereColour = 0xFF8C8C8C; // "no data" grey, hatched where a cell has room

// A group's cell towards itself, which holds no rate the file keeps.
constexpr QRgb SelfColour = 0xFF505050;
// A cell whose two rates differ (A->B != B->A), where a cell is too small for
// a mark inside it.
constexpr QRgb AsymmetryColour = 0xFF000000;

// Text that reads well on the colour.
QColor TextColourOn(QRgb background);
