// The relations window compared with another file: the differences it shows
// against a table edited by hand, their count, the tooltips, "Take Theirs"
// for a pair, a row, a column and everything shown (each undone bit for
// bit), following edits, undo and loads, leaving it, and files that fail.

#include "RelationsWindow.h"
#include "ui_RelationsWindow.h"

#include "CompareCells.h"
#include "ComparePanel.h"
#include "HeatMapView.h"
#include "RateColours.h"
#include "RateLegend.h"
#include "ScriptedPrompts.h"
#include "TableSnapshot.h"
#include "WindowTestSupport.h"
#include "table/GroupTable.h"

#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QTreeWidget>

#include <cstring>
#include <functional>
#include <memory>

using namespace varnoleth;

namespace {

// Ours, as a modder has it: li_n_grp, co_be_grp, only_ours_grp (which theirs
// lacks) and co_<b>x</b> (a name that looks like markup).
const char *const OursText = "[RepChangeEffects]\r\n"
                             "group = li_n_grp\r\n"
                             "event = object_destruction, -0.03\r\n"
                             "empathy_rate = co_be_grp, -0.5\r\n"
                             "empathy_rate = only_ours_grp, 0.3\r\n"
                             "empathy_rate = co_<b>x</b>, 0.75\r\n"
                             "[RepChangeEffects]\r\n"
                             "group = co_be_grp\r\n"
                             "empathy_rate = li_n_grp, 0.25\r\n"
                             "empathy_rate = co_<b>x</b>, 2\r\n"
                             "[RepChangeEffects]\r\n"
                             "group = only_ours_grp\r\n"
                             "empathy_rate = li_n_grp, 0.1\r\n"
                             "[RepChangeEffects]\r\n"
                             "group = co_<b>x</b>\r\n"
                             "empathy_rate = li_n_grp, 0.75\r\n";

// Theirs, edited by hand from ours, in another order and style: four rates
// changed (li -> co_be +0.75, co_be -> x -0.5, x -> li -0.05, x -> co_be
// +0.123457), one written alike in another way, one event value changed,
// only_ours_grp gone, new_grp added.
const char *const TheirsText = "[RepChangeEffects]\n"
                               "group = co_be_grp\n"
                               "empathy_rate = li_n_grp, 0.250000 ; the same as written\n"
                               "empathy_rate = co_<b>x</b>, 1.5\n"
                               "[RepChangeEffects]\n"
                               "group = new_grp\n"
                               "empathy_rate = li_n_grp, 1\n"
                               "[RepChangeEffects]\n"
                               "group = li_n_grp\n"
                               "event = object_destruction, -0.05\n"
                               "empathy_rate = co_be_grp, .25\n"
                               "empathy_rate = co_<b>x</b>, 0.75\n"
                               "empathy_rate = new_grp, -1\n"
                               "[RepChangeEffects]\n"
                               "group = co_<b>x</b>\n"
                               "empathy_rate = li_n_grp, 0.7\n"
                               "empathy_rate = co_be_grp, 0.1234567\n";

// Table positions of the fixture's groups (file order: also the view's).
enum : std::uint32_t { Li = 0, CoBe = 1, OnlyOurs = 2, X = 3 };

const QString Everything = QStringLiteral("Compared with theirs.ini: 4 rates differ \u00b7 1 group only here: "
                                          "only_ours_grp \u00b7 1 group only in theirs.ini: new_grp \u00b7 "
                                          "1 event value differs (listed beside the matrix)");

bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

} // namespace

class CompareViewTest : public WindowTest {
    Q_OBJECT

public:
    CompareViewTest() : WindowTest(Windows::None) {}

private:
    std::unique_ptr<QWidget> main;
    RelationsWindow *window = nullptr;
    QString oursPath, theirsPath;

    HeatMapView *map() { return window->ui->heatMap; }
    ComparePanel *panel() { return window->findChild<ComparePanel *>(QStringLiteral("comparePanel")); }

    // The rows of a list beside the matrix as it shows them, cells joined by " | ".
    static QStringList Rows(QTreeWidget *list)
    {
        QStringList rows;
        for (int k = 0; k < list->topLevelItemCount(); ++k) {
            QStringList cells;
            for (int c = 0; c < list->columnCount(); ++c)
                cells << list->topLevelItem(k)->text(c);
            rows << cells.join(QStringLiteral(" | "));
        }
        return rows;
    }

    // A click on a row of a list beside the matrix, Ctrl held to add it.
    static void ClickRow(QTreeWidget *list, int row, Qt::KeyboardModifiers keys = {})
    {
        QTreeWidgetItem *item = list->topLevelItem(row);
        list->scrollToItem(item);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, keys, list->visualItemRect(item).center());
    }
    QString Told() { return window->ui->lbl_compare->text(); }
    bool Comparing() { return window->ui->bar_compare->isVisible(); }

    // "Compare with File…" and its dialog, answered with path.
    void CompareWith(const QString &path)
    {
        prompts->files.push_back(path);
        QTest::mouseClick(window->ui->btn_compare, Qt::LeftButton);
    }

    QPoint Centre(int row, int col) { return map()->CellRect(row, col).center(); }

    // The colour the view shows inside a cell, clear of lines and numbers.
    QRgb Shown(int row, int col)
    {
        const QImage shot = map()->viewport()->grab().toImage();
        const QRect cell = map()->CellRect(row, col);
        return shot.pixel(cell.width() > 10 ? cell.topLeft() + QPoint(5, 5) : cell.center()) | 0xFF000000;
    }

    QString TipAt(int row, int col)
    {
        QHelpEvent help(QEvent::ToolTip, Centre(row, col), map()->viewport()->mapToGlobal(Centre(row, col)));
        QApplication::sendEvent(map()->viewport(), &help);
        if (!QToolTip::isVisible())
            return QString();
        QTextDocument shown;
        shown.setHtml(QToolTip::text());
        QToolTip::hideText();
        return shown.toPlainText();
    }

    // Answers the next menu that pops up by clicking its entry that begins
    // with entry (as its text shows, && as &), and records every entry's
    // text (up to a tab) and whether it was enabled.
    struct MenuAnswer {
        QTimer timer;
        bool done = false;
        QStringList seen;
        MenuAnswer(const QString &entry)
        {
            timer.setInterval(0);
            QObject::connect(&timer, &QTimer::timeout, &timer, [this, entry] {
                auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
                if (done || menu == nullptr || !menu->isVisible())
                    return;
                done = true;
                timer.stop();
                QAction *chosen = nullptr;
                for (QAction *action : menu->actions()) {
                    if (action->isSeparator())
                        continue;
                    const QString text = action->text().section(QLatin1Char('\t'), 0, 0).replace(
                        QStringLiteral("&&"), QStringLiteral("&"));
                    seen << text + (action->isEnabled() ? QString() : QStringLiteral(" [off]"));
                    if (chosen == nullptr && text.startsWith(entry) && action->isEnabled())
                        chosen = action;
                }
                if (chosen != nullptr)
                    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(chosen).center());
                else
                    menu->close();
            });
            timer.start();
        }
    };

    // A click of the other mouse button at point of widget, as the system
    // turns it into a context menu.
    static void ContextClick(QWidget *widget, QPoint point)
    {
        QContextMenuEvent event(QContextMenuEvent::Mouse, point, widget->mapToGlobal(point));
        QApplication::sendEvent(widget, &event);
    }

    // The strip of names beside the matrix: the rows' (left) or the columns' (above).
    QWidget *Names(Qt::Orientation orientation, QPoint &at, int k)
    {
        const QRect view = map()->viewport()->geometry();
        const QRect cell = map()->CellRect(k, k);
        const QPoint inMap = orientation == Qt::Vertical ? QPoint(view.left() - 8, view.top() + cell.center().y())
                                                         : QPoint(view.left() + cell.center().x(), view.top() - 8);
        QWidget *strip = map()->childAt(inMap);
        at = strip != nullptr ? strip->mapFrom(map(), inMap) : QPoint();
        return strip;
    }

    // Their value of a pair of ours, as read from their file.
    float TheirRate(std::uint32_t group, std::uint32_t towards)
    {
        const GroupTable theirs = EmpathyDocument::ReadOther(theirsPath);
        auto index = [&](std::uint32_t ours) {
            for (std::uint32_t i = 0; i < theirs.GroupCount; ++i) {
                if (theirs.Groups[i].Name == GetGroupName(ours))
                    return i;
            }
            return theirs.GroupCount;
        };
        return theirs.GetEmpathy(index(group), index(towards));
    }

private slots:
    void init()
    {
        WindowTest::init();
        oursPath = dir.filePath(QStringLiteral("ours.ini"));
        theirsPath = dir.filePath(QStringLiteral("theirs.ini"));
        WriteAll(oursPath, OursText);
        WriteAll(theirsPath, TheirsText);
        document->Load(oursPath);
        main = std::make_unique<QWidget>();
        window = new RelationsWindow(main.get(), *document);
        window->resize(800, 560);
        window->show();
        QVERIFY(QTest::qWaitForWindowActive(window, Later));
        map()->SetCellSize(56);
    }

    void cleanup()
    {
        main.reset();
        WindowTest::cleanup();
    }

    void showsHowEachPairDiffersWithTheCount_data()
    {
        QTest::addColumn<bool>("byKey");
        QTest::newRow("Compare with File…") << false;
        QTest::newRow("Ctrl+D") << true;
    }

    void showsHowEachPairDiffersWithTheCount()
    {
        QFETCH(bool, byKey);
        QVERIFY(!Comparing());
        if (byKey) {
            prompts->files.push_back(theirsPath);
            QTest::keyClick(map(), Qt::Key_D, Qt::ControlModifier);
        } else {
            CompareWith(theirsPath);
        }
        QVERIFY(prompts->errors.isEmpty());
        QCOMPARE(prompts->dialogTitles.last(), QStringLiteral("Compare with another empathy.ini"));
        // It opens where the loaded file is, and lists .ini files.
        QCOMPARE(prompts->dialogFolders.last(), dir.path());
        QVERIFY(prompts->dialogFilters.last().contains(QStringLiteral("*.ini")));
        QVERIFY(Comparing());
        QCOMPARE(window->ComparedFile(), theirsPath);
        QCOMPARE(Told(), Everything);
        QVERIFY(window->ui->legend->Comparing());
        QVERIFY(!window->ui->cb_asymmetry->isEnabled());

        // Changed pairs on the difference scale, the same plain, only_ours_grp's row and column grey.
        QCOMPARE(Shown(Li, CoBe), DifferenceColour(0.75f));
        QCOMPARE(Shown(CoBe, X), DifferenceColour(-0.5f));
        QCOMPARE(Shown(X, Li), DifferenceColour(0.7f - 0.75f));
        QCOMPARE(Shown(CoBe, Li), SameColour);
        QCOMPARE(Shown(Li, X), SameColour);
        for (std::uint32_t k : {Li, CoBe, X}) {
            QCOMPARE(Shown(OnlyOurs, k), OnlyHereColour);
            QCOMPARE(Shown(k, OnlyOurs), OnlyHereColour);
        }
        QCOMPARE(Shown(X, X), SelfColour);
        // Each difference unlike the others, and unlike no difference at all.
        QVERIFY(DifferenceColour(0.75f) != DifferenceColour(-0.5f));
        QVERIFY(DifferenceColour(1e-6f) != SameColour && DifferenceColour(-1e-6f) != SameColour);
        QCOMPARE(DifferenceColour(5.0f), DifferenceColour(1.0f)); // clamped
        // The number in a changed cell is the difference.
        QCOMPARE(DifferenceText(*map()->Comparison(), X, CoBe), QStringLiteral("+0.123457"));
        QCOMPARE(DifferenceText(*map()->Comparison(), CoBe, Li), QString());

        // A filter tells how many of the differences it shows.
        QTest::keyClicks(window->ui->in_filter, QStringLiteral("co_"));
        QVERIFY(Told().startsWith(QStringLiteral("Compared with theirs.ini: 4 rates differ (2 shown) \u00b7")));
    }

    void hoveringTellsOursAndTheirs_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("col");
        QTest::addColumn<QString>("tip");
        QTest::newRow("changed") << int(Li) << int(CoBe)
                                 << "li_n_grp \u2192 co_be_grp: ours -0.5, theirs 0.25 (+0.75)";
        QTest::newRow("changed, a name like markup")
            << int(X) << int(CoBe) << "co_<b>x</b> \u2192 co_be_grp: ours 0, theirs 0.123457 (+0.123457)";
        QTest::newRow("written alike") << int(CoBe) << int(Li)
                                       << "co_be_grp \u2192 li_n_grp: ours 0.25, theirs the same";
        QTest::newRow("towards a group they lack")
            << int(Li) << int(OnlyOurs) << "li_n_grp \u2192 only_ours_grp: ours 0.3; only_ours_grp is not in theirs";
        QTest::newRow("of a group they lack")
            << int(OnlyOurs) << int(X) << "only_ours_grp \u2192 co_<b>x</b>: ours 0; only_ours_grp is not in theirs";
        QTest::newRow("itself") << int(CoBe) << int(CoBe) << "co_be_grp \u2192 co_be_grp: the group itself";
    }

    void hoveringTellsOursAndTheirs()
    {
        QFETCH(int, row);
        QFETCH(int, col);
        QFETCH(QString, tip);
        CompareWith(theirsPath);
        QCOMPARE(TipAt(row, col), tip);
    }

    void takeTheirsIsOneStepUndoneBitForBit_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("col");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("step");
        QTest::addColumn<QList<int>>("taken"); // row, col, row, col...
        QTest::addColumn<QString>("after");
        QTest::newRow("a cell's menu") << "cell" << "" << int(Li) << int(CoBe)
                                       << "Take Theirs: li_n_grp \u2192 co_be_grp"
                                       << "take li_n_grp \u2192 co_be_grp from theirs.ini"
                                       << QList<int>{Li, CoBe} << "3 rates differ";
        QTest::newRow("Shift+F10 on a cell") << "shift+f10" << "" << int(CoBe) << int(X)
                                             << "Take Theirs: co_be_grp \u2192 co_<b>x</b>"
                                             << "take co_be_grp \u2192 co_<b>x</b> from theirs.ini"
                                             << QList<int>{CoBe, X} << "3 rates differ";
        QTest::newRow("Ctrl+T on a cell") << "ctrl+t" << "" << int(X) << int(CoBe) << ""
                                          << "take co_<b>x</b> \u2192 co_be_grp from theirs.ini"
                                          << QList<int>{X, CoBe} << "3 rates differ";
        QTest::newRow("a row's name") << "row" << "" << int(X) << -1 << "Take Theirs: Row of co_<b>x</b> (2 rates)"
                                      << "take 2 rates of co_<b>x</b> from theirs.ini"
                                      << QList<int>{X, Li, X, CoBe} << "2 rates differ";
        QTest::newRow("a column's name") << "column" << "" << -1 << int(CoBe)
                                         << "Take Theirs: Column of co_be_grp (2 rates)"
                                         << "take 2 rates towards co_be_grp from theirs.ini"
                                         << QList<int>{Li, CoBe, X, CoBe} << "2 rates differ";
        QTest::newRow("everything, by the button") << "button" << "" << -1 << -1 << "Take Theirs: All Shown (4 rates)"
                                                   << "take 4 rates from theirs.ini"
                                                   << QList<int>{Li, CoBe, CoBe, X, X, Li, X, CoBe}
                                                   << "no rate differs";
        QTest::newRow("what a filter shows") << "button" << "co_" << -1 << -1 << "Take Theirs: All Shown (2 rates)"
                                             << "take 2 rates from theirs.ini" << QList<int>{CoBe, X, X, CoBe}
                                             << "2 rates differ (0 shown)";
    }

    void takeTheirsIsOneStepUndoneBitForBit()
    {
        QFETCH(QString, how);
        QFETCH(QString, filter);
        QFETCH(int, row);
        QFETCH(int, col);
        QFETCH(QString, entry);
        QFETCH(QString, step);
        QFETCH(QList<int>, taken);
        QFETCH(QString, after);
        CompareWith(theirsPath);
        QTest::keyClicks(window->ui->in_filter, filter);
        const QByteArray before = TableSnapshot();
        // Theirs, bit for bit, where taken; ours elsewhere.
        GroupTable expected = Table();
        for (int k = 0; k < taken.size(); k += 2)
            expected.SetEmpathy(taken[k], taken[k + 1], TheirRate(taken[k], taken[k + 1]));

        MenuAnswer answer(entry);
        if (how == QStringLiteral("cell")) {
            ContextClick(map()->viewport(), Centre(row, col));
        } else if (how == QStringLiteral("shift+f10")) {
            QTest::mouseClick(map()->viewport(), Qt::LeftButton, {}, Centre(row, col));
            QTest::keyClick(map(), Qt::Key_F10, Qt::ShiftModifier);
        } else if (how == QStringLiteral("ctrl+t")) {
            answer.done = true; // no menu
            QTest::mouseClick(map()->viewport(), Qt::LeftButton, {}, Centre(row, col));
            QTest::keyClick(map(), Qt::Key_T, Qt::ControlModifier);
        } else if (how == QStringLiteral("row") || how == QStringLiteral("column")) {
            QPoint at;
            QWidget *names = Names(how == QStringLiteral("row") ? Qt::Vertical : Qt::Horizontal, at,
                                   how == QStringLiteral("row") ? row : col);
            QVERIFY(names != nullptr && names != map()->viewport());
            ContextClick(names, at);
        } else {
            QTest::mouseClick(window->ui->btn_takeTheirs, Qt::LeftButton);
        }
        QVERIFY(answer.done);
        // A closed menu gives the keyboard back to the window, as the system
        // does (the offscreen platform leaves no window active).
        if (QApplication::activeWindow() != window) {
            window->activateWindow();
            QTRY_COMPARE_WITH_TIMEOUT(QApplication::activeWindow(), static_cast<QWidget *>(window), Later);
        }
        QVERIFY2(prompts->errors.isEmpty(), qPrintable(prompts->errors.join(QLatin1Char('\n'))));
        QCOMPARE(document->History().count(), 1);
        QCOMPARE(document->History().undoText(), step);
        for (std::uint32_t g = 0; g < 4; ++g) {
            for (std::uint32_t t = 0; t < 4; ++t)
                QVERIFY2(SameBits(GetEmpathy(g, t), expected.GetEmpathy(g, t)),
                         qPrintable(QStringLiteral("%1 -> %2").arg(g).arg(t)));
        }
        const QByteArray taking = TableSnapshot();
        QVERIFY(Told().startsWith(QStringLiteral("Compared with theirs.ini: ") + after));
        if (filter.isEmpty()) // (positions are the table's)
            QCOMPARE(Shown(taken[0], taken[1]), SameColour);

        // Undone by the key, every bit as before; redone, as taken.
        QTest::keyClick(map(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(TableSnapshot(), before);
        QVERIFY(Told().startsWith(QStringLiteral("Compared with theirs.ini: 4 rates differ")));
        QTest::keyClick(map(), Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(TableSnapshot(), taking);
    }

    void theMenusOfferWhatThereIsToTake()
    {
        CompareWith(theirsPath);
        // A cell that is the same: its own entry is off, its row's and column's are not.
        MenuAnswer answer(QStringLiteral("nothing"));
        ContextClick(map()->viewport(), Centre(CoBe, Li));
        QVERIFY(answer.done);
        QCOMPARE(answer.seen, (QStringList{QStringLiteral("Take Theirs: co_be_grp \u2192 li_n_grp [off]"),
                                           QStringLiteral("Take Theirs: Row of co_be_grp (1 rate)"),
                                           QStringLiteral("Take Theirs: Column of li_n_grp (1 rate)"),
                                           QStringLiteral("Take Theirs: All Shown (4 rates)"),
                                           QStringLiteral("Show Rates")}));
        // The click made the cell current.
        QCOMPARE(map()->CurrentRow(), int(CoBe));
        QCOMPARE(map()->CurrentColumn(), int(Li));
        QCOMPARE(document->History().count(), 0);
        // Showing the rates there is no menu, as before.
        QTest::mouseClick(window->ui->btn_showRates, Qt::LeftButton);
        MenuAnswer none(QStringLiteral("nothing"));
        ContextClick(map()->viewport(), Centre(CoBe, Li));
        RunQueued();
        QVERIFY(!none.done);
    }

    void followsEditsUndoAndLoads()
    {
        CompareWith(theirsPath);
        // A rate typed in place to theirs' value: one difference less.
        QTest::mouseDClick(map()->viewport(), Qt::LeftButton, {}, Centre(Li, CoBe));
        QVERIFY(map()->Editor());
        QTest::keyClick(map()->Editor(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(map()->Editor(), QStringLiteral("0.25"));
        QTest::keyClick(map()->Editor(), Qt::Key_Return);
        QVERIFY(Told().startsWith(QStringLiteral("Compared with theirs.ini: 3 rates differ \u00b7")));
        QCOMPARE(Shown(Li, CoBe), SameColour);
        QTest::keyClick(map(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(Told(), Everything);
        QCOMPARE(Shown(Li, CoBe), DifferenceColour(0.75f));
        // An event value, which the matrix does not show: the count follows.
        document->SetValue(ValueKind::ObjectDestruction, Li, -0.05f, QStringLiteral("-0.05"));
        QVERIFY(!Told().contains(QStringLiteral("event value")));
        // Changes while the window is hidden show once it is shown again.
        window->hide();
        document->SetRate(X, Li, 0.7f, false, QStringLiteral("0.7"));
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window, Later));
        QVERIFY(Told().startsWith(QStringLiteral("Compared with theirs.ini: 3 rates differ \u00b7")));
        QCOMPARE(Shown(X, Li), SameColour);
        // Another file loaded into the table: compared anew with the same file.
        document->Load(theirsPath);
        QVERIFY(Comparing());
        QCOMPARE(Told(), QStringLiteral("Compared with theirs.ini: no rate differs"));
        QCOMPARE(Shown(0, 1), SameColour);
    }

    void escapeOrShowRatesLeavesIt()
    {
        CompareWith(theirsPath);
        // Escape in a cell editor ends the edit only.
        QTest::keyClick(map(), Qt::Key_F2);
        QTest::mouseClick(map()->viewport(), Qt::LeftButton, {}, Centre(Li, CoBe));
        QTest::keyClick(map(), Qt::Key_F2);
        QVERIFY(map()->Editor());
        QTest::keyClick(map()->Editor(), Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!map()->Editor(), Later);
        QVERIFY(Comparing());
        // From the matrix, and from the filter: the rates again.
        QTest::keyClick(map(), Qt::Key_Escape);
        QVERIFY(!Comparing());
        QCOMPARE(Shown(Li, CoBe), RateColour(-0.5f));
        QVERIFY(!window->ui->legend->Comparing());
        QVERIFY(window->ui->cb_asymmetry->isEnabled());
        QVERIFY(window->ComparedFile().isEmpty());
        CompareWith(theirsPath);
        QTest::keyClick(window->ui->in_filter, Qt::Key_Escape);
        QVERIFY(!Comparing());
        // And by its button, which leaves the keyboard on the matrix.
        CompareWith(theirsPath);
        window->ui->btn_showRates->setFocus();
        QTest::keyClick(window->ui->btn_showRates, Qt::Key_Space);
        QVERIFY(!Comparing());
        QCOMPARE(Shown(Li, CoBe), RateColour(-0.5f));
        QCOMPARE(Focused(), static_cast<QWidget *>(map()));
        QCOMPARE(document->History().count(), 0);
    }

    void tabGoesThroughTheBarBeforeTheMatrix()
    {
        CompareWith(theirsPath);
        window->ui->btn_fit->setFocus();
        QStringList order;
        for (int k = 0; k < 6; ++k) {
            QTest::keyClick(Focused(), Qt::Key_Tab);
            order << Focused()->objectName();
        }
        // Then the list beside the matrix (no group only theirs is selected,
        // no row either: its buttons are off and skipped), then the files.
        QCOMPARE(order, (QStringList{QStringLiteral("btn_takeTheirs"), QStringLiteral("btn_showRates"),
                                     QStringLiteral("heatMap"), QStringLiteral("compareEvents"),
                                     QStringLiteral("btn_takeAllEvents"), QStringLiteral("compareGroups")}));
    }

    void f8GoesFromDifferenceToDifference()
    {
        CompareWith(theirsPath);
        QList<QPair<int, int>> visited;
        for (int k = 0; k < 5; ++k) {
            QTest::keyClick(map(), Qt::Key_F8);
            visited << qMakePair(map()->CurrentRow(), map()->CurrentColumn());
        }
        QCOMPARE(visited, (QList<QPair<int, int>>{{Li, CoBe}, {CoBe, X}, {X, Li}, {X, CoBe}, {Li, CoBe}}));
        QTest::keyClick(map(), Qt::Key_F8, Qt::ShiftModifier);
        QCOMPARE(qMakePair(map()->CurrentRow(), map()->CurrentColumn()), qMakePair(int(X), int(CoBe)));
    }

    void oneChangedPairShowsInAMatrixShrunkBelowAPixel()
    {
        // 600 groups with every rate 0 against the same with one rate changed.
        std::string ours, theirs;
        for (int i = 0; i < 600; ++i) {
            ours += "[RepChangeEffects]\ngroup = g" + std::to_string(i) + "\n";
            theirs += "[RepChangeEffects]\ngroup = g" + std::to_string(i) + "\n";
            if (i == 417)
                theirs += "empathy_rate = g203, 0.1\n";
        }
        WriteAll(oursPath, ours);
        WriteAll(theirsPath, theirs + "[RepChangeEffects]\ngroup = new_grp\n");
        document->Load(oursPath);
        CompareWith(theirsPath);
        QCOMPARE(Told(),
                 QStringLiteral("Compared with theirs.ini: 1 rate differs \u00b7 1 group only in theirs.ini: new_grp"));
        QTest::mouseClick(window->ui->btn_fit, Qt::LeftButton);
        QVERIFY(map()->CellSize() < 1.0);
        // Every pixel covering it shows the difference whole, not a mean with its neighbours.
        const QImage shot = map()->viewport()->grab().toImage();
        const QRect cell = map()->CellRect(417, 203);
        QCOMPARE(shot.pixel(cell.topLeft()) | 0xFF000000, DifferenceColour(0.1f));
    }

    // Beside the matrix, the event values that differ: one row each, taken
    // one or all, each one step undone bit for bit; the rows follow.
    void eventValuesThatDifferAreListedBesideAndTaken()
    {
        // Theirs with a second event value changed: co_be_grp's failure.
        std::string theirs = TheirsText;
        theirs.replace(theirs.find("group = co_be_grp\n"), 18, "group = co_be_grp\nevent = random_mission_failure, 0.5\n");
        WriteAll(theirsPath, theirs);
        CompareWith(theirsPath);
        QVERIFY(panel()->isVisible());
        QVERIFY(Told().contains(QStringLiteral("2 event values differ (listed beside the matrix)")));
        QCOMPARE(Rows(panel()->Events()),
                 (QStringList{QStringLiteral("li_n_grp | object_destruction | -0.03 | -0.05"),
                              QStringLiteral("co_be_grp | random_mission_failure | 0 | 0.5")}));
        QVERIFY(!panel()->TakeSelectedButton()->isEnabled()); // nothing selected yet
        const QByteArray before = TableSnapshot();

        // One, by a click on its row and the button.
        ClickRow(panel()->Events(), 1);
        QVERIFY(panel()->TakeSelectedButton()->isEnabled());
        QTest::mouseClick(panel()->TakeSelectedButton(), Qt::LeftButton);
        QVERIFY(prompts->errors.isEmpty());
        QCOMPARE(document->History().undoText(), QStringLiteral("take random_mission_failure of co_be_grp from theirs.ini"));
        QCOMPARE(GetMissionFailure(CoBe), 0.5f);
        QCOMPARE(Rows(panel()->Events()), QStringList{QStringLiteral("li_n_grp | object_destruction | -0.03 | -0.05")});
        QVERIFY(Told().contains(QStringLiteral("1 event value differs")));

        // All that are left, by Take All; then both undone by the keys.
        QTest::mouseClick(panel()->TakeAllButton(), Qt::LeftButton);
        QCOMPARE(document->History().undoText(), QStringLiteral("take object_destruction of li_n_grp from theirs.ini"));
        QCOMPARE(GetObjectDestruction(Li), -0.05f);
        QVERIFY(!Told().contains(QStringLiteral("event value")));
        QVERIFY(panel()->Events()->isHidden());
        QVERIFY(panel()->Groups()->isVisible()); // new_grp is still theirs alone
        QTest::keyClick(map(), Qt::Key_Z, Qt::ControlModifier);
        QTest::keyClick(map(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(TableSnapshot(), before);
        QCOMPARE(panel()->Events()->topLevelItemCount(), 2);

        // Several selected, one step.
        ClickRow(panel()->Events(), 0);
        ClickRow(panel()->Events(), 1, Qt::ControlModifier);
        QCOMPARE(panel()->TakeSelectedButton()->text(), QStringLiteral("Take Theirs (2)"));
        QTest::mouseClick(panel()->TakeSelectedButton(), Qt::LeftButton);
        QCOMPARE(document->History().undoText(), QStringLiteral("take 2 event values from theirs.ini"));
        QCOMPARE(document->History().index(), 1);
        QTest::keyClick(map(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(TableSnapshot(), before);
    }

    // A group only theirs has, taken: added as the merge adds one, one step.
    void aGroupOnlyTheirsHasIsTakenAsTheMergeAddsIt()
    {
        CompareWith(theirsPath);
        QCOMPARE(Rows(panel()->Groups()), QStringList{QStringLiteral("new_grp")});
        QVERIFY(!panel()->TakeGroupButton()->isEnabled());
        const QByteArray before = TableSnapshot();
        ClickRow(panel()->Groups(), 0);
        QTest::mouseClick(panel()->TakeGroupButton(), Qt::LeftButton);
        QVERIFY(prompts->errors.isEmpty());
        QCOMPARE(document->History().undoText(), QStringLiteral("take group new_grp from theirs.ini"));
        const std::uint32_t added = 4;
        QCOMPARE(GetGroupCount(), 5u);
        QCOMPARE(GetGroupName(added), std::string("new_grp"));
        // Its rates towards the groups both have and theirs towards it, as
        // theirs has them; with only_ours_grp, which theirs lacks, 0.
        QCOMPARE(GetEmpathy(added, Li), 1.0f);
        QCOMPARE(GetEmpathy(Li, added), -1.0f);
        QCOMPARE(GetEmpathy(added, CoBe), 0.0f);
        QCOMPARE(GetEmpathy(added, OnlyOurs), 0.0f);
        QCOMPARE(GetEmpathy(OnlyOurs, added), 0.0f);
        // Nothing else changed: li_n_grp -> co_be_grp still differs.
        QCOMPARE(GetEmpathy(Li, CoBe), -0.5f);
        const QByteArray taken = TableSnapshot();
        // The matrix has it, and nothing is theirs alone any more.
        QCOMPARE(map()->Groups().size(), std::size_t{5});
        QVERIFY(!Told().contains(QStringLiteral("only in theirs")));
        QVERIFY(panel()->Groups()->isHidden());
        QCOMPARE(Shown(added, Li), SameColour);

        QTest::keyClick(map(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(TableSnapshot(), before);
        QCOMPARE(GetGroupCount(), 4u);
        QCOMPARE(Told(), Everything);
        QTest::keyClick(map(), Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(TableSnapshot(), taken);
    }

    void aFileThatFailsToLoadLeavesTheViewAsItWas_data()
    {
        QTest::addColumn<QByteArray>("bytes"); // none: no such file
        QTest::addColumn<bool>("comparing");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty, showing the rates") << QByteArray("") << false << "\": the file is empty";
        QTest::newRow("empty, comparing") << QByteArray("") << true << "\": the file is empty";
        QTest::newRow("missing") << QByteArray() << true << "\": no such file";
        QTest::newRow("no section") << QByteArray("just text\n") << true << "";
        QTest::newRow("a bad number") << QByteArray("[RepChangeEffects]\ngroup = a\nevent = object_destruction, x1\n")
                                      << true << "x1";
    }

    void aFileThatFailsToLoadLeavesTheViewAsItWas()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, comparing);
        QFETCH(QString, message);
        const QString bad = dir.filePath(QStringLiteral("bad.ini"));
        if (!bytes.isNull())
            WriteAll(bad, bytes.toStdString());
        if (comparing)
            CompareWith(theirsPath);
        const QString told = Told();
        const QRgb shown = Shown(Li, CoBe);
        CompareWith(bad);
        QCOMPARE(prompts->errors.size(), 1);
        if (bytes.isNull() || bytes.isEmpty() || message.isEmpty())
            QVERIFY2(prompts->errors[0].startsWith(QStringLiteral("nothing to read in \"")),
                     qPrintable(prompts->errors[0]));
        QVERIFY2(prompts->errors[0].contains(message), qPrintable(prompts->errors[0]));
        QCOMPARE(Comparing(), comparing);
        QCOMPARE(window->ComparedFile(), comparing ? theirsPath : QString());
        QCOMPARE(Told(), told);
        QCOMPARE(Shown(Li, CoBe), shown);
        QCOMPARE(window->ui->legend->Comparing(), comparing);
    }
};

QTEST_MAIN(CompareViewTest)
#include "CompareViewTest.moc"
