// Adding and deleting groups through the name dialog, and the Mass Edit page.

#include "FormAdditional.h"
#include "FormMain.h"
#include "ui_FormAdditional.h"
#include "ui_FormMain.h"

#include "FileStructure.h"
#include "ScriptedPrompts.h"
#include "WindowTestSupport.h"

#include <QTemporaryDir>

#include <cmath>
#include <memory>

using namespace varnoleth;

class GroupsAndMassEditTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<Windows> windows;
    ScriptedPrompts *prompts = nullptr;
    TForm1 *form = nullptr;
    TForm2 *nameDialog = nullptr;
    QTemporaryDir dir;

    Ui::FormMain &ui() { return *form->ui; }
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
        prompts->files.push_back(path);
        ui().btn_load->click();
    }

    void Select(int position)
    {
        ui().dd_group->SetListPosition(position);
        form->dd_groupChange();
    }

    // Puts a whole text into the name edit at once, as pasting does.
    void TypeName(const QString &text) { dialog().in_name->setText(text); }

private slots:
    void init()
    {
        windows = std::make_unique<Windows>();
        prompts = &windows->prompts;
        form = windows->form.get();
        nameDialog = windows->nameDialog.get();
        QVERIFY(QTest::qWaitForWindowExposed(form));
    }

    void cleanup() { windows.reset(); }

    void nameDialogDisablesTheMainWindowHoweverItCloses()
    {
        QCOMPARE(nameDialog->windowTitle(), QStringLiteral("Form2"));
        QCOMPARE(nameDialog->size(), QSize(248, 86));
        QVERIFY(nameDialog->isHidden());
        auto open = [this] {
            ui().btn_add->click();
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

        open();
        TypeName(QStringLiteral("kept"));
        dialog().btn_cancel->click();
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
        SetGroupName(2, ""); // C deleted: its name is free again
        ui().btn_add->click();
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
            {QStringLiteral("b"), QStringLiteral("b"), true, QStringLiteral("Create")},
            {QStringLiteral("C"), QStringLiteral("C"), true, QStringLiteral("Create")},
        };
        for (const Case &c : cases) {
            TypeName(c.typed);
            QCOMPARE(dialog().in_name->text(), c.shown);
            QCOMPARE(dialog().btn_ok->isEnabled(), c.ok);
            QCOMPARE(dialog().btn_ok->text(), c.caption);
        }
        TypeName(QStringLiteral("A"));
        dialog().in_name->clear(); // emptied after "Name Used": disabled, caption kept
        QVERIFY(!dialog().btn_ok->isEnabled());
        QCOMPARE(dialog().btn_ok->text(), QStringLiteral("Name Used"));
        dialog().in_name->setText(QStringLiteral("  pasted text\t"));
        QCOMPARE(dialog().in_name->text(), QStringLiteral("pasted_text"));

        // Key by key: a space typed at the end goes at once, one typed between words stays as "_".
        dialog().in_name->clear();
        QTest::keyClicks(dialog().in_name, QStringLiteral("my "));
        QCOMPARE(dialog().in_name->text(), QStringLiteral("my"));
        QTest::keyClicks(dialog().in_name, QStringLiteral("group"));
        dialog().in_name->setCursorPosition(2);
        QTest::keyClick(dialog().in_name, Qt::Key_Space);
        QCOMPARE(dialog().in_name->text(), QStringLiteral("my_group"));
    }

    void addingListsSelectsAndShowsTheNewGroup()
    {
        LoadAbc();
        ui().btn_add->click();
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
        QVERIFY(form->IsModified());
    }

    void addingBeforeAnyLoadMakesTheOnlyGroup()
    {
        ui().btn_add->click();
        TypeName(QStringLiteral("first"));
        dialog().btn_ok->click();
        QCOMPARE(ui().dd_group->count(), 1);
        QVERIFY(ui().btn_delete->isEnabled() && ui().page_mass->isEnabled());
        QCOMPARE(Column(single(), 1), (QStringList{"Change", "0", "0", "0", "0", "<<SELF>>"}));
    }

    void deletingAsksThenSelectsTheFirstListedGroup()
    {
        LoadAbc();
        Select(1);
        ui().btn_delete->click();
        QVERIFY(nameDialog->isVisible() && dialog().in_name->isHidden());
        QCOMPARE(dialog().lbl_new->text(), QStringLiteral("Do you really want to delete B?"));
        QCOMPARE(dialog().lbl_new->textFormat(), Qt::PlainText);
        QCOMPARE(dialog().btn_ok->text(), QStringLiteral("Delete"));
        dialog().btn_cancel->click();
        QCOMPARE(ui().dd_group->count(), 3);

        ui().btn_delete->click();
        dialog().btn_ok->click();
        QCOMPARE(GetGroupCount(), 3u); // the group keeps its entry, unnamed
        QCOMPARE(GetGroupName(1), std::string());
        QCOMPARE(ui().dd_group->count(), 2);
        QCOMPARE(ui().dd_group->currentText(), QStringLiteral("A")); // not the neighbour
        QCOMPARE(Column(single(), 0).mid(5), (QStringList{"A", "C"}));
        QVERIFY(form->IsModified());

        for (int i = 0; i < 2; ++i) {
            ui().btn_delete->click();
            dialog().btn_ok->click();
        }
        QCOMPARE(ui().dd_group->count(), 0);
        QCOMPARE(single()->RowCount(), 1);
        QCOMPARE(ui().editor_changes->RowCount(), 1);
        QVERIFY(!ui().btn_delete->isEnabled() && !ui().page_mass->isEnabled());
    }

    void massEditSetsAndMultipliesEveryValueOfAKind()
    {
        LoadAbc();
        SetGroupName(1, ""); // B deleted: still reached, like each rate towards itself
        form->dd_groupReload();
        Select(0);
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
            c.set->click();
            EditCell(mass(), c.row, QStringLiteral("-2"));
            c.mult->click();
            for (std::uint32_t g = 0; g < 3; ++g)
                QCOMPARE(c.get(g), -3.0f);
            QCOMPARE(single()->Cell(1, c.row), QStringLiteral("-3")); // the page shows it at once
        }
        EditCell(mass(), 5, QStringLiteral("2"));
        ui().btn_empathy_mult->click();
        QCOMPARE(GetEmpathy(0, 0), 1.0f);   // towards itself
        QCOMPARE(GetEmpathy(1, 0), 0.6f);   // of a deleted group
        QCOMPARE(GetEmpathy(0, 1), -0.2f);  // towards a deleted group
        QCOMPARE(single()->Cell(1, 6), QStringLiteral("0")); // C
        ui().btn_empathy_set->click();
        QCOMPARE(GetEmpathy(2, 1), 2.0f);
        QVERIFY(prompts->errors.isEmpty());
    }

    void multiplyingByTheStartingZeroGivesZerosShownWithoutSign()
    {
        LoadAbc();
        ui().btn_objDest_mult->click(); // every Value cell starts as "0"
        QVERIFY(std::signbit(GetObjectDestruction(0)));
        QCOMPARE(single()->Cell(1, 1), QStringLiteral("0"));
        SetGroupName(0, "A");
        const QString saved = dir.filePath(QStringLiteral("out.ini"));
        prompts->files.push_back(saved);
        ui().btn_save->click();
        GroupTable back;
        QVERIFY(LoadEmpathyFile(saved.toStdString(), back));
        QCOMPARE(back.GetEmpathy(0, 0), 0.0f); // nothing towards itself was written
    }

    void valueCellsKeepOnlyNumbers()
    {
        LoadAbc();
        EditCell(mass(), 1, QStringLiteral("1e3"));
        QCOMPARE(mass()->Cell(1, 1), QStringLiteral("1e3")); // as typed
        for (const QString &bad : {QStringLiteral("abc"), QStringLiteral("5 "), QStringLiteral("1e39")}) {
            EditCell(mass(), 1, bad);
            QCOMPARE(mass()->Cell(1, 1), QStringLiteral("1e3"));
        }
        EditCell(mass(), 1, QStringLiteral("abc"), Qt::Key_Down);
        QCOMPARE(mass()->Cell(1, 1), QStringLiteral("1e3"));
        QCOMPARE(form->SelectedRow, 2);
        QCOMPARE(Column(mass(), 0).first(), QStringLiteral("Key"));
    }

    void selectingAValueCellAndLeavingCommitsNothing()
    {
        LoadAbc();
        ui().pageControl->setCurrentWidget(ui().page_mass);
        QTest::mouseClick(mass()->viewport(), Qt::LeftButton, {}, mass()->visualRect(mass()->IndexOf(1, 3)).center());
        QCOMPARE(form->SelectedRow, 3);
        ui().btn_save->setFocus();
        QCOMPARE(mass()->Cell(1, 3), QStringLiteral("0"));
        QVERIFY(!form->IsModified());
    }

    void failingOperationsChangeNothing()
    {
        LoadAbc();
        SetMissionSuccess(0, 1.0f);
        SetMissionSuccess(2, 1e30f);
        const std::string before = EmpathyText(Table());

        EditCell(mass(), 2, QStringLiteral("1e10")); // overflows at C only, after A and B
        ui().btn_success_mult->click();
        mass()->SetCell(1, 5, QStringLiteral("abc")); // a text the check never let through
        ui().btn_empathy_set->click();
        EditCell(mass(), 1, QStringLiteral("1e38"));
        mass()->SetCell(1, 1, QStringLiteral("1e39"));
        ui().btn_objDest_set->click();

        QCOMPARE(prompts->errors, (QStringList{"Floating point overflow", "\"abc\" is an invalid float",
                                              "Floating point overflow"}));
        QCOMPARE(EmpathyText(Table()), before);
        QCOMPARE(GetMissionSuccess(0), 1.0f);
        QVERIFY(!form->IsModified());
    }
};

QTEST_MAIN(GroupsAndMassEditTest)
#include "GroupsAndMassEditTest.moc"
