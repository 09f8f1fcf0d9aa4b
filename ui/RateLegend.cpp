/*
 * Paints the colour key of the relations matrix. The key is a 240-pixel bar filled column by
 * column, five labelled ticks under it, and swatches to its right. SetComparing switches between
 * the rate key and the difference key, sets a matching tooltip and repaints. sizeHint reserves
 * room for the wider of the two swatch rows, so switching keys never changes the layout.
 */
#include "RateLegend.h"

#include "RateColours.h"

#include <QPainter>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

constexpr int BarWidth = 240;
constexpr int BarHeight = 12;

// Three significant digits, e.g. 0.0625 prints as "0.0625" and -1 as "-1".
QString Number(float value) { return QString::number(static_cast<double>(value), 'g', 3); }

// The swatches beside the bar.
std::vector<std::pair<QRgb, QString>> Swatches(bool comparing)
{
    if (comparing)
        return {{SameColour, QStringLiteral("the same")},
                {OnlyHereColour, QStringLiteral("only here")},
                {SelfColour, QStringLiteral("the group itself")}};
    return {{SelfColour, QStringLiteral("the group itself")}, {AsymmetryColour, QStringLiteral("asymmetric pair")}};
}

} // namespace

RateLegend::RateLegend(QWidget *parent) : QWidget(parent) { setMinimumSize(sizeHint()); }

QSize RateLegend::sizeHint() const
{
    // Room for either key, so that the window keeps its layout between them.
    const QFontMetrics metrics = fontMetrics();
    int swatches = 0;
    for (const bool comparing : {false, true}) {
        int width = 0;
        for (const auto &swatch : Swatches(comparing))
            width += BarHeight + 4 + metrics.horizontalAdvance(swatch.second) + 16;
        swatches = std::max(swatches, width);
    }
    return QSize(BarWidth + 40 + swatches + 24, BarHeight + metrics.height() + 6);
}

void RateLegend::SetComparing(bool comparing)
{
    // An unchanged key neither resets the tooltip nor repaints.
    if (comparing == comparing_)
        return;
    comparing_ = comparing;
    setToolTip(comparing ? QStringLiteral("Their rate less ours, by the square root of the difference; "
                                          "any change shows at least as deep as %1")
                               .arg(Number(DifferenceAt(0.25f)))
                         : QString());
    update();
}

void RateLegend::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QFontMetrics metrics = fontMetrics();
    // Leaves room for half of the first tick label, which is centred on the bar's left end.
    const int left = metrics.horizontalAdvance(QStringLiteral("\u2264 -1")) / 2 + 2;
    for (int x = 0; x < BarWidth; ++x) {
        // Maps column 0 to -1 and column 239 to 1.
        const float at = 2.0f * static_cast<float>(x) / (BarWidth - 1) - 1.0f;
        // Compared, x is a position on the square-root scale, and DifferenceAt turns it back into
        // a difference (0.5 gives 0.25), so the bar shows what the matrix shows for that
        // difference.
        painter.setPen(QColor(comparing_ ? DifferenceColour(DifferenceAt(at)) : RateColour(at * RateColourBound)));
        painter.drawLine(left + x, 0, left + x, BarHeight - 1);
    }
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawRect(left - 1, -1, BarWidth + 1, BarHeight + 1);
    const int textTop = BarHeight + 2;
    // The ends are clamped; the differences' scale is by the square root,
    // and says at the middle what it shows.
    const float bound = comparing_ ? DifferenceColourBound : RateColourBound;
    // On the square-root scale, the middle of each half stands for DifferenceAt(0.5) = 0.25, not
    // for 0.5.
    const float half = comparing_ ? DifferenceAt(0.5f) : RateColourBound / 2;
    const QString sign = comparing_ ? QStringLiteral("+") : QString();
    const struct {
        float at;
        QString text;
    } ticks[] = {
        {-1.0f, QStringLiteral("\u2264 ") + Number(-bound)},
        {-0.5f, Number(-half)},
        {0.0f, comparing_ ? QStringLiteral("theirs \u2212 ours") : QStringLiteral("0")},
        {0.5f, sign + Number(half)},
        {1.0f, QStringLiteral("\u2265 ") + sign + Number(bound)},
    };
    for (const auto &tick : ticks) {
        // The same mapping as the bar, so a tick at 0 lands on column 119.
        const int x = left + static_cast<int>((tick.at + 1.0f) / 2.0f * (BarWidth - 1));
        const int w = metrics.horizontalAdvance(tick.text);
        painter.drawText(QRect(x - w / 2, textTop, w, metrics.height()), Qt::AlignCenter, tick.text);
    }
    int x = left + BarWidth + 24;
    for (const auto &swatch : Swatches(comparing_)) {
        painter.fillRect(x, 0, BarHeight, BarHeight, QColor(swatch.first));
        if (comparing_) // "the same" is near the window's colour
            painter.drawRect(x, 0, BarHeight - 1, BarHeight - 1);
        painter.drawText(QRect(x + BarHeight + 4, 0, metrics.horizontalAdvance(swatch.second) + 2, BarHeight + 4),
                         Qt::AlignLeft | Qt::AlignVCenter, swatch.second);
        x += BarHeight + 4 + metrics.horizontalAdvance(swatch.second) + 16;
    }
}
