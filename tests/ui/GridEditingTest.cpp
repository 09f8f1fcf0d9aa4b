// The Single Edit grid and the group box under the keyboard and the mouse:
// every way of opening and ending a cell edit, Tab, errors while an edit ends,
// and what the grids show against what the table holds.

#include "FormMain.h"
#include "ui_FormMain.h"

#include "format/EmpathyFile.h"
#include "numbers/NumberText.h"
#include "TableSnapshot.h"
#include "TableText.h"
#include "WindowTestSupport.h"

#include <QCheckBox>
#include <QLabel>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTextDocument>

#include <cmath>
#include <memory>

using namespace varnoleth;

namespace {

// The tooltip on show, if any.
QLabel *VisibleTip()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->inherits("QTipLabel") && w->isVisible())
            return qobject_cast<QLabel *>(w);
    }
    return nullptr;
}

float Single(const char *text)
{
    float value = 0.0f;
    if (!TryTextToValue(text, value))
        qFatal("not a number: %s", text);
    return value;
}

} // namespace

class GridEditingTest : public WindowTest {
    Q_OBJECT

private:
    StringGrid *single() { return ui().editor_single; }

    void Load(const std::string &text)
    {
        const QString path = dir.filePath(QStringLiteral("empathy.ini"));
        WriteAll(path, text);
        LoadThroughDialog(form, *prompts, path);
    }

    // A, B, C. A's rows: 1 to 4 its events, 5 itself, 6 B (0.1234567, shown
    // rounded), 7 C. B rates A at 0.3 and C at -0.5.
    void LoadAbc()
    {
        Load("[RepChangeEffects]\ngroup = A\nevent = object_destruction, -1\nempathy_rate = B, 0.1234567\n"
             "empathy_rate = C, 0.25\n"
             "[RepChangeEffects]\ngroup = B\nevent = object_destruction, 2\nempathy_rate = A, 0.3\n"
             "empathy_rate = C, -0.5\n"
             "[RepChangeEffects]\ngroup = C\n");
        QCOMPARE(Column(single(), 1), (QStringList{"Change", "-1", "0", "0", "0", "<<SELF>>", "0.123457", "0.25"}));
    }

    void PickGroup(const QString &name) { ::PickGroup(ui().dd_group, name); }

    // Opens a cell editor on row 6 as a user can; typing opens it with the
    // first character typed.
    void OpenEditor(const QString &way, int row = 6)
    {
        if (way == QLatin1String("second click")) {
            ClickCell(single(), 1, row);
            ClickCell(single(), 1, row); // on the selected cell, slower than a double click
        } else if (way == QLatin1String("double click")) {
            DoubleClickCell(single(), 1, row);
        } else if (way == QLatin1String("F2")) {
            ClickCell(single(), 1, row);
            Press(Qt::Key_F2);
        } else if (way == QLatin1String("Tab into the grid")) {
            ClickCell(single(), 1, row);
            QTest::mouseClick(ui().dd_group->lineEdit(), Qt::LeftButton);
            for (int i = 0; i < 6; ++i) // Add Group, Delete Group, Rename Group, Labels…, the check box, the grid
                Press(Qt::Key_Tab);
            QCOMPARE(Focused(), single());
            Press(Qt::Key_F2);
        } else {
            QFAIL("no such way");
        }
        QTRY_VERIFY_WITH_TIMEOUT(single()->IsEditing(), Later);
    }

    // Ends an open edit as a user can.
    void EndEdit(const QString &way)
    {
        if (way == QLatin1String("Return"))
            Press(Qt::Key_Return);
        else if (way == QLatin1String("Escape"))
            Press(Qt::Key_Escape);
        else if (way == QLatin1String("Tab"))
            Press(Qt::Key_Tab);
        else if (way == QLatin1String("Down"))
            Press(Qt::Key_Down);
        else if (way == QLatin1String("click on another cell"))
            ClickCell(single(), 1, 7);
        else if (way == QLatin1String("click into the group box"))
            QTest::mouseClick(ui().dd_group->lineEdit(), Qt::LeftButton);
        else if (way == QLatin1String("click on a button")) {
            prompts->files.push_back(std::nullopt); // the save dialog, cancelled
            QTest::mouseClick(ui().btn_save, Qt::LeftButton);
        } else if (way == QLatin1String("closing the window")) {
            prompts->saveChoices.push_back(SaveChoice::Cancel);
            form->close();
        } else {
            QFAIL("no such way");
        }
        QTRY_VERIFY_WITH_TIMEOUT(!single()->IsEditing(), Later);
        Settle();
    }

private slots:
    // A number too long for its cell shows in the exponent form that fits,
    // not cut to read as another (3e38 as "3.0000000054…", which reads as
    // 3); the cell keeps its text, and its tooltip shows it whole.
    void aNumberTooLongForItsCellShowsInTheExponentFormThatFits_data()
    {
        QTest::addColumn<QString>("grid");
        QTest::addColumn<int>("row");
        QTest::newRow("an event value") << "single" << 1;
        QTest::newRow("a rate, negative") << "single" << 7;
        QTest::newRow("a change, in a narrower column") << "changes" << 2;
    }

    void aNumberTooLongForItsCellShowsInTheExponentFormThatFits()
    {
        QFETCH(QString, grid);
        QFETCH(int, row);
        LoadAbc();
        EditCell(single(), 1, QStringLiteral("3e38"));
        EditCell(single(), 7, QStringLiteral("-1.5e38"));
        EditCell(single(), 6, QStringLiteral("0.1"));
        PickGroup(QStringLiteral("B"));
        PickGroup(QStringLiteral("A")); // every cell written anew as stored
        StringGrid *shown = grid == QLatin1String("single") ? single() : ui().editor_changes;
        const QString text = shown->Cell(1, row);
        QVERIFY2(text.contains(QLatin1Char('E')), qPrintable(text)); // "3.00000000549776E38"
        const QFontMetrics metrics = shown->fontMetrics();
        QVERIFY(metrics.horizontalAdvance(text) > shown->ColWidth(1)); // cut, were it shown as it is
        const QString fitted = shown->ShownText(1, row);
        QVERIFY2(metrics.horizontalAdvance(fitted) < shown->ColWidth(1), qPrintable(fitted));
        // The same number in the file's exponent form: these values lie within
        // a few singles of a short decimal, which the room takes.
        QVERIFY2(fitted.contains(QLatin1Char('E')), qPrintable(fitted));
        const double ratio = double(Single(qPrintable(fitted))) / double(Single(qPrintable(text)));
        QVERIFY2(std::abs(ratio - 1.0) < 1e-7, qPrintable(fitted + QStringLiteral(" for ") + text));
        // The tooltip tells the text whole.
        QTextDocument tip;
        tip.setHtml(shown->model()->data(shown->IndexOf(1, row), Qt::ToolTipRole).toString());
        QCOMPARE(tip.toPlainText(), text);
        // A number that fits shows as it is, and so does any other text.
        QCOMPARE(single()->ShownText(1, 5), QStringLiteral("<<SELF>>"));
        QCOMPARE(single()->ShownText(1, 6), QStringLiteral("0.1"));
    }

    void anErrorWhileAnEditEndsIsReportedOnce_data()
    {
        QTest::addColumn<QString>("end");
        QTest::addColumn<bool>("endVarnoleth"); // the answer to the report
        for (const char *end : {"Return", "Down", "Tab", "click on another cell", "click into the group box",
                                "click on a button", "closing the window"})
            QTest::newRow(end) << QString::fromLatin1(end) << false;
        QTest::newRow("Return, then End Varnoleth") << QStringLiteral("Return") << true;
    }

    // The product 1e38 * 10 in the changes grid overflows a single while the
    // edit that made it ends. The report, a modal window, takes the focus from
    // the grid: it must come once, after the editor is closed.
    void anErrorWhileAnEditEndsIsReportedOnce()
    {
        QFETCH(QString, end);
        QFETCH(bool, endVarnoleth);
        LoadAbc();
        EditCell(single(), 1, QStringLiteral("1e38"));
        QVERIFY(prompts->errors.isEmpty()); // 1e38 * 0.25 still fits
        ClickCell(single(), 1, 6);
        Type(QStringLiteral("10"));
        prompts->endOnError = endVarnoleth;
        EndEdit(end);
        QTRY_COMPARE_WITH_TIMEOUT(prompts->errors.size(), 1, Later);
        if (endVarnoleth) { // the window closes, asking about the edit first (Cancel here)
            QTRY_COMPARE_WITH_TIMEOUT(prompts->saveQuestions, 1, Later);
            QVERIFY(form->isVisible());
        }
        RunQueued(); // whatever else is queued has run
        // The system's message, and which product of which groups.
        QCOMPARE(prompts->errors, QStringList{QStringLiteral("Floating point overflow: the change per destroyed object, "
                                                             "object_destruction times the rate of group \"A\" towards "
                                                             "group \"B\", leaves the range of a single")});
        QVERIFY(form->isVisible() && form->isEnabled());
        QVERIFY(!single()->IsEditing());
        QCOMPARE(GetEmpathy(0, 1), 10.0f); // stored before the refresh failed
        QCOMPARE(single()->Cell(1, 6), QStringLiteral("10"));
        QVERIFY(form->isWindowModified());
    }

    // A product beyond a single marks its own row of the changes grid; every
    // other row shows its own product, whichever group was shown before. The
    // report comes once, after the step that made the product overflow, and
    // names it; later edits, picks and loads mark the row without a report.
    void eachChangeShowsItsProductOrThatItOverflows()
    {
        // A's rows of the changes grid: A itself, B, C, D.
        const std::string file = "[RepChangeEffects]\ngroup = A\nevent = object_destruction, 1\n"
                                 "empathy_rate = B, 0.5\nempathy_rate = C, 0.25\nempathy_rate = D, -1\n"
                                 "[RepChangeEffects]\ngroup = B\nevent = object_destruction, 4\n"
                                 "empathy_rate = A, 1\nempathy_rate = C, 2\nempathy_rate = D, 3\n"
                                 "[RepChangeEffects]\ngroup = C\n[RepChangeEffects]\ngroup = D\n";
        Load(file);
        StringGrid *changes = ui().editor_changes;
        const QStringList marked = {"Change", ValueText(3e38f), "overflow", ValueText(7.5e37f), ValueText(-3e38f)};
        auto report = [](const char *towards) {
            return QStringLiteral("Floating point overflow: the change per destroyed object, object_destruction "
                                  "times the rate of group \"A\" towards group \"%1\", leaves the range of a single")
                .arg(QLatin1String(towards));
        };
        EditCell(single(), 1, QStringLiteral("3e38"));
        QVERIFY(prompts->errors.isEmpty()); // every product still fits
        EditCell(single(), 6, QStringLiteral("2")); // towards B: 6e38
        QTRY_COMPARE_WITH_TIMEOUT(prompts->errors, QStringList{report("B")}, Later);
        QCOMPARE(Column(changes, 1), marked);

        // Another group, then A again: A's own products, no report.
        PickGroup(QStringLiteral("B"));
        QCOMPARE(Column(changes, 1), (QStringList{"Change", "4", "4", "8", "12"}));
        PickGroup(QStringLiteral("A"));
        QCOMPARE(Column(changes, 1), marked);
        // Edits that make no product overflow anew report nothing.
        EditCell(single(), 2, QStringLiteral("5"));
        EditCell(single(), 8, QStringLiteral("-0.5"));
        EditCell(single(), 6, QStringLiteral("3")); // B's product overflowed already
        QCoreApplication::sendPostedEvents(); // a held report, a queued call, runs here
        QCOMPARE(prompts->errors.size(), 1);
        // One that does reports that one.
        EditCell(single(), 7, QStringLiteral("4")); // towards C: 1.2e39
        QTRY_COMPARE_WITH_TIMEOUT(prompts->errors.size(), 2, Later);
        QCOMPARE(prompts->errors.back(), report("C"));
        const QStringList twoMarked = {"Change", ValueText(3e38f), "overflow", "overflow", ValueText(-1.5e38f)};
        QCOMPARE(Column(changes, 1), twoMarked);

        // Saved and loaded anew: the marks, without a report.
        const QString saved = dir.filePath(QStringLiteral("overflowing.ini"));
        prompts->files.push_back(saved);
        QTest::mouseClick(ui().btn_save, Qt::LeftButton);
        QVERIFY(!form->isWindowModified());
        LoadThroughDialog(form, *prompts, saved);
        QCOMPARE(Column(changes, 1), twoMarked);
        // Two products a step takes beyond a single: one report names both.
        EditCell(single(), 1, QStringLiteral("1"));
        EditCell(single(), 1, QStringLiteral("3e38"));
        QTRY_COMPARE_WITH_TIMEOUT(prompts->errors.size(), 3, Later);
        QCOMPARE(prompts->errors.back(),
                 QStringLiteral("Floating point overflow: the changes per destroyed object, object_destruction times "
                                "the rates of group \"A\" towards group \"B\" and group \"C\", leave the range of a "
                                "single"));
    }

    void aNumberTypedOverSelectedValuesGoesToEach_data()
    {
        QTest::addColumn<bool>("mirror");
        QTest::newRow("A's own rates") << false;
        QTest::newRow("mirrored") << true;
    }

    // Value cells selected together (a click, Shift+click, Ctrl+click), a
    // number typed goes to each of them as one step that Undo takes back
    // whole, the mirror option applied to each rate; A's rate towards itself
    // takes nothing.
    void aNumberTypedOverSelectedValuesGoesToEach()
    {
        QFETCH(bool, mirror);
        LoadAbc();
        if (mirror)
            QTest::mouseClick(ui().cb_syncronize, Qt::LeftButton);
        const QByteArray before = TableSnapshot();
        ClickCell(single(), 1, 5); // A itself
        QTest::mouseClick(single()->viewport(), Qt::LeftButton, Qt::ShiftModifier, CellPoint(single(), 1, 7));
        QTest::mouseClick(single()->viewport(), Qt::LeftButton, Qt::ControlModifier, CellPoint(single(), 1, 2));
        QCOMPARE(single()->selectionModel()->selectedIndexes().size(), 4);
        Type(QStringLiteral("0.5"));
        QVERIFY(single()->IsEditing());
        Press(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(!single()->IsEditing(), Later);
        QCOMPARE(GetMissionSuccess(0), 0.5f);
        QCOMPARE(GetEmpathy(0, 1), 0.5f);
        QCOMPARE(GetEmpathy(0, 2), 0.5f);
        QCOMPARE(GetEmpathy(0, 0), 0.0f);          // towards itself: nothing
        QCOMPARE(GetObjectDestruction(0), -1.0f);  // not selected
        QCOMPARE(GetEmpathy(1, 0), mirror ? 0.5f : 0.3f);
        QCOMPARE(GetEmpathy(2, 0), mirror ? 0.5f : 0.0f);
        QCOMPARE(GetEmpathy(1, 2), -0.5f);
        QCOMPARE(Column(single(), 1), (QStringList{"Change", "-1", "0.5", "0", "0", "<<SELF>>", "0.5", "0.5"}));
        QCOMPARE(Column(ui().editor_changes, 1), (QStringList{"Change", "-1", "-0.5", "-0.5"}));
        QCOMPARE(form->Document().History().undoText(),
                 mirror ? QStringLiteral("set 3 values of A and the mirrored rates to 0.5")
                        : QStringLiteral("set 3 values of A to 0.5"));
        QCOMPARE(form->Document().History().count(), 1);
        QTest::mouseClick(ui().btn_undo, Qt::LeftButton);
        QCOMPARE(TableSnapshot(), before);

        // One cell selected: that cell alone, as ever.
        ClickCell(single(), 1, 6);
        Type(QStringLiteral("0.75"));
        Press(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(!single()->IsEditing(), Later);
        QCOMPARE(GetEmpathy(0, 1), 0.75f);
        QCOMPARE(GetEmpathy(0, 2), 0.25f);
        QCOMPARE(GetMissionSuccess(0), 0.0f);
    }

    void openingAndLeavingAnEditorStoresNothing_data()
    {
        QTest::addColumn<QString>("open");
        QTest::addColumn<QString>("end");
        for (const char *open : {"second click", "double click", "F2", "Tab into the grid"})
            for (const char *end : {"Return", "Escape", "Tab", "Down", "click on another cell",
                                    "click into the group box", "click on a button"})
                QTest::addRow("%s, %s", open, end) << QString::fromLatin1(open) << QString::fromLatin1(end);
    }

    // The cell shows 0.123457 for 0.1234567: storing its text again would
    // round the value and, with the mirror ticked, overwrite B's rate to A.
    void openingAndLeavingAnEditorStoresNothing()
    {
        QFETCH(QString, open);
        QFETCH(QString, end);
        LoadAbc();
        QTest::mouseClick(ui().cb_syncronize, Qt::LeftButton);
        QVERIFY(ui().cb_syncronize->isChecked());
        const std::string before = EmpathyText(Table());
        OpenEditor(open);
        EndEdit(end);
        QCOMPARE(GetEmpathy(0, 1), Single("0.1234567"));
        QCOMPARE(GetEmpathy(1, 0), 0.3f);
        QCOMPARE(EmpathyText(Table()), before);
        QCOMPARE(single()->Cell(1, 6), QStringLiteral("0.123457"));
        QVERIFY(!form->isWindowModified());
        QVERIFY(prompts->errors.isEmpty());
    }

    void anEditIsStoredWhateverOpenedIt_data()
    {
        QTest::addColumn<QString>("open");
        for (const char *open : {"typing", "typing at once after a second click", "second click", "double click",
                                 "F2", "Tab into the grid"})
            QTest::newRow(open) << QString::fromLatin1(open);
    }

    void anEditIsStoredWhateverOpenedIt()
    {
        QFETCH(QString, open);
        LoadAbc();
        if (open == QLatin1String("typing")) {
            ClickCell(single(), 1, 7);
        } else if (open == QLatin1String("typing at once after a second click")) {
            ClickCell(single(), 1, 7);
            ClickCell(single(), 1, 7); // no waiting for the editor that click would open
        } else {
            OpenEditor(open, 7);
            Press(Qt::Key_A, Qt::ControlModifier);
        }
        Type(QStringLiteral("-0.5"));
        EndEdit(QStringLiteral("Return"));
        QCOMPARE(GetEmpathy(0, 2), -0.5f);
        QCOMPARE(single()->Cell(1, 7), QStringLiteral("-0.5"));
        QCOMPARE(single()->currentIndex(), single()->IndexOf(1, 7));
        QVERIFY(form->isWindowModified());
        WaitPast(QApplication::doubleClickInterval()); // no editor opens late
        QVERIFY(!single()->IsEditing());
    }

    // A change the user made counts even when it comes back to the first text.
    void anEditBackToTheFirstTextStillCommits()
    {
        LoadAbc();
        QTest::mouseClick(ui().cb_syncronize, Qt::LeftButton);
        OpenEditor(QStringLiteral("F2"));
        Press(Qt::Key_End);
        Type(QStringLiteral("1"));
        Press(Qt::Key_Backspace);
        EndEdit(QStringLiteral("Return"));
        QCOMPARE(GetEmpathy(0, 1), Single("0.123457"));
        QCOMPARE(GetEmpathy(1, 0), Single("0.123457"));
        QVERIFY(form->isWindowModified());
    }

    void tabLeavesTheGridForTheNextControl_data()
    {
        QTest::addColumn<QString>("grid");
        QTest::addColumn<QString>("typed"); // typed into the cell before the key
        QTest::addColumn<bool>("back");
        QTest::addColumn<QString>("next");
        QTest::newRow("from a cell") << "editor_single" << "" << false << "editor_changes";
        QTest::newRow("back from a cell") << "editor_single" << "" << true << "cb_syncronize";
        QTest::newRow("from an editor") << "editor_single" << "0.5" << false << "editor_changes";
        QTest::newRow("back from an editor") << "editor_single" << "0.5" << true << "cb_syncronize";
        // The file's 0.1234567 is a finding: the list of findings under the pages comes next.
        QTest::newRow("from the changes grid") << "editor_changes" << "" << false << "findingsList";
        QTest::newRow("from the Mass Edit grid") << "editor_mass" << "" << false << "btn_objDest_set";
        QTest::newRow("from a Mass Edit editor") << "editor_mass" << "7" << false << "btn_objDest_set";
    }

    void tabLeavesTheGridForTheNextControl()
    {
        QFETCH(QString, grid);
        QFETCH(QString, typed);
        QFETCH(bool, back);
        QFETCH(QString, next);
        LoadAbc();
        auto *g = form->findChild<StringGrid *>(grid);
        QVERIFY(g);
        if (g == ui().editor_mass) {
            ShowPage(ui().pageControl, 1);
        }
        ClickCell(g, 1, 2);
        Type(typed);
        if (back)
            Press(Qt::Key_Backtab, Qt::ShiftModifier);
        else
            Press(Qt::Key_Tab);
        QVERIFY(Focused() != nullptr);
        QCOMPARE(Focused()->objectName(), next);
        QVERIFY(!g->IsEditing());
        QCOMPARE(g->currentIndex(), g->IndexOf(1, 2)); // Tab did not walk the cells
        if (!typed.isEmpty()) // and the edit was committed
            QCOMPARE(g->Cell(1, 2), typed);
        if (g == single())
            QCOMPARE(GetMissionSuccess(0), typed.isEmpty() ? 0.0f : 0.5f);
    }

    // With no cell ever clicked, Tab brings the keyboard to the first value.
    void theKeyboardAloneReachesTheFirstValue()
    {
        LoadAbc();
        QTest::mouseClick(ui().dd_group->lineEdit(), Qt::LeftButton);
        for (int i = 0; i < 6; ++i) // Add, Delete, Rename, Labels…, the check box, the grid
            Press(Qt::Key_Tab);
        QCOMPARE(Focused(), single());
        Type(QStringLiteral("5"));
        Press(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(!single()->IsEditing(), Later);
        QCOMPARE(GetObjectDestruction(0), 5.0f);
        QCOMPARE(single()->Cell(0, 0), QStringLiteral("Key"));
    }

    void aBadTextBringsBackWhatTheCellShowsNow_data()
    {
        QTest::addColumn<QString>("open");
        for (const char *open : {"typing", "second click", "double click", "F2", "Tab into the grid"})
            QTest::newRow(open) << QString::fromLatin1(open);
    }

    // Row 6 is remembered with A's rate to B; after picking B it shows B
    // itself, after picking C, C's rate to B.
    void aBadTextBringsBackWhatTheCellShowsNow()
    {
        QFETCH(QString, open);
        LoadAbc();
        ClickCell(single(), 1, 6);
        const std::string before = EmpathyText(Table());
        auto typeOver = [&](const QString &text) {
            if (open == QLatin1String("typing")) {
                ClickCell(single(), 1, 6);
                Type(text);
            } else {
                OpenEditor(open);
                Press(Qt::Key_A, Qt::ControlModifier);
                Type(text);
            }
            Press(Qt::Key_Return);
            QTRY_VERIFY_WITH_TIMEOUT(!single()->IsEditing(), Later);
            Settle();
        };
        PickGroup(QStringLiteral("B"));
        QCOMPARE(single()->Cell(1, 6), QStringLiteral("<<SELF>>"));
        typeOver(QStringLiteral("abc"));
        QCOMPARE(single()->Cell(1, 6), QStringLiteral("<<SELF>>"));
        typeOver(QStringLiteral("0.5"));
        QCOMPARE(single()->Cell(1, 6), QStringLiteral("<<SELF>>"));
        PickGroup(QStringLiteral("C"));
        QCOMPARE(single()->Cell(1, 6), QStringLiteral("0"));
        typeOver(QStringLiteral("abc"));
        QCOMPARE(single()->Cell(1, 6), QStringLiteral("0"));
        QCOMPARE(EmpathyText(Table()), before);
        QVERIFY(!form->isWindowModified());
    }

    void aCommittedCellShowsWhatIsStored_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        struct Case {
            const char *typed;
            const char *shown;
        };
        const Case cases[] = {{"1e-7", "0"},         {"0.1234567", "0.123457"}, {"+2.5E-2", "0.025"},
                              {" 0.5", "0.5"},       {"0.5 ", "0.5"},           {"-0", "0"},
                              {"100.05", "100.050003"}};
        for (const Case &c : cases) {
            QTest::addRow("event, %s", c.typed) << 3 << QString::fromLatin1(c.typed) << QString::fromLatin1(c.shown);
            QTest::addRow("rate, %s", c.typed) << 7 << QString::fromLatin1(c.typed) << QString::fromLatin1(c.shown);
        }
    }

    // After a commit the cell shows what the table holds, as a reload of the
    // grid would, not the text typed; so does the mirrored rate.
    void aCommittedCellShowsWhatIsStored()
    {
        QFETCH(int, row);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        LoadAbc();
        QTest::mouseClick(ui().cb_syncronize, Qt::LeftButton);
        EditCell(single(), row, typed);
        const float stored = row == 3 ? GetMissionFailure(0) : GetEmpathy(0, 2);
        QCOMPARE(stored, Single(typed.trimmed().toLatin1().constData()));
        QCOMPARE(single()->Cell(1, row), shown);
        QCOMPARE(single()->Cell(1, row), QString::fromStdString(ValueToText(stored)));
        QVERIFY(prompts->errors.isEmpty());
        // What a reload shows: the same, and the same for the mirrored rate.
        PickGroup(QStringLiteral("C"));
        if (row == 7)
            QCOMPARE(single()->Cell(1, 5), shown); // C's rate towards A
        PickGroup(QStringLiteral("A"));
        QCOMPARE(single()->Cell(1, row), shown);
    }

    void theGridsEditTheGroupTheyShow_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("backspace");
        QTest::addColumn<QString>("shown");
        QTest::newRow("a text no group begins with") << "zz" << false << "A";
        QTest::newRow("a picked name deleted") << "B" << true << "B";
    }

    // Typing into the group box without naming another group keeps the group
    // the grids show selected, and an edit changes that group.
    void theGridsEditTheGroupTheyShow()
    {
        QFETCH(QString, typed);
        QFETCH(bool, backspace);
        QFETCH(QString, shown);
        LoadAbc();
        TypeIntoGroupBox(ui().dd_group, typed);
        if (backspace)
            QTest::keyClick(ui().dd_group, Qt::Key_Backspace);
        const std::uint32_t g = shown == QLatin1String("A") ? 0 : 1;
        QCOMPARE(single()->Cell(1, 1), shown == QLatin1String("A") ? QStringLiteral("-1") : QStringLiteral("2"));
        EditCell(single(), 7, QStringLiteral("-9")); // the rate towards C
        QCOMPARE(single()->Cell(1, 7), QStringLiteral("-9"));
        QCOMPARE(GetEmpathy(g, 2), -9.0f);
        QVERIFY(form->isWindowModified());
        QCOMPARE(ui().dd_group->currentText(), shown); // the box names it again once left
    }

    // A name from a file that looks like HTML is shown as it is, in the cells
    // and in the tooltip that shows a cell's whole text.
    void fileTextShowsAsPlainText()
    {
        const QString name = QStringLiteral("<font size=40>x");
        Load("[RepChangeEffects]\ngroup = <font size=40>x\n[RepChangeEffects]\ngroup = B\n");
        QCOMPARE(ui().dd_group->itemText(0), name);
        for (StringGrid *grid : {single(), ui().editor_changes}) {
            const int row = grid == single() ? 5 : 1;
            QCOMPARE(grid->Cell(0, row), name);
            QTest::mouseMove(grid->viewport(), CellPoint(grid, 0, row));
            QTRY_VERIFY_WITH_TIMEOUT(VisibleTip() != nullptr, Later);
            QLabel *tip = VisibleTip();
            const QString tipText = tip->text();
            QTextDocument shownText;
            if (Qt::mightBeRichText(tipText))
                shownText.setHtml(tipText);
            else
                shownText.setPlainText(tipText);
            QCOMPARE(shownText.toPlainText(), name);
            QTest::mouseMove(ui().lbl_selected); // a control without a tooltip
            QTRY_VERIFY_WITH_TIMEOUT(!tip->isVisible(), Later);
        }
    }
};

QTEST_MAIN(GridEditingTest)
#include "GridEditingTest.moc"
