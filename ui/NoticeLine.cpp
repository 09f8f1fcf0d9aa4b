/*
 * Lays out a warning icon and a plain-text label in one row. Tell and Clear show or hide the line
 * and emit Toggled only when its visibility actually changes, so whatever shares the room lays out
 * once for each change.
 */
#include "NoticeLine.h"

#include "PlainTextTip.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>

NoticeLine::NoticeLine(QWidget *parent) : QWidget(parent), icon_(new QLabel(this)), text_(new QLabel(this))
{
    setFocusPolicy(Qt::NoFocus);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 1, 2, 1);
    layout->setSpacing(4);
    const int size = style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, this);
    icon_->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning, nullptr, this).pixmap(size, size));
    text_->setTextFormat(Qt::PlainText); // it may quote what was typed
    text_->setTextInteractionFlags(Qt::NoTextInteraction);
    layout->addWidget(icon_);
    layout->addWidget(text_, 1);
    // Read out by screen readers as it appears.
    setAccessibleName(QStringLiteral("Notice"));
    // Hidden from the start, so the first Tell shows it and emits Toggled(true).
    hide();
}

void NoticeLine::Tell(const QString &text)
{
    text_->setText(text);
    text_->setToolTip(PlainTextTip(text)); // the whole sentence where the line is too narrow
    setAccessibleDescription(text);
    if (isHidden()) {
        show();
        emit Toggled(true);
    }
}

void NoticeLine::Clear()
{
    text_->clear();
    if (!isHidden()) {
        hide();
        emit Toggled(false);
    }
}

QString NoticeLine::Text() const { return isHidden() ? QString() : text_->text(); }

// The height comes from the layout's size hint, so room can be reserved before the line is shown.
int NoticeLine::LineHeight() const { return sizeHint().height(); }
