#include "HelpPage.h"

#include "ui_FormMain.h"

#include "TableText.h"
#include "Version.h"

#include <QDesktopServices>
#include <QDir>
#include <QStyle>
#include <QUrl>

#include <algorithm>

namespace {

// What the page says when a link could not be opened; made when first needed.
QLabel *LinkNotice(Ui::FormMain &ui, bool make)
{
    auto *notice = ui.helpContents->findChild<QLabel *>(QStringLiteral("lbl_linkFailed"));
    if (notice == nullptr && make) {
        notice = new QLabel(ui.helpContents);
        notice->setObjectName(QStringLiteral("lbl_linkFailed"));
        notice->setTextFormat(Qt::PlainText); // a path may look like markup
        notice->setWordWrap(true);
        notice->setTextInteractionFlags(Qt::TextSelectableByMouse); // the address, to copy
    }
    return notice;
}

// The notice under the links, as wide as the texts above; the page grows for it.
void PlaceLinkNotice(Ui::FormMain &ui)
{
    QLabel *notice = LinkNotice(ui, false);
    int bottom = ui.lbl_link1->geometry().bottom() + 1;
    if (notice != nullptr && !notice->isHidden()) {
        const int width = ui.lbl_help1->width();
        notice->setGeometry(4, bottom + 8, width, notice->heightForWidth(width));
        bottom = notice->geometry().bottom() + 1;
    }
    ui.helpContents->resize(ui.helpContents->width(), bottom + 8);
}

} // namespace

void FillHelpPage(Ui::FormMain &ui, const HelpKeys &keys)
{
    // The texts wrap where a line is wider than the page (the formula is, at
    // the toolkit's font).
    ui.lbl_help1->setText(FormulaText());
    ui.lbl_help1->setWordWrap(true);
    ui.lbl_help2->setText(GuideText(keys));
    ui.lbl_help2->setWordWrap(true);
    ui.lbl_made->setText(QStringLiteral("Varnoleth %1, made with Qt %2")
                             .arg(QStringLiteral(VARNOLETH_VERSION), FromAscii(qVersion())));
    ui.lbl_link->setText(QStringLiteral("Varnoleth documentation"));
    ui.lbl_link1->setText(QStringLiteral("The Qt toolkit"));
}

void LayOutHelpPage(Ui::FormMain &ui, int windowWidth)
{
    // The page is as wide as the window less the page control's frame, also
    // while it was never shown and so never laid out.
    const int scrollBar = ui.helpScroll->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, ui.helpScroll);
    const int width = std::min(486, windowWidth - 8 - scrollBar - 8);
    int y = 8;
    for (QLabel *text : {ui.lbl_help1, ui.lbl_help2}) {
        text->setGeometry(4, y, width, std::max(text == ui.lbl_help1 ? 166 : 0, text->heightForWidth(width)));
        y = text->geometry().bottom() + 1 + 12;
    }
    y = std::max(y, 248);
    for (QLabel *line : {static_cast<QLabel *>(ui.lbl_made), static_cast<QLabel *>(ui.lbl_link),
                         static_cast<QLabel *>(ui.lbl_link1)}) {
        line->move(4, y);
        y += 24;
    }
    ui.helpContents->resize(width + 8, ui.lbl_link1->geometry().bottom() + 1 + 8);
    PlaceLinkNotice(ui);
}

void OpenHelpLink(Ui::FormMain &ui, const QString &address)
{
    const QUrl url(address);
    if (QDesktopServices::openUrl(url)) {
        if (QLabel *notice = LinkNotice(ui, false))
            notice->hide();
        PlaceLinkNotice(ui);
        return;
    }
    QLabel *notice = LinkNotice(ui, true);
    notice->setText(url.isLocalFile()
                        ? QStringLiteral("Nothing on this system opens the documentation (no viewer for it was "
                                         "found); it is the file %1")
                              .arg(QDir::toNativeSeparators(url.toLocalFile()))
                        : QStringLiteral("Nothing on this system opens the address (no web browser was found); "
                                         "it is %1")
                              .arg(url.toString()));
    notice->show();
    PlaceLinkNotice(ui);
    ui.helpScroll->ensureWidgetVisible(notice);
}
