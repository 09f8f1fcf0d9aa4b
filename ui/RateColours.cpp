#include "RateColours.h"

#include <array>
#include <cmath>

namespace {

// ColorBrewer RdBu, 11 classes, from the most hostile to the most friendly.
constexpr std::array<QRgb, 11> Stops = {
    0xFF67001F, 0xFFB2182B, 0xFFD6604D, 0xFFF4A582, 0xFFFDDBC7, 0xFFF7F7F7,
    0xFFD1E5F0, 0xFF92C5DE, 0xFF4393C3, 0xFF2166AC, 0xFF053061,
};

// The scale in 511 steps: step 255 is 0, the ends are -bound and +bound.
constexpr int Steps = 511;

std::array<QRgb, Steps> BuildTable()
{
    std::array<QRgb, Steps> table{};
    for (int i = 0; i < Steps; ++i) {
        const double position = static_cast<double>(i) / (Steps - 1) * (Stops.size() - 1);
        const auto low = static_cast<std::size_t>(std::floor(position));
        const std::size_t high = std::min(low + 1, Stops.size() - 1);
        const double t = position - static_cast<double>(low);
        auto mix = [t](int a, int b) { return static_cast<int>(std::lround(a + (b - a) * t)); };
        table[static_cast<std::size_t>(i)] = qRgb(mix(qRed(Stops[low]), qRed(Stops[high])),
                                                  mix(qGreen(Stops[low]), qGreen(Stops[high])),
                                                  mix(qBlue(Stops[low]), qBlue(Stops[high])));
    }
    return table;
}

} // namespace

QRgb RateColour(float rate)
{
    static const std::array<QRgb, Steps> table = BuildTable();
    // Clamped to the bound, then to the nearest step; comparisons, not library
    // calls, since this runs for every cell of the matrix.
    constexpr float Scale = (Steps - 1) / (2.0f * RateColourBound);
    float position = (rate + RateColourBound) * Scale + 0.5f;
    position = position >= 0.0f ? (position > Steps - 1 ? Steps - 1 : position) : 0.0f;
    return table[static_cast<std::size_t>(position)];
}

QColor TextColourOn(QRgb background)
{
    const int luma = (qRed(background) * 299 + qGreen(background) * 587 + qBlue(background) * 114) / 1000;
    return luma < 128 ? QColor(Qt::white) : QColor(Qt::black);
}
