// On a small laptop screen at 150 % (1366 x 768 pixels, 910 x 512 at that
// scale; ctest runs this with such a screen) the main window opens inside the
// screen's available area, 510 wide with its height shrunk, and every control
// stays reachable: the grids and the Help page scroll.

#include "FindingsPanel.h"
#include "FormMain.h"
#include "ui_FormMain.h"

#include "WindowTestSupport.h"

#include <QScreen>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <string>

using namespace varnoleth;

namespace {
const QString Fixtures = QStringLiteral(VARNOLETH_FIXTURES);
}

class SmallScreenTest : public WindowTest {
    Q_OBJECT

public:
    // The scaled screen does not always hand the window the keyboard at once.
    SmallScreenTest() : WindowTest(Windows::Both, false) {}

private:

    // The widget lies whole inside the window's client area.
    bool InWindow(const QWidget *widget)
    {
        return form->rect().contains(QRect(widget->mapTo(form, QPoint(0, 0)), widget->size()));
    }

    // The last row of a grid, scrolled to, shows whole in its viewport.
    static bool LastRowReachable(StringGrid *grid)
    {
        const QModelIndex last = grid->IndexOf(1, grid->RowCount() - 1);
        grid->scrollTo(last);
        return grid->viewport()->rect().contains(grid->visualRect(last));
    }

private slots:
    void theWindowOpensInsideTheScreenWithEveryControlReachable()
    {
        const QRect available = form->screen()->availableGeometry();
        if (available.height() >= 683)
            QSKIP("needs a screen less than 683 pixels high (ctest gives one)");
        QCOMPARE(form->width(), 510);
        QVERIFY(form->height() < 683);
        QVERIFY(available.contains(form->frameGeometry()));

        // Sixty groups: more rows than the grids show.
        std::string text;
        for (int i = 0; i < 60; ++i)
            text += "[RepChangeEffects]\ngroup = g" + std::to_string(i) + "\nempathy_rate = g0, 0.5\n";
        WriteAll(dir.filePath(QStringLiteral("sixty.ini")), text);
        LoadThroughDialog(form, *prompts, dir.filePath(QStringLiteral("sixty.ini")));
        QCOMPARE(ui().dd_group->count(), 60);

        for (QWidget *top : {static_cast<QWidget *>(ui().btn_load), static_cast<QWidget *>(ui().btn_save),
                             static_cast<QWidget *>(ui().btn_relations), static_cast<QWidget *>(ui().btn_undo),
                             static_cast<QWidget *>(ui().btn_redo)})
            QVERIFY2(InWindow(top), qPrintable(top->objectName()));
        for (int page = 0; page < 3; ++page) {
            ShowPage(ui().pageControl, page);
            for (QWidget *control : ui().pageControl->currentWidget()->findChildren<QWidget *>()) {
                if (!control->isVisibleTo(form) || control->objectName().isEmpty() ||
                    ui().helpScroll->viewport()->isAncestorOf(control))
                    continue; // the Help page's texts are reached by scrolling, below
                QVERIFY2(InWindow(control), qPrintable(control->objectName()));
            }
        }
        QVERIFY(LastRowReachable(ui().editor_single));
        QVERIFY(LastRowReachable(ui().editor_changes));
        ShowPage(ui().pageControl, 2);
        ui().helpScroll->ensureWidgetVisible(ui().lbl_link1);
        QVERIFY(ui().helpScroll->viewport()->rect().contains(
            QRect(ui().lbl_link1->mapTo(ui().helpScroll->viewport(), QPoint(0, 0)), ui().lbl_link1->size())));

        // The findings take room from the pages, not from the screen.
        LoadThroughDialog(form, *prompts, Fixtures + QStringLiteral("/findings.ini"));
        auto *findings = form->findChild<FindingsPanel *>(QStringLiteral("findings"));
        QVERIFY(findings->isVisible());
        QVERIFY(available.contains(form->frameGeometry()));
        QVERIFY(InWindow(findings));
        QVERIFY(!findings->geometry().intersects(ui().pageControl->geometry()));
        ShowPage(ui().pageControl, 0);
        QVERIFY(ui().editor_single->viewport()->height() > 100); // rows still show
    }
};

QTEST_MAIN(SmallScreenTest)
#include "SmallScreenTest.moc"
