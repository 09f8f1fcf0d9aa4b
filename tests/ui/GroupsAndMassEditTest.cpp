// Adding and deleting groups through the name dialog, and the Mass Edit page.

#include "FormAdditional.h"
#include "FormMain.h"
#include "ui_FormAdditional.h"
#include "ui_FormMain.h"

#include "FileStructure.h"
#include "NoticeLine.h"
#include "ScriptedPrompts.h"
#include "TableSnapshot.h"
#include "TableText.h"
#include "WindowTestSupport.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTabBar>
#include <QTemporaryDir>

#include <cmath>
#include <memory>

using namespace varnoleth;

class GroupsAndMassEditTest : public WindowTest {
    Q_OBJECT

private:
    Ui::FormAdditional &dialog() { return *nameDialog->ui; }
    StringGrid *single() { return ui().editor_single; }
    StringGrid *mass() { return ui().editor_mass; }

    // Loads A, B, C; A destroys at -1 and rates B at -0.1 and itself at 0.5.
    void LoadAbc()
    {
        const QString path = dir.filePath(QStringLiteral("empathy.ini"));
        WriteAll(path, "[RepChangeEffects]\ngroup = A\nevent = object_destruction, -1\nempathy_rate = B, -0.1\n"
                       "empathy_rate = A, 0.5\n"
                       "[RepChangeEffects]\ngroup = B\nevent = object_destruction, 2\nempathy_rate = A, 0.3\n"
                       "[RepChangeEffects]\ngroup = C\nevent = object_destruction, -3\n");
        LoadThroughDialog(form, *prompts, path);
    }

    void PickGroup(const QString &name) { ::PickGroup(ui().dd_group, name); }

    void Click(QAbstractButton *button) { QTest::mouseClick(button, Qt::LeftButton); }

    void ShowMassEdit() { ShowPage(ui().pageControl, 1); }

    // Replaces the whole name at once, as pasting over it does.
    void TypeName(const QString &text)
    {
        QGuiApplication::clipboard()->setText(text);
        QTest::keyClick(dialog().in_name, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(dialog().in_name, Qt::Key_V, Qt::ControlModifier);
    }

    // Deletes the group shown through the name dialog.
    void DeleteShownGroup()
    {
        Click(ui().btn_delete);
        QVERIFY(nameDialog->isVisible());
        Click(dialog().btn_ok);
        QVERIFY(nameDialog->isHidden());
        QVERIFY(QTest::qWaitForWindowActive(form, Later));
    }

private slots:
    void nameDialogDisablesTheMainWindowHoweverItCloses()
    {
        QCOMPARE(nameDialog->windowTitle(), QStringLiteral("Form2"));
        QCOMPARE(nameDialog->size(), QSize(248, 86));
        QVERIFY(nameDialog->isHidden());
        auto open = [this] {
            Click(ui().btn_add);
            QVERIFY(nameDialog->isVisible());
            QVERIFY(!form->isEnabled());
            QVERIFY(!dialog().btn_ok->isEnabled());
            QCOMPARE(dialog().btn_ok->text(), QStringLiteral("Create"));
            QCOMPARE(dialog().lbl_new->text(), QStringLiteral("New Group Name:"));
        };
        open();
        QTest::keyClick(dialog().in_name, Qt::Key_Return); // OK is disabled: nothing
        QVERIFY(nameDialog->isVisible());
        QTest::keyClick(nameDialog, Qt::Key_Escape);
        QVERIFY(nameDialog->isHidden());
        QVERIFY(form->isEnabled());
        QVERIFY(QTest::qWaitForWindowActive(form, Later)); // the keyboard is back in the main window

        open();
        TypeName(QStringLiteral("kept"));
        Click(dialog().btn_cancel);
        QVERIFY(nameDialog->isHidden() && form->isEnabled());
        open(); // the text typed before stays, OK disabled until it changes
        QCOMPARE(dialog().in_name->text(), QStringLiteral("kept"));
        nameDialog->close(); // the title bar's close
        QVERIFY(nameDialog->isHidden() && form->isEnabled());
        QCOMPARE(GetGroupCount(), 0u);
    }

    void typedNamesAreCleanedAndCheckedAgainstTheTable()
    {
        LoadAbc();
        PickGroup(QStringLiteral("C"));
        DeleteShownGroup(); // C's name is free again
        Click(ui().btn_add);
        struct Case {
            QString typed;
            QString shown;
            bool ok;
            QString caption;
        };
        const Case cases[] = {
            {QStringLiteral("my group"), QStringLiteral("my_group"), true, QStringLiteral("Create")},
            {QStringLiteral("name "), QStringLiteral("name"), true, QStringLiteral("Create")},
            {QStringLiteral("\u00C4gir-2"), QStringLiteral("_gir_2"), true, QStringLiteral("Create")},
            {QStringLiteral("\u65E5\u672C"), QStringLiteral("__"), true, QStringLiteral("Create")},
            {QStringLiteral("B"), QStringLiteral("B"), false, QStringLiteral("Name Used")},
            // A name that differs from a taken one only in case is taken too.
            {QStringLiteral("b"), QStringLiteral("b"), false, QStringLiteral("Name Used")},
            {QStringLiteral("a x"), QStringLiteral("a_x"), true, QStringLiteral("Create")},
            {QStringLiteral("C"), QStringLiteral("C"), true, QStringLiteral("Create")},
            {QStringLiteral("c"), QStringLiteral("c"), true, QStringLiteral("Create")},
        };
        for (const Case &c : cases) {
            TypeName(c.typed);
            QCOMPARE(dialog().in_name->text(), c.shown);
            QCOMPARE(dialog().btn_ok->isEnabled(), c.ok);
            QCOMPARE(dialog().btn_ok->text(), c.caption);
        }
        TypeName(QStringLiteral("A"));
        QTest::keyClick(dialog().in_name, Qt::Key_Backspace); // emptied after "Name Used": disabled, caption kept
        QVERIFY(!dialog().btn_ok->isEnabled());
        QCOMPARE(dialog().btn_ok->text(), QStringLiteral("Name Used"));
        TypeName(QStringLiteral("  pasted text\t"));
        QCOMPARE(dialog().in_name->text(), QStringLiteral("pasted_text"));

        // Key by key: a space typed at the end goes at once, one typed between words stays as "_".
        QTest::keyClick(dialog().in_name, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(dialog().in_name, Qt::Key_Delete);
        QTest::keyClicks(dialog().in_name, QStringLiteral("my "));
        QCOMPARE(dialog().in_name->text(), QStringLiteral("my"));
        QTest::keyClicks(dialog().in_name, QStringLiteral("group"));
        for (int i = 0; i < 5; ++i)
            QTest::keyClick(dialog().in_name, Qt::Key_Left);
        QTest::keyClick(dialog().in_name, Qt::Key_Space);
        QCOMPARE(dialog().in_name->text(), QStringLiteral("my_group"));
    }

    void addingListsSelectsAndShowsTheNewGroup()
    {
        LoadAbc();
        Click(ui().btn_add);
        TypeName(QStringLiteral("new grp"));
        QTest::keyClick(dialog().in_name, Qt::Key_Return); // OK is the default button
        QVERIFY(nameDialog->isHidden() && form->isEnabled());
        QCOMPARE(GetGroupCount(), 4u);
        QCOMPARE(GetGroupName(3), std::string("new_grp"));
        QCOMPARE(ui().dd_group->count(), 4);
        QCOMPARE(ui().dd_group->currentText(), QStringLiteral("new_grp"));
        QCOMPARE(Column(single(), 1), (QStringList{"Change", "0", "0", "0", "0", "0", "0", "0", "<<SELF>>"}));
        QCOMPARE(GetEmpathy(0, 3), 0.0f);
        QCOMPARE(GetEmpathy(1, 3), 0.0f);
        QCOMPARE(dialog().in_name->text(), QString());
        QVERIFY(form->isWindowModified());
    }

    void addingBeforeAnyLoadMakesTheOnlyGroup()
    {
        Click(ui().btn_add);
        TypeName(QStringLiteral("first"));
        Click(dialog().btn_ok);
        QCOMPARE(ui().dd_group->count(), 1);
        QVERIFY(ui().btn_delete->isEnabled() && ui().page_mass->isEnabled());
        QCOMPARE(Column(single(), 1), (QStringList{"Change", "0", "0", "0", "0", "<<SELF>>"}));
    }

    void deletingAsksThenSelectsTheFirstListedGroup()
    {
        LoadAbc();
        PickGroup(QStringLiteral("B"));
        Click(ui().btn_delete);
        QVERIFY(nameDialog->isVisible() && dialog().in_name->isHidden());
        QCOMPARE(dialog().lbl_new->text(), QStringLiteral("Do you really want to delete B?"));
        QCOMPARE(dialog().lbl_new->textFormat(), Qt::PlainText);
        QCOMPARE(dialog().btn_ok->text(), QStringLiteral("Delete"));
        Click(dialog().btn_cancel);
        QCOMPARE(ui().dd_group->count(), 3);

        DeleteShownGroup();
        QCOMPARE(GetGroupCount(), 3u); // the group keeps its entry, unnamed
        QCOMPARE(GetGroupName(1), std::string());
        QCOMPARE(ui().dd_group->count(), 2);
        QCOMPARE(ui().dd_group->currentText(), QStringLiteral("A")); // not the neighbour
        QCOMPARE(Column(single(), 0).mid(5), (QStringList{"A", "C"}));
        QVERIFY(form->isWindowModified());

        for (int i = 0; i < 2; ++i)
            DeleteShownGroup();
        QCOMPARE(ui().dd_group->count(), 0);
        QCOMPARE(single()->RowCount(), 1);
        QCOMPARE(ui().editor_changes->RowCount(), 1);
        QVERIFY(!ui().btn_delete->isEnabled() && !ui().page_mass->isEnabled());
    }

    void massEditSetsAndMultipliesEveryValueOfAKind()
    {
        LoadAbc();
        PickGroup(QStringLiteral("B"));
        DeleteShownGroup(); // B deleted: still reached, like each rate towards itself
        ShowMassEdit();
        struct Case {
            int row;
            QPushButton *set;
            QPushButton *mult;
            float (*get)(std::uint32_t);
        };
        const Case cases[] = {{1, ui().btn_objDest_set, ui().btn_objDest_mult, &GetObjectDestruction},
                              {2, ui().btn_success_set, ui().btn_success_mult, &GetMissionSuccess},
                              {3, ui().btn_failure_set, ui().btn_failure_mult, &GetMissionFailure},
                              {4, ui().btn_abort_set, ui().btn_abort_mult, &GetMissionAbortion}};
        for (const Case &c : cases) {
            EditCell(mass(), c.row, QStringLiteral(" 1.5")); // a blank in front is a number
            QCOMPARE(mass()->Cell(1, c.row), QStringLiteral(" 1.5"));
            Click(c.set);
            EditCell(mass(), c.row, QStringLiteral("-2"));
            Click(c.mult);
            for (std::uint32_t g = 0; g < 3; ++g)
                QCOMPARE(c.get(g), -3.0f);
            QCOMPARE(single()->Cell(1, c.row), QStringLiteral("-3")); // the page shows it at once
        }
        EditCell(mass(), 5, QStringLiteral("2"));
        Click(ui().btn_empathy_mult);
        QCOMPARE(GetEmpathy(0, 0), 1.0f);   // towards itself
        QCOMPARE(GetEmpathy(1, 0), 0.6f);   // of a deleted group
        QCOMPARE(GetEmpathy(0, 1), -0.2f);  // towards a deleted group
        QCOMPARE(single()->Cell(1, 6), QStringLiteral("0")); // C
        Click(ui().btn_empathy_set);
        QCOMPARE(GetEmpathy(2, 1), 2.0f);
        QVERIFY(prompts->errors.isEmpty());
    }

    void multiplyingByTheStartingZeroGivesZerosShownWithoutSign()
    {
        LoadAbc();
        ShowMassEdit();
        Click(ui().btn_objDest_mult); // every Value cell starts as "0"
        QVERIFY(std::signbit(GetObjectDestruction(0)));
        QCOMPARE(single()->Cell(1, 1), QStringLiteral("0"));
        const QString saved = dir.filePath(QStringLiteral("out.ini"));
        prompts->files.push_back(saved);
        Click(ui().btn_save);
        GroupTable back;
        QVERIFY(LoadEmpathyFile(saved.toStdString(), back));
        QCOMPARE(back.GetEmpathy(0, 0), 0.0f); // nothing towards itself was written
    }

    // Numbers typed for one file are no numbers for the next: a load sets
    // every Value back to 0, and a button then does what it does at start.
    void aLoadSetsEveryMassEditValueBackTo0()
    {
        LoadAbc();
        ShowMassEdit();
        EditCell(mass(), 1, QStringLiteral("5"));
        EditCell(mass(), 5, QStringLiteral("2"));
        QCOMPARE(Column(mass(), 1).mid(1), (QStringList{"5", "0", "0", "0", "2"}));
        LoadAbc(); // no change made: no question
        QCOMPARE(Column(mass(), 1).mid(1), (QStringList{"0", "0", "0", "0", "0"}));
        ShowMassEdit();
        Click(ui().btn_empathy_mult);
        QCOMPARE(GetEmpathy(0, 1), -0.0f);
        QCOMPARE(document->History().undoText(), QStringLiteral("multiply all empathy rates by 0"));
    }

    void valueCellsKeepOnlyNumbers()
    {
        LoadAbc();
        ShowMassEdit();
        EditCell(mass(), 1, QStringLiteral("1e3"));
        QCOMPARE(mass()->Cell(1, 1), QStringLiteral("1e3")); // as typed
        for (const QString &bad : {QStringLiteral("abc"), QStringLiteral("5,"), QStringLiteral("1e39")}) {
            EditCell(mass(), 1, bad);
            QCOMPARE(mass()->Cell(1, 1), QStringLiteral("1e3"));
        }
        EditCell(mass(), 1, QStringLiteral("abc"), Qt::Key_Down);
        QCOMPARE(mass()->Cell(1, 1), QStringLiteral("1e3"));
        QCOMPARE(mass()->currentIndex(), mass()->IndexOf(1, 2)); // row 2 is remembered now:
        Type(QStringLiteral("x"));                               // a bad text there brings back its own
        Press(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(!mass()->IsEditing(), Later);
        QCOMPARE(mass()->Cell(1, 2), QStringLiteral("0"));
        QCOMPARE(Column(mass(), 0).first(), QStringLiteral("Key"));
    }

    void aRefusedNumberIsToldAtOnceWithoutABox_data()
    {
        QTest::addColumn<QString>("grid");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("told");
        const QString generic = QStringLiteral(" is no number (the decimal separator is the full stop: -0.5, 2.5E-2)");
        struct Case {
            const char *typed;
            QString told;
        };
        const Case cases[] = {
            {"1,5", QStringLiteral("\"1,5\" is no number: write 1.5")},
            {"-0,05", QStringLiteral("\"-0,05\" is no number: write -0.05")},
            {"abc", QStringLiteral("\"abc\"") + generic},
            {"1 000", QStringLiteral("\"1 000\"") + generic},
            {"1e39", QStringLiteral("\"1e39\" is beyond the range of a single-precision number")},
        };
        for (const char *grid : {"editor_single", "editor_mass"}) {
            for (const Case &c : cases)
                QTest::addRow("%s, %s", grid, c.typed) << QString::fromLatin1(grid) << QString::fromLatin1(c.typed)
                                                       << c.told;
        }
    }

    // A refused number is put back and told at once under its grid, with no
    // box and the keyboard where it was: the next number typed is taken, and
    // the notice goes. Blanks around a number do not refuse it.
    void aRefusedNumberIsToldAtOnceWithoutABox()
    {
        QFETCH(QString, grid);
        QFETCH(QString, typed);
        QFETCH(QString, told);
        LoadAbc();
        auto *g = form->findChild<StringGrid *>(grid);
        const bool isMass = g == mass();
        if (isMass)
            ShowMassEdit();
        auto *notice = form->findChild<NoticeLine *>(isMass ? QStringLiteral("notice_mass") : QStringLiteral("notice_single"));
        QVERIFY(notice);
        QVERIFY(!notice->isVisible());
        const QString before = g->Cell(1, 1);
        EditCell(g, 1, typed);
        QCOMPARE(g->Cell(1, 1), before);
        QVERIFY(notice->isVisible());
        QCOMPARE(notice->Text(), told);
        QVERIFY(!notice->geometry().intersects(g->geometry())); // under the grid, covering none of it
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
        QVERIFY(prompts->errors.isEmpty());
        QCOMPARE(Focused(), g);
        QCOMPARE(g->currentIndex(), g->IndexOf(1, 1));

        // Typing on at once goes into the same cell; blanks around do not count.
        Type(QStringLiteral(" 0.5 "));
        Press(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(!g->IsEditing(), Later);
        QVERIFY(!notice->isVisible());
        if (isMass) {
            Click(ui().btn_objDest_set);
            QVERIFY(prompts->errors.isEmpty());
        }
        for (std::uint32_t i = 0; i < (isMass ? 3u : 1u); ++i)
            QCOMPARE(GetObjectDestruction(i), 0.5f);
        QCOMPARE(form->Document().History().undoText(), isMass ? QStringLiteral("set all object_destruction values to 0.5")
                                                    : QStringLiteral("set object_destruction of A to 0.5"));
    }

    void aRefusedNumberRunsNoButton_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("button");
        for (const char *typed : {"1e40", "abc", "1,5"}) {
            for (const char *button : {"btn_empathy_set", "btn_empathy_mult", "btn_objDest_set"})
                QTest::addRow("%s, %s", typed, button) << QString::fromLatin1(typed) << QString::fromLatin1(button);
        }
    }

    // A number typed into a Value cell and refused runs no button, its own
    // row's or another's, when the button is clicked before Return: nothing
    // changes, no step is made, the refusal is told and the cell stays in
    // edit with the text as typed, for the user to put right.
    void aRefusedNumberRunsNoButton()
    {
        QFETCH(QString, typed);
        QFETCH(QString, button);
        LoadAbc();
        ShowMassEdit();
        const QByteArray before = TableSnapshot();
        auto *notice = form->findChild<NoticeLine *>(QStringLiteral("notice_mass"));
        auto *clicked = form->findChild<QAbstractButton *>(button);
        QVERIFY(notice && clicked);
        ClickCell(mass(), 1, 5);
        Type(typed);
        QVERIFY(mass()->IsEditing());
        Click(clicked);
        Settle();
        QCOMPARE(TableSnapshot(), before);
        QVERIFY(!ui().btn_undo->isEnabled());
        QVERIFY(notice->isVisible());
        QVERIFY2(notice->Text().startsWith(QLatin1Char('"') + typed + QLatin1Char('"')), qPrintable(notice->Text()));
        QVERIFY(mass()->IsEditing());
        auto *editor = qobject_cast<QLineEdit *>(mass()->Editor());
        QVERIFY(editor);
        QCOMPARE(editor->text(), typed);
        QCOMPARE(Focused(), editor);
        QVERIFY(prompts->errors.isEmpty());

        // Put right, the same click runs with the number.
        Press(Qt::Key_A, Qt::ControlModifier);
        Type(QStringLiteral("0.5"));
        Click(clicked);
        QVERIFY(!mass()->IsEditing());
        QVERIFY(!notice->isVisible());
        QVERIFY(ui().btn_undo->isEnabled());
        QVERIFY(TableSnapshot() != before);
    }

    // Remembered cells of the two grids do not mix: after a Value cell was
    // selected, a bad text typed into a Single Edit cell brings back that
    // cell's own text, and the other way round.
    void eachGridPutsBackItsOwnCellsText()
    {
        LoadAbc();
        ShowMassEdit();
        EditCell(mass(), 1, QStringLiteral("1e3"));
        ClickCell(mass(), 1, 2);
        ShowPage(ui().pageControl, 0);
        EditCell(single(), 6, QStringLiteral("abc")); // A's rate to B
        QCOMPARE(single()->Cell(1, 6), QStringLiteral("-0.1"));
        ShowMassEdit();
        ClickCell(mass(), 1, 2); // the current cell of this grid: no new selection
        Type(QStringLiteral("abc"));
        Press(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(!mass()->IsEditing(), Later);
        QCOMPARE(mass()->Cell(1, 2), QStringLiteral("0"));
        QCOMPARE(mass()->Cell(1, 1), QStringLiteral("1e3"));
        QCOMPARE(GetEmpathy(0, 1), -0.1f);
        QVERIFY(!form->isWindowModified());
    }

    // A deletion that shows a group whose change per destroyed object lies
    // beyond a single (the first group's 1e38 * 10): the row says so, nothing
    // is reported (the deletion did not make it), and the deletion is kept.
    void aDeletionShowingAnOverflowingChangeKeepsTheDeletion()
    {
        const QString path = dir.filePath(QStringLiteral("empathy.ini"));
        WriteAll(path, "[RepChangeEffects]\ngroup = A\nevent = object_destruction, 1e38\nempathy_rate = C, 10\n"
                       "[RepChangeEffects]\ngroup = B\n[RepChangeEffects]\ngroup = C\n");
        LoadThroughDialog(form, *prompts, path);
        QCOMPARE(Column(ui().editor_changes, 1), (QStringList{"Change", ValueText(1e38f), "0", "overflow"}));
        PickGroup(QStringLiteral("B"));
        DeleteShownGroup();
        QVERIFY(nameDialog->isHidden());
        QCOMPARE(GetGroupName(1), std::string());
        QVERIFY(form->isEnabled() && form->isWindowModified());
        QCOMPARE(ui().dd_group->currentText(), QStringLiteral("A"));
        QCOMPARE(Column(ui().editor_changes, 1), (QStringList{"Change", ValueText(1e38f), "overflow"}));
        RunQueued(); // a held report, a queued call, runs here
        QVERIFY(prompts->errors.isEmpty());
        form->close(); // the deletion is not lost: closing asks
        QCOMPARE(prompts->saveQuestions, 1);
        QVERIFY(form->isVisible());
    }

    // An added group joins the list and the grids at their end and a deleted
    // one leaves them, without a rebuild; undone and redone too, down to an
    // empty list and back: each time the window shows what a rebuild shows.
    void theListFollowsAddedAndDeletedGroupsAsARebuildShowsIt()
    {
        LoadAbc();
        auto shown = [this] {
            QStringList all;
            for (int i = 0; i < ui().dd_group->count(); ++i)
                all << ui().dd_group->itemText(i);
            all << QStringLiteral("|") << ui().dd_group->currentText() << QStringLiteral("|");
            for (StringGrid *grid : {single(), ui().editor_changes})
                all << Column(grid, 0) << Column(grid, 1);
            all << QString::number(ui().btn_delete->isEnabled()) << QString::number(ui().page_mass->isEnabled());
            return all;
        };
        auto asRebuilt = [&](const char *after) {
            const QStringList now = shown();
            form->dd_groupReload();
            ui().dd_group->SetListPosition(ui().dd_group->findText(now[now.indexOf(QStringLiteral("|")) + 1]));
            form->dd_groupChange();
            QVERIFY2(shown() == now, after);
        };
        auto add = [&](const QString &name) {
            Click(ui().btn_add);
            TypeName(name);
            Click(dialog().btn_ok);
            QVERIFY(QTest::qWaitForWindowActive(form, Later));
        };
        add(QStringLiteral("D"));
        asRebuilt("D added");
        PickGroup(QStringLiteral("B"));
        DeleteShownGroup();
        asRebuilt("B deleted");
        form->btn_undoClick();
        asRebuilt("the deletion undone");
        form->btn_undoClick();
        asRebuilt("the addition undone");
        form->btn_redoClick();
        asRebuilt("the addition redone");
        form->btn_redoClick();
        asRebuilt("the deletion redone");
        for (const char *name : {"D", "C", "A"}) {
            PickGroup(QString::fromLatin1(name));
            DeleteShownGroup();
            asRebuilt(name);
        }
        QCOMPARE(ui().dd_group->count(), 0);
        add(QStringLiteral("E"));
        asRebuilt("E added to an empty list");
        QCOMPARE(Column(single(), 0).size(), 6); // the header, the four events, E
        QVERIFY(prompts->errors.isEmpty());
    }

    void addingStartsWithTheFocusInTheName_data()
    {
        QTest::addColumn<bool>("deleteFirst");
        QTest::newRow("after Delete, Cancel") << true;
        QTest::newRow("after Add, Cancel") << false;
    }

    // Keys go where the user's keyboard goes: to the dialog's focus widget.
    void addingStartsWithTheFocusInTheName()
    {
        QFETCH(bool, deleteFirst);
        LoadAbc();
        if (deleteFirst) {
            Click(ui().btn_delete);
        } else {
            Click(ui().btn_add);
            TypeName(QStringLiteral("x"));
        }
        QVERIFY(QTest::qWaitForWindowActive(nameDialog, Later));
        Click(dialog().btn_cancel);
        RunQueued(); // the user's next click comes once the dialog has gone
        Click(ui().btn_add);
        QVERIFY(QTest::qWaitForWindowActive(nameDialog, Later));
        QCOMPARE(Focused(), dialog().in_name);
        Press(Qt::Key_A, Qt::ControlModifier);
        Type(QStringLiteral("typed"));
        Press(Qt::Key_Return);
        QVERIFY(nameDialog->isHidden());
        QCOMPARE(ui().dd_group->currentText(), QStringLiteral("typed"));
        QCOMPARE(GetGroupName(3), std::string("typed"));
    }

    void failingOperationsChangeNothing()
    {
        LoadAbc();
        SetMissionSuccess(0, 1.0f);
        SetMissionSuccess(2, 1e30f);
        const std::string before = EmpathyText(Table());

        ShowMassEdit();
        EditCell(mass(), 2, QStringLiteral("1e10")); // overflows at C only, after A and B
        Click(ui().btn_success_mult);
        mass()->SetCell(1, 5, QStringLiteral("abc")); // a text the check never let through
        Click(ui().btn_empathy_set);
        EditCell(mass(), 1, QStringLiteral("1e38"));
        mass()->SetCell(1, 1, QStringLiteral("1e39"));
        Click(ui().btn_objDest_set);

        // The system's messages, with the kind, the number and where.
        QCOMPARE(prompts->errors,
                 (QStringList{"Floating point overflow: multiplying the random_mission_success values by 1e10 leaves "
                              "the range of a single at group \"C\"",
                              "\"abc\" is an invalid float",
                              "Floating point overflow: setting the object_destruction values to 1e39 leaves the range "
                              "of a single"}));
        QCOMPARE(EmpathyText(Table()), before);
        QCOMPARE(GetMissionSuccess(0), 1.0f);
        QVERIFY(!form->isWindowModified());
    }
};

QTEST_MAIN(GroupsAndMassEditTest)
#include "GroupsAndMassEditTest.moc"
