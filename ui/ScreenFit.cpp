#include "ScreenFit.h"

#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace ScreenFit {

QMargins FrameMargins(const QWidget *window)
{
    const QRect frame = window->frameGeometry();
    const QRect client = window->geometry();
    return {client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
            frame.bottom() - client.bottom()};
}

QRect Inside(QRect client, const QMargins &frame, const QRect &available)
{
    QRect outer = client.marginsAdded(frame);
    if (outer.height() > available.height())
        outer.setHeight(available.height());
    if (outer.bottom() > available.bottom())
        outer.moveBottom(available.bottom());
    if (outer.top() < available.top())
        outer.moveTop(available.top());
    if (outer.right() > available.right())
        outer.moveRight(available.right());
    if (outer.left() < available.left())
        outer.moveLeft(available.left());
    return outer.marginsRemoved(frame);
}

QRect Centred(const QSize &client, const QMargins &frame, const QRect &available)
{
    QRect outer(QPoint(0, 0), client.grownBy(frame));
    outer.moveCenter(available.center());
    return Inside(outer.marginsRemoved(frame), frame, available);
}

int Grow(QWidget *window, int extra)
{
    const QScreen *screen = window->screen();
    if (screen == nullptr || !window->isWindow())
        return 0;
    QRect grown = window->geometry();
    grown.setHeight(grown.height() + extra);
    grown = Inside(grown, FrameMargins(window), screen->availableGeometry());
    const int added = std::max(grown.height() - window->height(), 0);
    window->setGeometry(grown);
    return added;
}

void MoveInside(QWidget *window)
{
    const QScreen *screen = window->screen();
    if (screen == nullptr || !window->isWindow())
        return;
    const QRect inside = Inside(window->geometry(), FrameMargins(window), screen->availableGeometry());
    if (inside != window->geometry())
        window->setGeometry(inside);
}

} // namespace ScreenFit
