/*
 * Fits a window, with the frame the window system draws around its client area, inside its
 * screen's available area. Inside does the clamping, and Centred and Grow build on it. Placement
 * applies these over a window's life: its delayed checks act only while the height still equals
 * the one recorded by PlaceAtStart (or by a check itself), so a window sized by the user is left
 * alone.
 */
#include "ScreenFit.h"

#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <algorithm>

namespace ScreenFit {

QMargins FrameMargins(const QWidget *window)
{
    // Until the window is framed, both rectangles match, so the margins are zero.
    const QRect frame = window->frameGeometry();
    const QRect client = window->geometry();
    return {client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
            frame.bottom() - client.bottom()};
}

QRect Inside(QRect client, const QMargins &frame, const QRect &available)
{
    QRect outer = client.marginsAdded(frame);
    // Height is clamped before the moves so that the moves can succeed. Width is never clamped:
    // the left check runs last, so a window too wide ends up flush left.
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
    // Can be less than extra where room ends. For example, height 600, extra 200 and 700 of room
    // with a 30-pixel frame give 670, so 70 is added.
    const int added = std::max(grown.height() - window->height(), 0);
    window->setGeometry(grown);
    return added;
}

void Placement::PlaceAtStart()
{
    if (const QScreen *screen = window_->screen(); screen != nullptr && window_->isWindow()) {
        window_->setGeometry(Centred(window_->size(), FrameMargins(window_), screen->availableGeometry()));
        placedHeight_ = window_->height();
    }
}

void Placement::Shown()
{
    if (framedOnce_)
        return;
    framedOnce_ = true;
    // The 500 ms check catches systems that frame the window late.
    QTimer::singleShot(0, window_, [this] { KeepOnScreen(); });
    QTimer::singleShot(500, window_, [this] { KeepOnScreen(); });
}

void Placement::KeepOnScreen()
{
    if (window_->height() != placedHeight_)
        return;
    MoveInside(window_);
    // Records the height MoveInside left, so the later check still recognises the placement as its
    // own.
    placedHeight_ = window_->height();
}

void Placement::Grow(int extra) { grown_ = ScreenFit::Grow(window_, extra); }

void Placement::GiveBack()
{
    // A second Grow overwrites grown_, so only the last growth is given back.
    if (grown_ > 0)
        window_->resize(window_->width(), std::max(window_->height() - grown_, 0));
    grown_ = 0;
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
