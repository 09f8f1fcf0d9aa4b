#pragma once
// Keeping a window inside the screen's available area (the screen less the
// task bars): where it opens, and how far it may grow. The window system's
// frame around the client area counts too, once the window is framed.

#include <QMargins>
#include <QRect>

class QWidget;

namespace ScreenFit {

// What the window system's frame adds around the window's client area; none
// before the window is framed (and on systems that draw no frame).
QMargins FrameMargins(const QWidget *window);

// The client area moved, and shrunk in height where it must be, so that it
// and its frame lie inside available; its width is kept. Unchanged when it
// fits.
QRect Inside(QRect client, const QMargins &frame, const QRect &available);

// A client area of size with its frame centred in available, and inside it.
QRect Centred(const QSize &client, const QMargins &frame, const QRect &available);

// Makes a window taller by up to extra pixels, as far as its screen has room,
// moving it up where it must; how much taller it became.
int Grow(QWidget *window, int extra);

// Moves a window, and shrinks its height where it must, so that it and its
// frame lie inside its screen's available area.
void MoveInside(QWidget *window);

// Where a main window stands over its life: centred inside its screen's
// available area at start (its height shrunk where the screen is short; the
// frame is not known yet, so the client area is placed), moved inside once
// the system has framed it, and made taller for a panel, the room given back
// when the panel goes.
class Placement {
public:
    explicit Placement(QWidget *window) : window_(window) {}

    // Centres the window at the size it has now.
    void PlaceAtStart();
    // The window was shown: the first time, moved inside the screen once
    // framed (some systems frame a little later), unless the user has sized
    // it since it was placed.
    void Shown();
    // Taller by up to extra pixels, as far as the screen has room; GiveBack
    // takes that height away again.
    void Grow(int extra);
    void GiveBack();

private:
    void KeepOnScreen();

    QWidget *window_;
    int placedHeight_ = 0; // the height placed at start
    bool framedOnce_ = false;
    int grown_ = 0;
};

} // namespace ScreenFit
