#include "MainKeys.h"

#include "ui_FormMain.h"

#include "HelpPage.h"
#include "Shortcuts.h"
#include "UndoHistory.h"

#include <QAction>
#include <QLineEdit>
#include <QLocale>

MainKeys::MainKeys(QWidget *window, Ui::FormMain &ui, const MainCommands &commands)
    : ui_(ui), save_(AddShortcut(window, QKeySequence::keyBindings(QKeySequence::Save), commands.save)),
      undo_(AddHistoryShortcut(window, QKeySequence::keyBindings(QKeySequence::Undo), commands.undo, &QLineEdit::undo)),
      redo_(AddHistoryShortcut(window, RedoKeys(), commands.redo, &QLineEdit::redo))
{
    const QAction *load = AddShortcut(window, QKeySequence::keyBindings(QKeySequence::Open), commands.load);
    const QAction *help = AddShortcut(window, {QKeySequence(Qt::Key_F1)}, commands.help);
    const QAction *close = AddShortcut(window, {QKeySequence(Qt::CTRL | Qt::Key_Q)}, commands.close);
    const QAction *relations = AddShortcut(window, {QKeySequence(Qt::CTRL | Qt::Key_M)}, commands.relations);
    const QAction *labels = AddShortcut(window, {QKeySequence(Qt::CTRL | Qt::Key_L)}, commands.labels);
    // What is typed into the group box only picks a group: Ctrl+Z there
    // takes back the table's last step, as everywhere but in a cell editor.
    GiveHistoryKeysToWindow(ui.dd_group);
    // F2 renames in the group box only: in a grid it opens a cell.
    QAction *rename = AddShortcut(ui.dd_group, {QKeySequence(Qt::Key_F2)}, commands.rename);
    rename->setShortcutContext(Qt::WidgetWithChildrenShortcut);

    ui.btn_load->setToolTip(QStringLiteral("Load Empathy.ini (%1)").arg(KeysText(load->shortcuts())));
    ui.btn_save->setToolTip(QStringLiteral("Save Empathy.ini (%1)").arg(KeysText(save_->shortcuts())));
    ui.btn_relations->setToolTip(
        QStringLiteral("Every group against every group as a heat map (%1)").arg(KeysText(relations->shortcuts())));
    ui.btn_rename->setToolTip(QStringLiteral("Give the group shown another name; its rates stay (F2 in the group box)"));
    ui.btn_labels->setToolTip(
        QStringLiteral("Readable names for the groups from a CSV of name and label (%1)").arg(KeysText(labels->shortcuts())));
    ui.pageControl->setTabToolTip(ui.pageControl->indexOf(ui.page_help),
                                  QStringLiteral("Help (%1)").arg(KeysText(help->shortcuts())));
    // Below the formula, what to find where, with the keys as named here.
    FillHelpPage(ui, {KeysText(load->shortcuts()), KeysText(save_->shortcuts()), KeysText(undo_->shortcuts()),
                      KeysText(redo_->shortcuts()), KeysText(help->shortcuts()), KeysText(relations->shortcuts()),
                      KeysText(close->shortcuts()), QStringLiteral("F2"), KeysText(labels->shortcuts())});
}

namespace {

// How far back undo reaches once the history's budget dropped the oldest
// steps, which a user may count on otherwise; nothing while none went.
QString HistoryReach(const UndoHistory &history)
{
    const int dropped = history.droppedSteps();
    if (dropped == 0)
        return QString();
    const int back = history.index();
    const QString reach = back == 0   ? QStringLiteral("Undo reaches back no step")
                          : back == 1 ? QStringLiteral("Undo reaches back 1 step")
                                      : QStringLiteral("Undo reaches back %1 steps").arg(back);
    const QString budget =
        QLocale(QLocale::English).formattedDataSize(static_cast<qint64>(history.byteBudget()), 0, QLocale::DataSizeIecFormat);
    return reach + (dropped == 1 ? QStringLiteral(": the oldest step was dropped to keep the history within %1")
                                 : QStringLiteral(": the %1 oldest steps were dropped to keep the history within %2")
                                       .arg(dropped))
                       .arg(budget);
}

} // namespace

void MainKeys::ShowHistory(const UndoHistory &history)
{
    ui_.btn_undo->setEnabled(history.canUndo());
    ui_.btn_redo->setEnabled(history.canRedo());
    ui_.btn_undo->setToolTip(HistoryTip(QStringLiteral("Undo"), history.undoText(), undo_, HistoryReach(history)));
    ui_.btn_redo->setToolTip(HistoryTip(QStringLiteral("Redo"), history.redoText(), redo_));
}
