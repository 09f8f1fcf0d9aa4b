#include "HelpPage.h"

#include "ui_FormMain.h"

#include "TableText.h"
#include "Version.h"

#include <QStyle>

#include <algorithm>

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
}
