/*
 * Carries a ShownLabels into the main window: labels go into the group box's entries, tooltip
 * callbacks go on both grids, unused lines of the labels file are reported, and a restore error
 * becomes a notice instead of escaping. Box position p means group indexTable[p], so each lookup
 * checks the position against both the box's count and the table's size. The tooltip callbacks
 * hold the table by reference and read it each time a tip shows.
 */
#include "LabelsInWindow.h"

#include "ui_FormMain.h"

#include "CompletingComboBox.h"
#include "EditPages.h"
#include "NoticeLine.h"
#include "PlainTextTip.h"
#include "Prompts.h"
#include "ShownLabels.h"
#include "StringGrid.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <exception>

void LabelGroupList(CompletingComboBox &box, const ShownLabels &labels, const std::vector<std::uint32_t> &indexTable)
{
    const int n = box.count();
    // Stops at the shorter of box and table, so entries beyond a shorter table are left as they
    // are.
    for (int p = 0; p < n && static_cast<std::size_t>(p) < indexTable.size(); ++p) {
        const QString label = labels.LabelOf(indexTable[static_cast<std::size_t>(p)]);
        // An empty label is written only to clear a label an entry already has; entries that never
        // had one are not touched.
        if (!label.isEmpty() || !box.EntryLabel(p).isEmpty())
            box.SetEntryLabel(p, label);
    }
}

void TipGroupKeys(Ui::FormMain &ui, const ShownLabels &labels, const std::vector<std::uint32_t> &indexTable)
{
    // The group listed at a position, shown with its label; none where there is no label.
    auto shown = [&labels, &indexTable, box = ui.dd_group](int position) {
        if (position < 0 || position >= box->count() || static_cast<std::size_t>(position) >= indexTable.size())
            return QString();
        const std::uint32_t group = indexTable[static_cast<std::size_t>(position)];
        return labels.LabelOf(group).isEmpty() ? QString() : labels.Shown(group);
    };
    ui.editor_single->SetCellTips(
        [shown](int col, int row) { return col == 0 ? shown(EditRows::RatePosition(row)) : QString(); });
    ui.editor_changes->SetCellTips([shown](int col, int row) {
        // Rows from EditRows::OfChange(0) on map to positions 0, 1, …; earlier rows give a
        // negative position and so no tip.
        return col == 0 ? shown(row - EditRows::OfChange(0)) : QString();
    });
}

void TellLabelProblems(const ShownLabels &labels, NoticeLine &notice)
{
    const QStringList problems = labels.Problems();
    if (problems.isEmpty())
        return;
    const QString name = QFileInfo(labels.FileName()).fileName();
    const QString count = problems.size() == 1 ? QStringLiteral("1 line") : QStringLiteral("%1 lines").arg(problems.size());
    notice.Tell(QStringLiteral("%1 of %2 not used: %3").arg(count, name, problems.join(QStringLiteral("; "))));
}

void RestoreLabels(ShownLabels &labels, NoticeLine &notice)
{
    try {
        labels.Restore();
    } catch (const std::exception &error) {
        notice.Tell(QStringLiteral("The labels file could not be read: ") + QString::fromStdString(error.what()));
    }
}

QString ChooseLabelsFile(QWidget *parent, const ShownLabels &labels, const QString &folder)
{
    FileDialog dialog;
    dialog.Title = QStringLiteral("Load Labels File");
    dialog.Filter = QStringLiteral("CSV files (*.csv);;All files (*)");
    // With a labels file in use the dialog opens in that file's folder; folder is used only when
    // there is none.
    dialog.InitialDir = labels.FileName().isEmpty() ? folder : QFileInfo(labels.FileName()).path();
    return dialog.Execute(parent) ? dialog.FileName : QString();
}

QString LabelsButtonTip(const ShownLabels &labels)
{
    if (labels.FileName().isEmpty())
        return QStringLiteral("Readable names for the groups from a CSV of name and label (Ctrl+L)");
    return PlainTextTip(QStringLiteral("Labels from ") + QDir::toNativeSeparators(labels.FileName()));
}
