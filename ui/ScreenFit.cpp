#include "ScreenFit.h"

#include <QWidget>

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

} // namespace ScreenFit
