#include "LabelsInWindow.h"

#include "ui_FormMain.h"

#include "CompletingComboBox.h"
#include "EditPages.h"
#include "ShownLabels.h"
#include "StringGrid.h"

#include <QFileInfo>
#include <QStringList>

void LabelGroupList(CompletingComboBox &box, const ShownLabels &labels, const std::vector<std::uint32_t> &indexTable)
{
    const int n = box.count();
    for (int p = 0; p < n && static_cast<std::size_t>(p) < indexTable.size(); ++p) {
        const QString label = labels.LabelOf(indexTable[static_cast<std::size_t>(p)]);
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
        return col == 0 ? shown(row - EditRows::OfChange(0)) : QString();
    });
}

QString LabelProblemsNotice(const QString &fileName, const QStringList &problems)
{
    if (problems.isEmpty())
        return QString();
    const QString name = QFileInfo(fileName).fileName();
    const QString count = problems.size() == 1 ? QStringLiteral("1 line") : QStringLiteral("%1 lines").arg(problems.size());
    return QStringLiteral("%1 of %2 not used: %3").arg(count, name, problems.join(QStringLiteral("; ")));
}
