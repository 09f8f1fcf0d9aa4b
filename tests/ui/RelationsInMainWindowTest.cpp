// The relations window as the main window opens it: its edits and CSV imports
// are steps of the main window's history, clicks select groups there, and it
// follows every change made elsewhere.

#include "FormAdditional.h"
#include "FormMain.h"
#include "HeatMapView.h"
#include "RateColours.h"
#include "RelationsWindow.h"
#include "ui_FormAdditional.h"
#include "ui_FormMain.h"
#include "ui_RelationsWindow.h"

#include "format/EmpathyFile.h"
#include "ScriptedPrompts.h"
#include "WindowTestSupport.h"

#include <QCheckBox>
#include <QScreen>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTextDocument>

#include <cmath>
#include <cstring>

using namespace varnoleth;

namespace {

std::uint32_t Bits(float value)
{
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

} // namespace

class RelationsInMainWindowTest : public WindowTest {
    Q_OBJECT

private:
    RelationsWindow *relations() { return form->findChild<RelationsWindow *>(); }
    HeatMapView *map() { return relations()->ui->heatMap; }
    QPoint Centre(int row, int col) { return map()->CellRect(row, col).center(); }

    // A, B, C in file order; A towards B -0.1 and towards C 1e-7 (beyond six
    // decimals), B towards A 0.3.
    void LoadAbc()
    {
        const QString path = dir.filePath(QStringLiteral("mymod.ini"));
        WriteAll(path, "[RepChangeEffects]\ngroup = A\nempathy_rate = B, -0.1\nempathy_rate = C, 0.0000001\n"
                       "[RepChangeEffects]\ngroup = B\nempathy_rate = A, 0.3\n"
                       "[RepChangeEffects]\ngroup = C\n");
        LoadThroughDialog(form, *prompts, path);
        QCOMPARE(ui().dd_group->count(), 3);
    }

    // Opens the window by its button, with cells large enough to aim at.
    void OpenRelations()
    {
        QTest::mouseClick(ui().btn_relations, Qt::LeftButton);
        QVERIFY(relations() != nullptr);
        QVERIFY(QTest::qWaitForWindowExposed(relations(), Later));
        relations()->resize(600, 400);
        map()->SetCellSize(48);
    }

    // The colour the heat map shows in a cell (clear of its number and of the
    // frame around the current cell).
    QRgb Shown(int row, int col)
    {
        const QImage shot = map()->viewport()->grab().toImage();
        return shot.pixel(map()->CellRect(row, col).bottomLeft() + QPoint(8, -8)) | 0xFF000000;
    }

    // What the Undo button's tooltip shows (plain text kept as typed).
    QString UndoTip()
    {
        QTextDocument shown;
        shown.setHtml(ui().btn_undo->toolTip());
        return shown.toPlainText();
    }

private slots:
    void init()
    {
        WindowTest::init();
        LoadAbc();
    }

    void opensByButtonAndCtrlMAndKeepsItsSize()
    {
        QVERIFY(ui().btn_relations->toolTip().contains(QStringLiteral("Ctrl+M")));
        OpenRelations();
        QCOMPARE(relations()->ui->lbl_count->text(), QStringLiteral("3 of 3 groups"));
        QCOMPARE(relations()->focusWidget(), static_cast<QWidget *>(map())); // the keyboard starts on the matrix
        relations()->resize(1000, 420);
        relations()->close(); // hidden, not gone
        QVERIFY(!relations()->isVisible());
        ActivateForClick(form);
        Press(Qt::Key_M, Qt::ControlModifier);
        QVERIFY(relations()->isVisible());
        QCOMPARE(form->findChildren<RelationsWindow *>().size(), 1);
        QCOMPARE(relations()->size(), QSize(1000, 420));
        // Closing the main window takes it along, so the program can end.
        form->close();
        QVERIFY(!relations()->isVisible());
    }

    void tabReachesTheRelationsButtonBetweenSaveAndThePages()
    {
        ActivateForClick(form);
        ui().btn_load->setFocus();
        Press(Qt::Key_Tab);
        QCOMPARE(Focused(), static_cast<QWidget *>(ui().btn_save));
        Press(Qt::Key_Tab);
        QCOMPARE(Focused(), static_cast<QWidget *>(ui().btn_relations));
        Press(Qt::Key_Tab);
        QCOMPARE(Focused(), static_cast<QWidget *>(ui().pageControl->tabBar()));
        Press(Qt::Key_Backtab);
        Press(Qt::Key_Space);
        QVERIFY(relations() != nullptr);
        QTRY_VERIFY_WITH_TIMEOUT(relations()->isVisible(), Later);
    }

    void opensInsideTheScreenWithEveryControlOnIt()
    {
        QTest::mouseClick(ui().btn_relations, Qt::LeftButton);
        QVERIFY(QTest::qWaitForWindowExposed(relations(), Later));
        const QRect room = relations()->screen()->availableGeometry();
        QVERIFY2(room.contains(relations()->frameGeometry()),
                 qPrintable(QStringLiteral("%1 x %2").arg(relations()->width()).arg(relations()->height())));
        const auto &w = *relations()->ui;
        for (QWidget *control : std::initializer_list<QWidget *>{w.in_filter, w.dd_order, w.cb_asymmetry, w.btn_zoomOut,
                                                                 w.btn_zoomIn, w.btn_fit, w.btn_exportPng,
                                                                 w.btn_exportCsv, w.btn_importCsv, w.lbl_count}) {
            const QRect shown(control->mapToGlobal(QPoint(0, 0)), control->size());
            QVERIFY2(control->isVisible() && room.contains(shown), qPrintable(control->objectName()));
            QVERIFY2(control->width() >= control->minimumSizeHint().width(), qPrintable(control->objectName()));
        }
    }

    void ctrlQThereEndsTheProgramAsInTheMainWindow()
    {
        OpenRelations();
        QTest::mouseDClick(map()->viewport(), Qt::LeftButton, {}, Centre(0, 1));
        Type(QStringLiteral("0.75"));
        Press(Qt::Key_Return);
        QVERIFY(form->isWindowModified());
        QVERIFY(relations()->isActiveWindow());
        // Asked about the unsaved change; Cancel keeps both windows.
        prompts->saveChoices.push_back(SaveChoice::Cancel);
        Press(Qt::Key_Q, Qt::ControlModifier);
        QCOMPARE(prompts->saveQuestions, 1);
        QVERIFY(form->isVisible());
        QVERIFY(relations()->isVisible());
        // An edit still open is stored before the question.
        QTest::mouseDClick(map()->viewport(), Qt::LeftButton, {}, Centre(1, 0));
        Type(QStringLiteral("0.5"));
        prompts->saveChoices.push_back(SaveChoice::Cancel);
        Press(Qt::Key_Q, Qt::ControlModifier);
        QCOMPARE(prompts->saveQuestions, 2);
        QCOMPARE(GetEmpathy(1, 0), 0.5f);
        // Discard: the program ends, the relations window with it.
        prompts->saveChoices.push_back(SaveChoice::Discard);
        Press(Qt::Key_Q, Qt::ControlModifier);
        QCOMPARE(prompts->saveQuestions, 3);
        QVERIFY(!form->isVisible());
        QVERIFY(!relations()->isVisible());
    }

    void byRowFollowsTheGroupSelectedInTheMainWindow()
    {
        OpenRelations();
        QComboBox *order = relations()->ui->dd_order;
        ActivateForClick(form);
        PickGroup(ui().dd_group, QStringLiteral("B"));
        QCOMPARE(order->itemText(RelationsWindow::ByRow), QStringLiteral("By row of B"));
        ActivateForClick(relations());
        QTest::keyClick(order, Qt::Key_Down);
        QTest::keyClick(order, Qt::Key_Down);
        QCOMPARE(order->currentText(), QStringLiteral("By row of B"));
        QCOMPARE(map()->Groups(), (std::vector<std::uint32_t>{1, 0, 2})); // B, then A (0.3), C (0)
        // Another group picked in the main window: the order follows.
        ActivateForClick(form);
        PickGroup(ui().dd_group, QStringLiteral("C"));
        QCOMPARE(order->currentText(), QStringLiteral("By row of C"));
        QCOMPARE(map()->Groups(), (std::vector<std::uint32_t>{2, 0, 1}));
        // A click in the matrix selects its row's group there, and the matrix
        // stays as it is under the mouse.
        ActivateForClick(relations());
        QTest::mouseClick(map()->viewport(), Qt::LeftButton, {}, Centre(2, 1));
        QCOMPARE(ui().dd_group->currentText(), QStringLiteral("B"));
        QCOMPARE(map()->Groups(), (std::vector<std::uint32_t>{2, 0, 1}));
        QCOMPARE(order->currentText(), QStringLiteral("By row of C"));
        QCOMPARE(map()->CurrentRow(), 2);
    }

    void aClickSelectsTheRowsGroupInTheMainWindow()
    {
        OpenRelations();
        QTest::mouseClick(map()->viewport(), Qt::LeftButton, {}, Centre(2, 0));
        QCOMPARE(ui().dd_group->currentText(), QStringLiteral("C"));
        QTest::mouseClick(map()->viewport(), Qt::LeftButton, {}, Centre(1, 2));
        QCOMPARE(ui().dd_group->currentText(), QStringLiteral("B"));
    }

    void anEditInPlaceIsOneStepOfTheHistory_data()
    {
        QTest::addColumn<bool>("mirror");
        QTest::newRow("alone") << false;
        QTest::newRow("with the mirror") << true;
    }

    void anEditInPlaceIsOneStepOfTheHistory()
    {
        QFETCH(bool, mirror);
        if (mirror)
            QTest::mouseClick(ui().cb_syncronize, Qt::LeftButton);
        OpenRelations();
        QTest::mouseDClick(map()->viewport(), Qt::LeftButton, {}, Centre(0, 1)); // A towards B
        Type(QStringLiteral("0.75"));
        Press(Qt::Key_Return);
        QCOMPARE(Focused(), static_cast<QWidget *>(map())); // the keyboard stays on the matrix
        QCOMPARE(GetEmpathy(0, 1), 0.75f);
        QCOMPARE(GetEmpathy(1, 0), mirror ? 0.75f : 0.3f);
        QVERIFY(form->isWindowModified());
        QCOMPARE(Shown(0, 1), RateColour(0.75f));
        const QString step = mirror ? QStringLiteral("Undo set the empathy rates between A and B to 0.75")
                                    : QStringLiteral("Undo set the empathy rate of A towards B to 0.75");
        QVERIFY2(UndoTip().startsWith(step), qPrintable(UndoTip()));

        // Undone from the relations window itself: one step takes both back.
        QVERIFY(relations()->isActiveWindow());
        Press(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(Bits(GetEmpathy(0, 1)), Bits(-0.1f));
        QCOMPARE(Bits(GetEmpathy(1, 0)), Bits(0.3f));
        QVERIFY(!form->isWindowModified());
        QVERIFY(!ui().btn_undo->isEnabled());
        QCOMPARE(Shown(0, 1), RateColour(-0.1f));
        Press(Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(GetEmpathy(1, 0), mirror ? 0.75f : 0.3f);
        QCOMPARE(GetEmpathy(0, 1), 0.75f);
    }

    void followsEveryChangeMadeElsewhere()
    {
        OpenRelations();
        // An edit in the main window's grid: A towards C.
        ActivateForClick(form);
        PickGroup(ui().dd_group, QStringLiteral("A"));
        EditCell(ui().editor_single, 7, QStringLiteral("-0.5"));
        QCOMPARE(GetEmpathy(0, 2), -0.5f);
        QCOMPARE(Shown(0, 2), RateColour(-0.5f));
        // Undo in the main window.
        QTest::mouseClick(ui().btn_undo, Qt::LeftButton);
        QCOMPARE(Shown(0, 2), RateColour(1e-7f));
        // A Mass Edit of every rate.
        ShowPage(ui().pageControl, 1);
        EditCell(ui().editor_mass, 5, QStringLiteral("-2"));
        QTest::mouseClick(ui().btn_empathy_mult, Qt::LeftButton);
        QCOMPARE(Shown(1, 0), RateColour(-0.6f));
        // A group added, then another file loaded.
        QTest::mouseClick(ui().btn_add, Qt::LeftButton);
        QTest::keyClicks(Form2->ui->in_name, QStringLiteral("D"));
        QTest::mouseClick(Form2->ui->btn_ok, Qt::LeftButton);
        QCOMPARE(relations()->ui->lbl_count->text(), QStringLiteral("4 of 4 groups"));
        const QString other = dir.filePath(QStringLiteral("other.ini"));
        WriteAll(other, "[RepChangeEffects]\ngroup = X\nempathy_rate = Y, 1\n[RepChangeEffects]\ngroup = Y\n");
        prompts->saveChoices.push_back(SaveChoice::Discard);
        LoadThroughDialog(form, *prompts, other);
        QCOMPARE(relations()->ui->lbl_count->text(), QStringLiteral("2 of 2 groups"));
        QCOMPARE(map()->Groups(), (std::vector<std::uint32_t>{0, 1}));
        QCOMPARE(Shown(0, 1), RateColour(1.0f));
    }

    void aCsvImportIsOneStepAndABadOneChangesNothing()
    {
        OpenRelations();
        const QString csv = dir.filePath(QStringLiteral("balance.csv"));
        WriteAll(csv, "group,object_destruction,random_mission_success,random_mission_failure,"
                      "random_mission_abortion,A,B\r\nB,-0.25,,,,-0,\r\nC,,,,,0.5,2\r\n");
        prompts->files.push_back(csv);
        QTest::mouseClick(relations()->ui->btn_importCsv, Qt::LeftButton);
        QVERIFY2(prompts->errors.isEmpty(), qPrintable(prompts->errors.join(QLatin1Char('\n'))));
        QCOMPARE(GetObjectDestruction(1), -0.25f);
        QVERIFY(std::signbit(GetEmpathy(1, 0)));
        QCOMPARE(GetEmpathy(2, 1), 2.0f);
        QCOMPARE(Shown(2, 1), RateColour(2.0f));
        QVERIFY2(UndoTip().startsWith(QStringLiteral("Undo import balance.csv")), qPrintable(UndoTip()));
        QTest::mouseClick(ui().btn_undo, Qt::LeftButton);
        QCOMPARE(Bits(GetEmpathy(1, 0)), Bits(0.3f));
        QCOMPARE(GetEmpathy(2, 1), 0.0f);
        QCOMPARE(GetObjectDestruction(1), 0.0f);
        QVERIFY(!form->isWindowModified());

        // A name the table does not have: reported with line and column, nothing changes.
        WriteAll(csv, "group,object_destruction,random_mission_success,random_mission_failure,"
                      "random_mission_abortion,A\r\nB,1,,,,1\r\nQ,,,,,1\r\n");
        prompts->files.push_back(csv);
        QTest::mouseClick(relations()->ui->btn_importCsv, Qt::LeftButton);
        Settle();
        QCOMPARE(prompts->errors.size(), 1);
        QVERIFY2(prompts->errors[0].contains(QStringLiteral("line 3, column 1")), qPrintable(prompts->errors[0]));
        QCOMPARE(GetObjectDestruction(1), 0.0f);
        QVERIFY(!form->isWindowModified());
        QVERIFY(!ui().btn_undo->isEnabled()); // the failed import left no step
    }
};

QTEST_MAIN(RelationsInMainWindowTest)
#include "RelationsInMainWindowTest.moc"
