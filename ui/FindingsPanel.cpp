#include "FindingsPanel.h"

#include "table/GroupTable.h"
#include "LoadFindings.h"
#include "PlainTextTip.h"
#include "TableText.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

using namespace varnoleth;

namespace {

enum Column { LineColumn, GroupColumn, MessageColumn };

// The group of a finding as the grids name it; a section without a name by
// its number, and nothing for a line above the first section.
QString GroupText(const Finding &f)
{
    if (f.group == NoFindingGroup)
        return {};
    const std::string name = GetGroupName(f.group);
    return name.empty() ? QStringLiteral("(section %1, no name)").arg(std::uint64_t{f.group} + 1) : FromTable(name);
}

} // namespace

FindingsPanel::FindingsPanel(QWidget *parent)
    : QWidget(parent), summary_(new QLabel(this)), hide_(new QToolButton(this)), list_(new QTreeWidget(this))
{
    summary_->setTextFormat(Qt::PlainText); // the file's name is shown as it is
    summary_->setWordWrap(true);
    hide_->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton, nullptr, this));
    hide_->setAutoRaise(true);
    hide_->setToolTip(QStringLiteral("Hide the findings until the next load"));
    hide_->setFocusPolicy(Qt::NoFocus);
    connect(hide_, &QToolButton::clicked, this, [this] { SetShown(false); });

    list_->setObjectName(QStringLiteral("findingsList"));
    list_->setColumnCount(3);
    list_->setHeaderLabels({QStringLiteral("Line"), QStringLiteral("Group"), QStringLiteral("Finding")});
    list_->setRootIsDecorated(false);
    list_->setUniformRowHeights(true);
    list_->setAllColumnsShowFocus(true);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->header()->setStretchLastSection(true);
    list_->setColumnWidth(LineColumn, list_->fontMetrics().horizontalAdvance(QStringLiteral("000000")) + 12);
    list_->setColumnWidth(GroupColumn, 110);
    // Double click, and Return on the current row.
    connect(list_, &QTreeWidget::activated, this, [this](const QModelIndex &index) {
        if (index.isValid() && static_cast<std::size_t>(index.row()) < findings_.size())
            emit Activated(findings_[static_cast<std::size_t>(index.row())]);
    });

    auto *top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    top->addWidget(summary_, 1);
    top->addWidget(hide_, 0, Qt::AlignTop);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(2);
    layout->addLayout(top);
    layout->addWidget(list_, 1);
    hide();
}

void FindingsPanel::Show(const LoadFindings &findings, const QString &fileName)
{
    list_->clear();
    findings_ = findings.All();
    if (findings_.empty()) {
        summary_->clear();
        SetShown(false);
        return;
    }
    summary_->setText(findings.Summary(fileName));
    QList<QTreeWidgetItem *> rows;
    rows.reserve(static_cast<qsizetype>(findings_.size()));
    for (const Finding &f : findings_) {
        auto *row = new QTreeWidgetItem;
        row->setText(LineColumn, QString::number(f.line));
        row->setTextAlignment(LineColumn, Qt::AlignRight | Qt::AlignVCenter);
        row->setText(GroupColumn, GroupText(f));
        // As the command line shows it: controls escaped, long texts shortened.
        row->setText(MessageColumn, QString::fromStdString(ShownMessage(f)));
        // The whole text where the columns are too narrow, as plain text.
        row->setToolTip(GroupColumn, PlainTextTip(row->text(GroupColumn)));
        row->setToolTip(MessageColumn, PlainTextTip(row->text(MessageColumn)));
        rows << row;
    }
    list_->addTopLevelItems(rows);
    // Return acts on the first finding at once; none is marked before the user picks one.
    list_->setCurrentItem(rows.constFirst(), 0, QItemSelectionModel::NoUpdate);
    SetShown(true);
}

QString FindingsPanel::Summary() const { return summary_->text(); }

int FindingsPanel::PreferredHeight() const
{
    // Room for up to six rows; the list scrolls for more.
    const int rows = std::clamp(list_->topLevelItemCount(), 2, 6);
    const int row = std::max(list_->fontMetrics().height() + 4, list_->sizeHintForRow(0));
    const int header = list_->header()->sizeHint().height();
    const int summary = summary_->heightForWidth(std::max(width(), 400) - 40);
    return 4 + std::max(summary, hide_->sizeHint().height()) + 2 + header + rows * row + 2 * list_->frameWidth() + 4;
}

void FindingsPanel::SetShown(bool shown)
{
    if (shown == !isHidden())
        return;
    setVisible(shown);
    emit Toggled(shown);
}
