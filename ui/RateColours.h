#pragma once
// The colours of empathy rates in the relations matrix: a diverging scale,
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

// A group's cell towards itself, which holds no rate the file keeps.
constexpr QRgb SelfColour = 0xFF505050;
// A cell whose two rates differ (A->B != B->A), where a cell is too small for
// a mark inside it.
constexpr QRgb AsymmetryColour = 0xFF000000;

// Text that reads well on the colour.
QColor TextColourOn(QRgb background);
