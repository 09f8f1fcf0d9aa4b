#include "RateLegend.h"

#include "RateColours.h"

#include <QPainter>

namespace {

constexpr int BarWidth = 240;
constexpr int BarHeight = 12;

QString Number(float value) { return QString::number(static_cast<double>(value), 'g', 3); }

} // namespace

RateLegend::RateLegend(QWidget *parent) : QWidget(parent) { setMinimumSize(sizeHint()); }

QSize RateLegend::sizeHint() const
{
    const QFontMetrics metrics = fontMetrics();
    return QSize(BarWidth + 40 + metrics.horizontalAdvance(QStringLiteral("the group itself   asymmetric pair")) + 60,
                 BarHeight + metrics.height() + 6);
}

void RateLegend::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QFontMetrics metrics = fontMetrics();
    const int left = metrics.horizontalAdvance(QStringLiteral("\u2264 -1")) / 2 + 2;
    for (int x = 0; x < BarWidth; ++x) {
        const float rate = RateColourBound * (2.0f * static_cast<float>(x) / (BarWidth - 1) - 1.0f);
        painter.setPen(QColor(RateColour(rate)));
        painter.drawLine(left + x, 0, left + x, BarHeight - 1);
    }
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawRect(left - 1, -1, BarWidth + 1, BarHeight + 1);
    const int textTop = BarHeight + 2;
    const struct {
        float at;
        QString text;
    } ticks[] = {
        {-RateColourBound, QStringLiteral("\u2264 ") + Number(-RateColourBound)},
        {-RateColourBound / 2, Number(-RateColourBound / 2)},
        {0.0f, QStringLiteral("0")},
        {RateColourBound / 2, Number(RateColourBound / 2)},
        {RateColourBound, QStringLiteral("\u2265 ") + Number(RateColourBound)},
    };
    for (const auto &tick : ticks) {
        const int x = left + static_cast<int>((tick.at / RateColourBound + 1.0f) / 2.0f * (BarWidth - 1));
        const int w = metrics.horizontalAdvance(tick.text);
        painter.drawText(QRect(x - w / 2, textTop, w, metrics.height()), Qt::AlignCenter, tick.text);
    }
    int x = left + BarWidth + 24;
    for (const auto &swatch : {std::pair{SelfColour, QStringLiteral("the group itself")},
                               std::pair{AsymmetryColour, QStringLiteral("asymmetric pair")}}) {
        painter.fillRect(x, 0, BarHeight, BarHeight, QColor(swatch.first));
        painter.drawText(QRect(x + BarHeight + 4, 0, metrics.horizontalAdvance(swatch.second) + 2, BarHeight + 4),
                         Qt::AlignLeft | Qt::AlignVCenter, swatch.second);
        x += BarHeight + 4 + metrics.horizontalAdvance(swatch.second) + 16;
    }
}
