// Undo and redo of every change the window makes to the table, driven by keys
// and clicks; the unsaved mark, the buttons and the history's memory budget.

#include "FormAdditional.h"
#include "FormMain.h"
#include "ui_FormAdditional.h"
#include "ui_FormMain.h"

#include "format/EmpathyFile.h"
#include "table/TableCsv.h"
#include "ScriptedPrompts.h"
#include "TableSnapshot.h"
#include "WindowTestSupport.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QLocale>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextDocument>

#include <cstring>
#include <functional>
#include <stdexcept>
#include <memory>

using namespace varnoleth;

namespace {

// What a tooltip shows (tooltips are rich text when they look like it).
QString ShownTip(const QWidget *widget)
{
    QTextDocument shown;
    shown.setHtml(widget->toolTip());
    return shown.toPlainText();
}

// A change of another window, no TableCommand: renames a group.
class Rename : public QUndoCommand {
public:
    Rename(std::uint32_t group, std::string name, bool fails = false)
        : QUndoCommand(QStringLiteral("rename")), group_(group), name_(std::move(name)), fails_(fails)
    {
    }
    void redo() override
    {
        if (fails_)
            throw std::runtime_error("no such name");
        Swap();
    }
    void undo() override { Swap(); }

private:
    void Swap()
    {
        std::string old = GetGroupName(group_);
        SetGroupName(group_, name_);
        name_ = std::move(old);
    }
    std::uint32_t group_;
    std::string name_;
    bool fails_;
};

} // namespace

class UndoTest : public WindowTest {
    Q_OBJECT

private:
    StringGrid *single() { return ui().editor_single; }
    StringGrid *mass() { return ui().editor_mass; }
    void Click(QAbstractButton *button) { QTest::mouseClick(button, Qt::LeftButton); }
    void PickGroup(const QString &name) { ::PickGroup(ui().dd_group, name); }
    QString Selected() { return ui().dd_group->currentText(); }

    // A: object_destruction 0.1234567 (more than six decimals), rates towards
    // B -0.1 and C 1e-7; B: object_destruction -0 (a signed zero); C.
    void LoadAbc()
    {
        const QString path = dir.filePath(QStringLiteral("mymod.ini"));
        WriteAll(path, "[RepChangeEffects]\ngroup = A\nevent = object_destruction, 0.1234567\n"
                       "empathy_rate = B, -0.1\nempathy_rate = C, 0.0000001\n"
                       "[RepChangeEffects]\ngroup = B\nevent = object_destruction, -0\nempathy_rate = A, 0.3\n"
                       "[RepChangeEffects]\ngroup = C\nevent = object_destruction, -3\n");
        LoadThroughDialog(form, *prompts, path);
        QCOMPARE(ui().dd_group->count(), 3);
    }

    // The keys go to whichever widget has the focus, as a user's do.
    void CtrlZ() { Press(Qt::Key_Z, Qt::ControlModifier); }
    void CtrlY() { Press(Qt::Key_Y, Qt::ControlModifier); }

    void MultiplyAllRates(const QString &factor)
    {
        ShowPage(ui().pageControl, 1);
        EditCell(mass(), 5, factor);
        Click(ui().btn_empathy_mult);
    }

private slots:
    // Each kind of change is one step: undone, the table is bit for bit as
    // before it and the group it changed is selected; redone, as after it.
    void everyKindOfChangeIsOneStepUndoneBitForBit()
    {
        LoadAbc();
        struct Step {
            const char *what;
            std::function<void()> input;
            QString selectedAfterUndo;
        };
        const Step steps[] = {
            {"event value", [&] { PickGroup(QStringLiteral("B")); EditCell(single(), 1, QStringLiteral("5")); },
             QStringLiteral("B")},
            // The rate and its mirror: one step.
            {"mirrored rate",
             [&] {
                 Click(ui().cb_syncronize);
                 PickGroup(QStringLiteral("A"));
                 EditCell(single(), 6, QStringLiteral("0.5")); // A towards B, and B towards A
                 QCOMPARE(GetEmpathy(1, 0), 0.5f);
             },
             QStringLiteral("A")},
            {"added group",
             [&] {
                 Click(ui().btn_add);
                 QTest::keyClicks(nameDialog->ui->in_name, QStringLiteral("D"));
                 Click(nameDialog->ui->btn_ok);
                 QVERIFY(QTest::qWaitForWindowActive(form, Later));
                 QCOMPARE(Selected(), QStringLiteral("D"));
             },
             QStringLiteral("A")}, // the group shown before
            {"deleted group",
             [&] {
                 PickGroup(QStringLiteral("B"));
                 Click(ui().btn_delete);
                 Click(nameDialog->ui->btn_ok);
                 QVERIFY(QTest::qWaitForWindowActive(form, Later));
                 QCOMPARE(ui().dd_group->count(), 3);
             },
             QStringLiteral("B")},
            {"mass edit",
             [&] {
                 MultiplyAllRates(QStringLiteral("2"));
                 QCOMPARE(GetEmpathy(0, 2), 2e-7f);
                 ShowPage(ui().pageControl, 0);
                 PickGroup(QStringLiteral("C")); // the selection a Mass Edit's undo keeps
             },
             QStringLiteral("C")},
        };
        constexpr int count = static_cast<int>(std::size(steps));
        QByteArray states[count + 1] = {TableSnapshot()};
        for (int i = 0; i < count; ++i) {
            steps[i].input();
            states[i + 1] = TableSnapshot();
            QVERIFY2(states[i + 1] != states[i], steps[i].what);
        }
        // The keys go to a grid: the group box would take them for its text.
        ClickCell(ui().editor_changes, 1, 1);
        for (int i = count - 1; i >= 0; --i) {
            CtrlZ();
            QVERIFY2(TableSnapshot() == states[i], steps[i].what);
            QCOMPARE(Selected(), steps[i].selectedAfterUndo);
        }
        QVERIFY(std::signbit(GetObjectDestruction(1)));
        QVERIFY(!ui().btn_undo->isEnabled());
        for (int i = 0; i < count; ++i) {
            CtrlY();
            QVERIFY2(TableSnapshot() == states[i + 1], steps[i].what);
        }
        QVERIFY(!ui().btn_redo->isEnabled());
        // The grids show the table as it stands: the deleted B is not listed,
        // A's rate towards C is doubled.
        PickGroup(QStringLiteral("A"));
        QCOMPARE(Column(single(), 0).mid(5), (QStringList{QStringLiteral("A"), QStringLiteral("C"), QStringLiteral("D")}));
        QCOMPARE(single()->Cell(1, 6), QStringLiteral("0"));
        QVERIFY(prompts->errors.isEmpty());
    }

    // Undoing back to what was loaded or saved clears the mark; redo sets it.
    void undoAndRedoLeaveOneCellCurrentAndSelected_data()
    {
        QTest::addColumn<bool>("byKeys"); // Ctrl+Z in the grid, or the buttons
        QTest::newRow("keys") << true;
        QTest::newRow("buttons") << false;
    }

    // After each undo and redo exactly one cell is selected, the current one,
    // the cell the step changed, and typing goes into it.
    void undoAndRedoLeaveOneCellCurrentAndSelected()
    {
        QFETCH(bool, byKeys);
        LoadAbc();
        // Four edits in four cells, two of them after picking B.
        EditCell(single(), 1, QStringLiteral("1"));
        EditCell(single(), 7, QStringLiteral("2")); // A towards C
        PickGroup(QStringLiteral("B"));
        EditCell(single(), 2, QStringLiteral("3"));
        EditCell(single(), 5, QStringLiteral("4")); // B towards A
        const struct {
            const char *group;
            int row;
        } undone[] = {{"B", 5}, {"B", 2}, {"A", 7}, {"A", 1}};
        auto checkOneCell = [&](const char *group, int row) {
            QCOMPARE(Selected(), QString::fromLatin1(group));
            QCOMPARE(single()->currentIndex(), single()->IndexOf(1, row));
            QCOMPARE(single()->selectionModel()->selectedIndexes(), QModelIndexList{single()->IndexOf(1, row)});
        };
        for (const auto &step : undone) {
            if (byKeys) {
                ClickCell(single(), 1, 3); // the keyboard in the grid, on another cell
                CtrlZ();
            } else {
                Click(ui().btn_undo);
            }
            checkOneCell(step.group, step.row);
        }
        for (int i = 3; i >= 0; --i) {
            if (byKeys) {
                ClickCell(single(), 1, 3);
                CtrlY();
            } else {
                Click(ui().btn_redo);
            }
            checkOneCell(undone[i].group, undone[i].row);
        }
        // Typing goes into that cell: B's rate towards A.
        single()->setFocus();
        Type(QStringLiteral("-0.75"));
        Press(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(!single()->IsEditing(), Later);
        QCOMPARE(GetEmpathy(1, 0), -0.75f);
        QCOMPARE(single()->selectionModel()->selectedIndexes().size(), 1);
    }

    void unsavedMarkFollowsTheHistory()
    {
        LoadAbc();
        QVERIFY(!form->isWindowModified());
        EditCell(single(), 1, QStringLiteral("7"));
        QVERIFY(form->isWindowModified());
        Click(ui().btn_undo);
        QVERIFY(!form->isWindowModified());
        Click(ui().btn_redo);
        QVERIFY(form->isWindowModified());
        prompts->files.push_back(dir.filePath(QStringLiteral("saved.ini")));
        Click(ui().btn_save);
        QVERIFY(!form->isWindowModified());
        Click(ui().btn_undo); // before what the file now holds
        QVERIFY(form->isWindowModified());
        Click(ui().btn_redo);
        QVERIFY(!form->isWindowModified());
        // A new step after undoing past the saved state leaves no way back to it.
        Click(ui().btn_undo);
        EditCell(single(), 2, QStringLiteral("8"));
        Click(ui().btn_undo);
        QVERIFY(form->isWindowModified());
    }

    // The buttons are enabled only when there is something to do, and name it.
    void buttonsNameTheStepAndItsKeys()
    {
        QVERIFY(!ui().btn_undo->isEnabled() && !ui().btn_redo->isEnabled());
        LoadAbc();
        QVERIFY(!ui().btn_undo->isEnabled());
        MultiplyAllRates(QStringLiteral("2"));
        QVERIFY(ui().btn_undo->isEnabled() && !ui().btn_redo->isEnabled());
        QVERIFY2(ShownTip(ui().btn_undo).startsWith(QStringLiteral("Undo multiply all empathy rates by 2 (Ctrl+Z")),
                 qPrintable(ShownTip(ui().btn_undo)));
        Click(ui().btn_undo);
        QVERIFY(!ui().btn_undo->isEnabled() && ui().btn_redo->isEnabled());
        QVERIFY(ShownTip(ui().btn_redo).startsWith(QStringLiteral("Redo multiply all empathy rates by 2 (")));
        QVERIFY(ShownTip(ui().btn_redo).contains(QStringLiteral("Ctrl+Y")));

        // A name from the file is shown as it is.
        ShowPage(ui().pageControl, 0);
        Click(ui().btn_add);
        QTest::keyClicks(nameDialog->ui->in_name, QStringLiteral("b_x"));
        Click(nameDialog->ui->btn_ok);
        QVERIFY(QTest::qWaitForWindowActive(form, Later));
        QVERIFY(ShownTip(ui().btn_undo).startsWith(QStringLiteral("Undo add group b_x (")));
        QVERIFY(!ui().btn_redo->isEnabled()); // the new step replaced the undone one
    }

    // A load and the emptying on close start a history of their own; every
    // change of the table is announced.
    void loadAndCloseClearTheHistory()
    {
        // Every change of the table is told: a load or the emptying as a
        // reset, a step done, undone or redone as a change.
        QSignalSpy reset(document, &EmpathyDocument::Reset);
        QSignalSpy stepped(document, &EmpathyDocument::Changed);
        auto changed = [&] { return reset.size() + stepped.size(); };
        LoadAbc();
        QCOMPARE(changed(), 1);
        EditCell(single(), 1, QStringLiteral("7"));
        QCOMPARE(changed(), 2);
        CtrlZ();
        CtrlY();
        QCOMPARE(changed(), 4);
        prompts->saveChoices = {SaveChoice::Discard};
        LoadAbc();
        QCOMPARE(changed(), 5);
        QVERIFY(!ui().btn_undo->isEnabled());
        CtrlZ();
        QCOMPARE(GetObjectDestruction(0), 0.1234567f); // as loaded, nothing undone
        EditCell(single(), 1, QStringLiteral("7"));
        prompts->saveChoices = {SaveChoice::Discard};
        QVERIFY(form->close());
        QCOMPARE(changed(), 7);
        QCOMPARE(GetGroupCount(), 0u);
        QVERIFY(!ui().btn_undo->isEnabled() && !form->isWindowModified());
    }

    // While a cell editor is open, Ctrl+Z belongs to its text.
    void anOpenEditorKeepsItsOwnUndo()
    {
        LoadAbc();
        EditCell(single(), 1, QStringLiteral("7")); // one step in the history
        ClickCell(single(), 1, 2);
        Type(QStringLiteral("12"));
        QVERIFY(single()->IsEditing());
        CtrlZ();
        QVERIFY(single()->IsEditing());
        QCOMPARE(GetObjectDestruction(0), 7.0f); // the table's step is not undone
        QVERIFY(ui().btn_undo->isEnabled());
        Press(Qt::Key_Escape);
        CtrlZ(); // the editor is closed: now the table's
        QCOMPARE(GetObjectDestruction(0), 0.1234567f);
        Press(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier); // the platform's other redo key
        QCOMPARE(GetObjectDestruction(0), 7.0f);

        // So does the name dialog's text field, a window of its own.
        Click(ui().btn_add);
        QVERIFY(QTest::qWaitForWindowActive(nameDialog, Later));
        Type(QStringLiteral("xy"));
        CtrlZ();
        QCOMPARE(nameDialog->ui->in_name->text(), QString());
        QCOMPARE(GetObjectDestruction(0), 7.0f);
        Click(nameDialog->ui->btn_cancel);
    }

    void historyKeysUndoTheTableWhereverTheKeyboardIs_data()
    {
        QTest::addColumn<QString>("where");
        QTest::newRow("the group box, after Return") << QStringLiteral("group box");
        QTest::newRow("the relations window's filter") << QStringLiteral("filter");
    }

    // Outside a cell editor the undo and redo keys take back and redo the
    // table's steps, also in the group box and the relations filter.
    void historyKeysUndoTheTableWhereverTheKeyboardIs()
    {
        QFETCH(QString, where);
        LoadAbc();
        EditCell(single(), 1, QStringLiteral("7"));
        QWidget *field = nullptr;
        QString typed;
        if (where == QLatin1String("group box")) {
            TypeIntoGroupBox(ui().dd_group, QStringLiteral("B"));
            Press(Qt::Key_Return);
            QCOMPARE(Selected(), QStringLiteral("B"));
            field = ui().dd_group->lineEdit();
            typed = QStringLiteral("B");
        } else {
            Click(ui().btn_relations);
            auto *filter = form->findChild<QLineEdit *>(QStringLiteral("in_filter"));
            QVERIFY(filter);
            QVERIFY(QTest::qWaitForWindowExposed(filter->window(), Later));
            ActivateForClick(filter);
            QTest::mouseClick(filter, Qt::LeftButton);
            Type(QStringLiteral("a"));
            field = filter;
            typed = QStringLiteral("a");
        }
        auto text = [&] { return qobject_cast<QLineEdit *>(field)->text(); };
        QCOMPARE(text(), typed);
        CtrlZ();
        QCOMPARE(GetObjectDestruction(0), 0.1234567f);
        QVERIFY(!ui().btn_undo->isEnabled());
        CtrlY();
        QCOMPARE(GetObjectDestruction(0), 7.0f);
        CtrlZ();
        Press(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(GetObjectDestruction(0), 7.0f);
        // The filter keeps its text; the box shows the group the step changed.
        QCOMPARE(text(), where == QLatin1String("group box") ? QStringLiteral("A") : typed);
        QVERIFY(prompts->errors.isEmpty());
    }

    void afterUndoAndRedoTheFirstCellTheStepChangedIsTheOneCurrent_data()
    {
        QTest::addColumn<QString>("step");
        QTest::addColumn<QString>("group"); // shown after the undo and the redo
        QTest::addColumn<int>("row");       // its cell current there
        QTest::newRow("their rates of a row taken") << QStringLiteral("take") << QStringLiteral("A") << 6; // towards B
        QTest::newRow("every rate multiplied") << QStringLiteral("mass") << QStringLiteral("C") << 5; // C towards A
        QTest::newRow("an event value") << QStringLiteral("event") << QStringLiteral("B") << 2;
    }

    // After an undo or a redo exactly one cell is current and selected, the
    // first the step changed (for a step of every group, in the group shown),
    // and none of the changes grid, where a cell clicked before the undo
    // would read as the one changed.
    void afterUndoAndRedoTheFirstCellTheStepChangedIsTheOneCurrent()
    {
        QFETCH(QString, step);
        QFETCH(QString, group);
        QFETCH(int, row);
        LoadAbc();
        if (step == QLatin1String("take")) {
            // A's rates towards B and C, as "Take Theirs" of a row takes them.
            document->TakeTheirs(std::make_shared<TablePatch>(TablePatch::OfRates({0}, {1, 2}, {0.7f, 0.9f})),
                                 QStringLiteral("take their rates of A"));
        } else if (step == QLatin1String("mass")) {
            MultiplyAllRates(QStringLiteral("2"));
            ShowPage(ui().pageControl, 0);
        } else {
            PickGroup(QStringLiteral("B"));
            EditCell(single(), 2, QStringLiteral("5"));
        }
        PickGroup(QStringLiteral("C"));
        StringGrid *changes = ui().editor_changes;
        auto check = [&] {
            QCOMPARE(Selected(), group);
            QCOMPARE(single()->currentIndex(), single()->IndexOf(1, row));
            QCOMPARE(single()->selectionModel()->selectedIndexes(), QModelIndexList{single()->IndexOf(1, row)});
            QVERIFY(!changes->currentIndex().isValid());
            QVERIFY(changes->selectionModel()->selectedIndexes().isEmpty());
        };
        ClickCell(changes, 1, 2);
        CtrlZ();
        check();
        ClickCell(changes, 1, 3);
        CtrlY();
        check();
    }

    // The oldest steps go once the history holds more than its budget; the
    // newest always stays, and the loaded state is then out of reach.
    void theBudgetDropsTheOldestSteps()
    {
        LoadAbc();
        const QByteArray loaded = TableSnapshot();
        MultiplyAllRates(QStringLiteral("2"));
        const QByteArray doubled = TableSnapshot();
        const std::size_t step = document->History().bytes();
        QVERIFY(step > 0);
        document->SetHistoryBudget(step * 5 / 2); // two such steps fit, three do not
        MultiplyAllRates(QStringLiteral("3"));
        MultiplyAllRates(QStringLiteral("5"));
        QCOMPARE(document->History().count(), 2);
        QVERIFY(document->History().bytes() <= document->History().byteBudget());
        Click(ui().btn_undo);
        Click(ui().btn_undo);
        QCOMPARE(TableSnapshot(), doubled);
        QVERIFY(!ui().btn_undo->isEnabled());
        QVERIFY(form->isWindowModified());
        QVERIFY(TableSnapshot() != loaded);

        // A budget smaller than one step keeps the newest.
        Click(ui().btn_redo);
        document->SetHistoryBudget(1);
        QCOMPARE(document->History().count(), 2); // the step to redo stays too
        Click(ui().btn_undo);
        QCOMPARE(TableSnapshot(), doubled);
        QVERIFY(!ui().btn_undo->isEnabled());
        Click(ui().btn_redo);
        Click(ui().btn_redo);
        QCOMPARE(GetEmpathy(0, 1), -0.1f * 2 * 3 * 5);
        QVERIFY(prompts->errors.isEmpty());
    }

    // Once the budget dropped the oldest steps, the Undo button's tooltip
    // says how far back undo reaches, which a user counts on otherwise.
    void theUndoTipSaysHowFarBackUndoReaches()
    {
        LoadAbc();
        // The tooltip as read, its lines (long ones broken at blanks) joined.
        auto tip = [this] {
            QTextDocument shown;
            shown.setHtml(ui().btn_undo->toolTip());
            return shown.toPlainText().replace(QLatin1Char('\n'), QLatin1Char(' '));
        };
        const QString reaches = QStringLiteral("Undo reaches back");
        MultiplyAllRates(QStringLiteral("2"));
        QVERIFY(!tip().contains(reaches)); // nothing dropped
        const std::size_t step = document->History().bytes();
        document->SetHistoryBudget(step * 5 / 2); // two such steps fit, three do not
        MultiplyAllRates(QStringLiteral("3"));
        MultiplyAllRates(QStringLiteral("5"));
        const QString budget = QLocale(QLocale::English).formattedDataSize(static_cast<qint64>(step * 5 / 2), 0,
                                                                           QLocale::DataSizeIecFormat);
        QVERIFY(tip().startsWith(QStringLiteral("Undo multiply all empathy rates by 5 (")));
        QVERIFY2(tip().endsWith(QStringLiteral(") Undo reaches back 2 steps: the oldest step was dropped to keep the "
                                               "history within ") + budget),
                 qPrintable(tip()));
        MultiplyAllRates(QStringLiteral("7"));
        Click(ui().btn_undo);
        QVERIFY2(tip().endsWith(QStringLiteral(") Undo reaches back 1 step: the 2 oldest steps were dropped to keep "
                                               "the history within ") + budget),
                 qPrintable(tip()));
        Click(ui().btn_undo);
        QVERIFY2(tip().endsWith(QStringLiteral(") Undo reaches back no step: the 2 oldest steps were dropped to keep "
                                               "the history within ") + budget),
                 qPrintable(tip()));
        // A load starts a history of its own: nothing dropped from it.
        prompts->saveChoices.push_back(SaveChoice::Discard);
        LoadAbc();
        MultiplyAllRates(QStringLiteral("2"));
        QVERIFY(!tip().contains(reaches));
    }

    // What another window uses: each change one step of the same history,
    // shown and announced as the window's own.
    void otherWindowsChangeTheTableThroughTheHistory()
    {
        LoadAbc();
        QSignalSpy changed(document, &EmpathyDocument::Changed);
        QVERIFY(form->SelectGroup(2));
        QCOMPARE(Selected(), QStringLiteral("C"));
        QVERIFY(!form->SelectGroup(7));
        QCOMPARE(Selected(), QStringLiteral("C"));

        // A rate edited in another window, mirrored as the option here says.
        Click(ui().cb_syncronize);
        document->SetRate(0, 1, 0.75f, ui().cb_syncronize->isChecked(), QStringLiteral("0.75")); // A towards B
        QCOMPARE(GetEmpathy(1, 0), 0.75f);
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, document->SetRate(1, 1, 0.5f, true, QStringLiteral("0.5")));
        QCOMPARE(changed.size(), 1); // towards itself: no
        QCOMPARE(Selected(), QStringLiteral("C")); // shown where it was made
        Click(ui().btn_undo);
        QCOMPARE(GetEmpathy(0, 1), -0.1f);
        QCOMPARE(GetEmpathy(1, 0), 0.3f);
        QCOMPARE(Selected(), QStringLiteral("A")); // the group whose rate it was

        QVERIFY(form->SelectGroup(2));
        document->Push(std::make_unique<Rename>(2, "Z"));
        QCOMPARE(ui().dd_group->itemText(2), QStringLiteral("Z"));
        QCOMPARE(Selected(), QStringLiteral("Z")); // the selection stays
        QVERIFY(ShownTip(ui().btn_undo).startsWith(QStringLiteral("Undo rename (")));
        Click(ui().btn_undo);
        QCOMPARE(ui().dd_group->itemText(2), QStringLiteral("C"));
        QCOMPARE(changed.size(), 4);

        // A command that fails leaves no step; its error is the caller's to report.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, document->Push(std::make_unique<Rename>(2, "Y", true)));
        QCOMPARE(GetGroupName(2), "C");
        QCOMPARE(changed.size(), 4);
        QVERIFY(ShownTip(ui().btn_redo).startsWith(QStringLiteral("Redo rename (")));
        QVERIFY(prompts->errors.isEmpty());
    }

    // A Mass Edit that fails is no step: nothing changed.
    void aFailedMassEditLeavesNoStep()
    {
        LoadAbc();
        ShowPage(ui().pageControl, 1);
        EditCell(mass(), 1, QStringLiteral("1e38"));
        Click(ui().btn_objDest_set);
        EditCell(mass(), 1, QStringLiteral("10"));
        Click(ui().btn_objDest_mult); // 1e38 * 10 is beyond a single
        QCOMPARE(prompts->errors, QStringList{QStringLiteral("Floating point overflow: multiplying the "
                                                             "object_destruction values by 10 leaves the range of a "
                                                             "single at group \"A\"")});
        QCOMPARE(GetObjectDestruction(0), 1e38f);
        QVERIFY(ShownTip(ui().btn_undo).startsWith(QStringLiteral("Undo set all object_destruction values to 1e38")));
        Click(ui().btn_undo);
        QCOMPARE(GetObjectDestruction(0), 0.1234567f);
    }
};

QTEST_MAIN(UndoTest)
#include "UndoTest.moc"
