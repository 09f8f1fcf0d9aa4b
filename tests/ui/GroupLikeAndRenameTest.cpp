// A new group made like another through the name dialog's "Copy from:", and
// a group renamed with "Rename Group" or F2 in the group box.

#include "FormAdditional.h"
#include "FormMain.h"
#include "ui_FormAdditional.h"
#include "ui_FormMain.h"

#include "CompletingComboBox.h"
#include "EmpathyDocument.h"
#include "NoticeLine.h"
#include "ScriptedPrompts.h"
#include "TableSnapshot.h"
#include "WindowTestSupport.h"

#include <QClipboard>
#include <QGuiApplication>

using namespace varnoleth;

namespace {

// A: events -1 2 0 0.25, rates B -0.1, C 0.75 and itself 0.5 (held, never
// written); B: 2 -0.5 3 0, rates A 0.3, C -0.9; C: -3, rates A 0.6, B 0.2.
const std::string Abc = "[RepChangeEffects]\ngroup = A\nevent = object_destruction, -1\n"
                        "event = random_mission_success, 2\nevent = random_mission_abortion, 0.25\n"
                        "empathy_rate = B, -0.1\nempathy_rate = C, 0.75\nempathy_rate = A, 0.5\n"
                        "[RepChangeEffects]\ngroup = B\nevent = object_destruction, 2\n"
                        "event = random_mission_success, -0.5\nevent = random_mission_failure, 3\n"
                        "empathy_rate = A, 0.3\nempathy_rate = C, -0.9\n"
                        "[RepChangeEffects]\ngroup = C\nevent = object_destruction, -3\n"
                        "empathy_rate = A, 0.6\nempathy_rate = B, 0.2\n";

// The same table with D added like B, edited by hand: B's values, B's rates
// towards A and C, A's and C's rates towards B as theirs towards D, and 0
// between B and D.
const std::string AbcWithD = "[RepChangeEffects]\ngroup = A\nevent = object_destruction, -1\n"
                             "event = random_mission_success, 2\nevent = random_mission_abortion, 0.25\n"
                             "empathy_rate = B, -0.1\nempathy_rate = C, 0.75\nempathy_rate = A, 0.5\n"
                             "empathy_rate = D, -0.1\n"
                             "[RepChangeEffects]\ngroup = B\nevent = object_destruction, 2\n"
                             "event = random_mission_success, -0.5\nevent = random_mission_failure, 3\n"
                             "empathy_rate = A, 0.3\nempathy_rate = C, -0.9\n"
                             "[RepChangeEffects]\ngroup = C\nevent = object_destruction, -3\n"
                             "empathy_rate = A, 0.6\nempathy_rate = B, 0.2\nempathy_rate = D, 0.2\n"
                             "[RepChangeEffects]\ngroup = D\nevent = object_destruction, 2\n"
                             "event = random_mission_success, -0.5\nevent = random_mission_failure, 3\n"
                             "empathy_rate = A, 0.3\nempathy_rate = C, -0.9\n";

} // namespace

class GroupLikeAndRenameTest : public WindowTest {
    Q_OBJECT

private:
    Ui::FormAdditional &dialog() { return *nameDialog->ui; }

    void LoadAbc()
    {
        const QString path = dir.filePath(QStringLiteral("empathy.ini"));
        WriteAll(path, Abc);
        LoadThroughDialog(form, *prompts, path);
    }

    // Replaces the whole name at once, as pasting over it does.
    void TypeName(const QString &text)
    {
        QGuiApplication::clipboard()->setText(text);
        QTest::keyClick(dialog().in_name, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(dialog().in_name, Qt::Key_V, Qt::ControlModifier);
    }

    // F2 with the keyboard in the group box.
    void PressF2InGroupBox()
    {
        ActivateForClick(ui().dd_group);
        QTest::mouseClick(ui().dd_group->lineEdit(), Qt::LeftButton);
        QTest::keyClick(ui().dd_group, Qt::Key_F2);
    }

private slots:
    void aGroupAddedLikeAnotherIsTheTableEditedByHandAndUndoneBitForBit()
    {
        LoadAbc();
        PickGroup(ui().dd_group, QStringLiteral("C"));
        const QByteArray before = TableSnapshot();

        QTest::mouseClick(ui().btn_add, Qt::LeftButton);
        QVERIFY(nameDialog->isVisible());
        QVERIFY(dialog().dd_like->isVisible());
        QCOMPARE(dialog().lbl_like->text(), QStringLiteral("Copy from:"));
        QCOMPARE(dialog().dd_like->currentText(), QStringLiteral("(none)")); // adds as before unless chosen
        QStringList offered;
        for (int i = 0; i < dialog().dd_like->count(); ++i)
            offered << dialog().dd_like->itemText(i);
        QCOMPARE(offered, (QStringList{"(none)", "A", "B", "C"}));
        QVERIFY(QTest::qWaitForWindowActive(nameDialog, Later));
        TypeName(QStringLiteral("D"));
        // Typing a name into the box finds it, as in the group box.
        QTest::keyClick(dialog().in_name, Qt::Key_Tab);
        QCOMPARE(Focused(), static_cast<QWidget *>(dialog().dd_like));
        QTest::keyClick(dialog().dd_like, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(dialog().dd_like, QStringLiteral("b"));
        QCOMPARE(dialog().dd_like->currentText(), QStringLiteral("B"));
        QTest::keyClick(dialog().dd_like, Qt::Key_Return);
        QVERIFY(nameDialog->isHidden());

        const QString byHand = dir.filePath(QStringLiteral("by-hand.ini"));
        WriteAll(byHand, AbcWithD);
        const GroupTable expected = EmpathyDocument::ReadOther(byHand);
        QCOMPARE(TableSnapshot(), TableSnapshot(expected));
        // The window shows D with B's values; D's rate towards B is 0.
        QCOMPARE(ui().dd_group->currentText(), QStringLiteral("D"));
        QCOMPARE(Column(ui().editor_single, 1),
                 (QStringList{"Change", "2", "-0.5", "3", "0", "0.3", "0", "-0.9", "<<SELF>>"}));

        // One step, undone bit for bit and redone alike.
        QTest::mouseClick(ui().btn_undo, Qt::LeftButton);
        QCOMPARE(TableSnapshot(), before);
        QCOMPARE(ui().dd_group->count(), 3);
        QTest::mouseClick(ui().btn_redo, Qt::LeftButton);
        QCOMPARE(TableSnapshot(), TableSnapshot(expected));
    }

    void copyFromNoneAddsZerosAndTheChoiceStartsAtNoneEachTime()
    {
        LoadAbc();
        QTest::mouseClick(ui().btn_add, Qt::LeftButton);
        TypeName(QStringLiteral("E"));
        QTest::keyClick(dialog().in_name, Qt::Key_Return);
        QCOMPARE(GetGroupCount(), 4u);
        QCOMPARE(GetObjectDestruction(3), 0.0f);
        QCOMPARE(GetEmpathy(3, 1), 0.0f);
        QCOMPARE(GetEmpathy(0, 3), 0.0f);
        // The next dialog offers the new group too, and starts at "(none)" again.
        QTest::mouseClick(ui().btn_add, Qt::LeftButton);
        QCOMPARE(dialog().dd_like->count(), 5);
        QCOMPARE(dialog().dd_like->currentText(), QStringLiteral("(none)"));
        QTest::keyClick(nameDialog, Qt::Key_Escape);
    }

    void renameThroughF2RefusesTakenAndEmptyNamesAndUndoes()
    {
        LoadAbc();
        PickGroup(ui().dd_group, QStringLiteral("B"));
        const QByteArray before = TableSnapshot();
        PressF2InGroupBox();
        QVERIFY(nameDialog->isVisible());
        QVERIFY(!form->isEnabled());
        QVERIFY(dialog().dd_like->isHidden());
        QCOMPARE(dialog().lbl_new->text(), QStringLiteral("New Name:"));
        QCOMPARE(dialog().in_name->text(), QStringLiteral("B")); // the old name, selected
        QCOMPARE(dialog().in_name->selectedText(), QStringLiteral("B"));
        QVERIFY(!dialog().btn_ok->isEnabled());

        struct Case {
            QString typed;
            QString shown;
            bool ok;
            QString caption;
        };
        const Case cases[] = {
            {QStringLiteral("A"), QStringLiteral("A"), false, QStringLiteral("Name Used")},
            {QStringLiteral("B"), QStringLiteral("B"), false, QStringLiteral("Name Used")}, // its own
            {QStringLiteral("  C "), QStringLiteral("C"), false, QStringLiteral("Name Used")}, // cleans to a taken one
            {QStringLiteral("a"), QStringLiteral("a"), false, QStringLiteral("Name Used")}, // A's in another case
            {QStringLiteral("b"), QStringLiteral("b"), true, QStringLiteral("Rename")},     // its own: a change of case
            {QStringLiteral("vn navy"), QStringLiteral("vn_navy"), true, QStringLiteral("Rename")},
            {QStringLiteral(" \t"), QString(), false, QStringLiteral("Rename")}, // empty: the caption stays
        };
        for (const Case &c : cases) {
            TypeName(c.typed);
            QCOMPARE(dialog().in_name->text(), c.shown);
            QCOMPARE(dialog().btn_ok->isEnabled(), c.ok);
            QCOMPARE(dialog().btn_ok->text(), c.caption);
        }
        QTest::keyClick(dialog().in_name, Qt::Key_Return); // refused: nothing happens
        QVERIFY(nameDialog->isVisible());
        TypeName(QStringLiteral("vn navy"));
        QTest::keyClick(dialog().in_name, Qt::Key_Return);
        QVERIFY(nameDialog->isHidden() && form->isEnabled());

        // Same index, so every rate towards it follows it.
        QCOMPARE(GetGroupName(1), std::string("vn_navy"));
        QCOMPARE(GetEmpathy(0, 1), -0.1f);
        QCOMPARE(GetEmpathy(2, 1), 0.2f);
        QCOMPARE(ui().dd_group->currentText(), QStringLiteral("vn_navy"));
        QCOMPARE(Column(ui().editor_single, 0).mid(5), (QStringList{"A", "vn_navy", "C"}));
        QCOMPARE(Column(ui().editor_changes, 0).mid(1), (QStringList{"A", "vn_navy", "C"}));
        QVERIFY(form->isWindowModified());

        QTest::mouseClick(ui().btn_undo, Qt::LeftButton);
        QCOMPARE(TableSnapshot(), before);
        QCOMPARE(ui().dd_group->itemText(1), QStringLiteral("B"));
        QVERIFY(!form->isWindowModified());
    }

    void renameButtonIsBesideDeleteAndCancelKeepsEverything()
    {
        QVERIFY(!ui().btn_rename->isEnabled()); // nothing to rename yet
        LoadAbc();
        QVERIFY(ui().btn_rename->isEnabled());
        const QByteArray before = TableSnapshot();
        QTest::mouseClick(ui().btn_rename, Qt::LeftButton);
        QCOMPARE(dialog().in_name->text(), QStringLiteral("A"));
        TypeName(QStringLiteral("Z"));
        QTest::keyClick(nameDialog, Qt::Key_Escape);
        QVERIFY(nameDialog->isHidden() && form->isEnabled());
        QCOMPARE(TableSnapshot(), before);
        QVERIFY(!document->History().canUndo());
        // A name typed for a new group and cancelled is still there after a rename was asked.
        QTest::mouseClick(ui().btn_add, Qt::LeftButton);
        TypeName(QStringLiteral("kept"));
        QTest::keyClick(nameDialog, Qt::Key_Escape);
        QTest::mouseClick(ui().btn_rename, Qt::LeftButton);
        QTest::keyClick(nameDialog, Qt::Key_Escape);
        QTest::mouseClick(ui().btn_add, Qt::LeftButton);
        QCOMPARE(dialog().in_name->text(), QStringLiteral("kept"));
        QTest::keyClick(nameDialog, Qt::Key_Escape);
    }
};

QTEST_MAIN(GroupLikeAndRenameTest)
#include "GroupLikeAndRenameTest.moc"
