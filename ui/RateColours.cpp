#include "RateColours.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

using Stops = std::array<QRgb, 11>;

// ColorBrewer RdBu, 11 classes, from the most hostile to the most friendly.
constexpr Stops RateStops = {
    0xFF67001F, 0xFFB2182B, 0xFFD6604D, 0xFFF4A582, 0xFFFDDBC7, 0xFFF7F7F7,
    0xFFD1E5F0, 0xFF92C5DE, 0xFF4393C3, 0xFF2166AC, 0xFF053061,
};

// ColorBrewer PuOr, 11 classes, from theirs far lower (orange) to theirs far
// higher (purple): another hue than the rates', so that the two views are
// never taken for each other.
constexpr Stops DifferenceStops = {
    0xFF7F3B08, 0xFFB35806, 0xFFE08214, 0xFFFDB863, 0xFFFEE0B6, 0xFFF7F7F7,
    0xFFD8DAEB, 0xFFB2ABD2, 0xFF8073AC, 0xFF542788, 0xFF2D004B,
};

// A scale in 511 steps: step 255 is 0, the ends are -bound and +bound.
constexpr int Steps = 511;
using ColourTable = std::array<QRgb, Steps>;

ColourTable BuildTable(const Stops &stops)
{
    ColourTable table{};
    for (int i = 0; i < Steps; ++i) {
        const double position = static_cast<double>(i) / (Steps - 1) * (stops.size() - 1);
        const auto low = static_cast<std::size_t>(std::floor(position));
        const std::size_t high = std::min(low + 1, stops.size() - 1);
        const double t = position - static_cast<double>(low);
        auto mix = [t](int a, int b) { return static_cast<int>(std::lround(a + (b - a) * t)); };
        table[static_cast<std::size_t>(i)] = qRgb(mix(qRed(stops[low]), qRed(stops[high])),
                                                  mix(qGreen(stops[low]), qGreen(stops[high])),
                                                  mix(qBlue(stops[low]), qBlue(stops[high])));
    }
    return table;
}

// The step of a value on a scale clamped at bound; comparisons, not library
// calls, since this runs for every cell of the matrix.
int StepOf(float value, float bound)
{
    const float scale = (Steps - 1) / (2.0f * bound);
    float position = (value + bound) * scale + 0.5f;
    position = position >= 0.0f ? (position > Steps - 1 ? Steps - 1 : position) : 0.0f;
    return static_cast<int>(position);
}

// The smallest difference shown takes the colour of this share of the way
// to the end of the scale, so that no change looks like no change.
constexpr float LeastDifferenceShare = 0.25f;

} // namespace

QRgb RateColour(float rate)
{
    static const ColourTable table = BuildTable(RateStops);
    return table[static_cast<std::size_t>(StepOf(rate, RateColourBound))];
}

float DifferenceScalePosition(float difference)
{
    if (difference == 0.0f || std::isnan(difference))
        return 0.0f;
    const float share = std::sqrt(std::min(std::abs(difference) / DifferenceColourBound, 1.0f));
    return std::copysign(std::max(share, LeastDifferenceShare), difference);
}

float DifferenceAt(float position)
{
    return std::copysign(position * position * DifferenceColourBound, position);
}

QRgb DifferenceColour(float difference)
{
    // The scale read at Fine differences each way, once: this runs for every
    // changed cell of the matrix, and a square root a cell would be felt.
    constexpr int Fine = 4096;
    static const std::array<QRgb, 2 * Fine + 1> colours = [] {
        const ColourTable table = BuildTable(DifferenceStops);
        constexpr int middle = (Steps - 1) / 2;
        std::array<QRgb, 2 * Fine + 1> made{};
        for (int k = -Fine; k <= Fine; ++k) {
            const float position = DifferenceScalePosition(DifferenceColourBound * static_cast<float>(k) / Fine);
            made[static_cast<std::size_t>(k + Fine)] =
                table[static_cast<std::size_t>(std::lround(middle + position * middle))];
        }
        return made;
    }();
    if (!(difference == difference)) // NaN, which no table holds
        return colours[Fine];
    const float scaled = difference / DifferenceColourBound * Fine;
    int k = scaled >= 0.0f ? (scaled > Fine ? Fine : static_cast<int>(scaled + 0.5f))
                           : (scaled < -Fine ? -Fine : static_cast<int>(scaled - 0.5f));
    if (k == 0 && difference != 0.0f)
        k = difference > 0.0f ? 1 : -1; // the least difference shown, not none
    return colours[static_cast<std::size_t>(k + Fine)];
}

QColor TextColourOn(QRgb background)
{
    const int luma = (qRed(background) * 299 + qGreen(background) * 587 + qBlue(background) * 114) / 1000;
    return luma < 128 ? QColor(Qt::white) : QColor(Qt::black);
}
