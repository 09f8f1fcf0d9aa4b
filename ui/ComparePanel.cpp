/*
 * Builds the panel's two lists and their buttons, and keeps them in step with a RateComparison.
 * Show rebuilds the event list only when the differing events or their shown texts change, and the
 * group list only when the groups only theirs has change. It remembers what it showed in
 * shownEvents_, shownEventValues_ and shownGroups_, and row k of each list stands for element k of
 * its vector. That is how selections, the take buttons and activation map rows back to groups. The
 * buttons only emit TakeEvents or TakeGroups with a name for the step; what is taken is left to
 * whoever connects to them.
 */
#include "ComparePanel.h"

#include "PlainTextTip.h"
#include "TableText.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <set>

using namespace varnoleth;
using EventDifference = RateComparison::EventDifference;

namespace {

// The event list's column order, which the headers given in the constructor follow.
enum EventColumn { EventGroupColumn, EventKindColumn, EventOursColumn, EventTheirsColumn };

// Gives one for a count of 1, otherwise many with n put into %1; 3 gives "3 event values differ:".
QString CountOf(std::size_t n, const QString &one, const QString &many) { return n == 1 ? one : many.arg(n); }

// Flat lists: no tree decoration, no editing, several rows selectable. Uniform row heights let the
// view lay out long lists without measuring each row.
QTreeWidget *NewList(QWidget *parent, const QString &name, const QStringList &headers)
{
    auto *list = new QTreeWidget(parent);
    list->setObjectName(name);
    list->setColumnCount(static_cast<int>(headers.size()));
    list->setHeaderLabels(headers);
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setAllColumnsShowFocus(true);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return list;
}

} // namespace

ComparePanel::ComparePanel(QWidget *parent)
    : QWidget(parent), eventsTitle_(new QLabel(this)),
      events_(NewList(this, QStringLiteral("compareEvents"),
                      {QStringLiteral("Group"), QStringLiteral("Kind"), QStringLiteral("Ours"), QStringLiteral("Theirs")})),
      takeSelected_(new QPushButton(QStringLiteral("Take Theirs"), this)),
      takeAll_(new QPushButton(QStringLiteral("Take All"), this)), groupsTitle_(new QLabel(this)),
      groups_(NewList(this, QStringLiteral("compareGroups"), {QStringLiteral("Group")})),
      takeGroup_(new QPushButton(QStringLiteral("Take Group"), this))
{
    // File names and group names are shown as they are.
    eventsTitle_->setTextFormat(Qt::PlainText);
    groupsTitle_->setTextFormat(Qt::PlainText);
    eventsTitle_->setWordWrap(true);
    groupsTitle_->setWordWrap(true);
    takeSelected_->setObjectName(QStringLiteral("btn_takeEvents"));
    takeAll_->setObjectName(QStringLiteral("btn_takeAllEvents"));
    takeGroup_->setObjectName(QStringLiteral("btn_takeGroup"));
    takeSelected_->setToolTip(QStringLiteral("Their values of the rows selected, as one step that Undo takes back"));
    takeAll_->setToolTip(QStringLiteral("Their values of every row, as one step that Undo takes back"));
    takeGroup_->setToolTip(PlainTextTip(
        QStringLiteral("Adds the groups selected as a merge adds them: their values, their rates towards the groups "
                       "both files have and those groups' rates towards them; one step that Undo takes back")));
    // The group list has one column, so it needs no header.
    groups_->setHeaderHidden(true);

    auto *eventButtons = new QHBoxLayout;
    eventButtons->addWidget(takeSelected_);
    eventButtons->addWidget(takeAll_);
    eventButtons->addStretch(1);
    auto *groupButtons = new QHBoxLayout;
    groupButtons->addWidget(takeGroup_);
    groupButtons->addStretch(1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(eventsTitle_);
    // The events get three parts of the height to the groups' one.
    layout->addWidget(events_, 3);
    layout->addLayout(eventButtons);
    layout->addWidget(groupsTitle_);
    layout->addWidget(groups_, 1);
    layout->addLayout(groupButtons);

    connect(takeSelected_, &QPushButton::clicked, this, &ComparePanel::TakeSelectedEvents);
    // Take All sends every shown row. A single row is named "kind of group" as TakeSelectedEvents
    // names one; more rows are named by their count.
    connect(takeAll_, &QPushButton::clicked, this, [this] {
        const QString what = shownEvents_.size() == 1 ? events_->topLevelItem(0)->text(EventKindColumn) +
                                                            QStringLiteral(" of ") +
                                                            events_->topLevelItem(0)->text(EventGroupColumn)
                                                      : QStringLiteral("%1 event values").arg(shownEvents_.size());
        emit TakeEvents(shownEvents_, what);
    });
    connect(takeGroup_, &QPushButton::clicked, this, &ComparePanel::TakeSelectedGroups);
    connect(events_, &QTreeWidget::itemSelectionChanged, this, &ComparePanel::EnableButtons);
    connect(groups_, &QTreeWidget::itemSelectionChanged, this, &ComparePanel::EnableButtons);
    // A double click or Return shows the row's group in the main window.
    connect(events_, &QTreeWidget::activated, this, [this](const QModelIndex &index) {
        // The index is checked against shownEvents_ before use. The signal carries that entry's
        // group, which is our index.
        if (index.isValid() && static_cast<std::size_t>(index.row()) < shownEvents_.size())
            emit GroupActivated(shownEvents_[static_cast<std::size_t>(index.row())].group);
    });
    setMinimumWidth(220);
    // Hidden until Show finds something to show.
    hide();
}

int ComparePanel::PreferredWidth() const
{
    // The header sections' total width plus both frames and a vertical scroll bar, so the four
    // columns show whole even when the bar appears.
    const int list = events_->header()->length() + 2 * events_->frameWidth() +
                     events_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, events_);
    // The widest of the list, the minimum width, and the two event buttons side by side with 12
    // pixels between and around them.
    return std::max({list, minimumWidth(), takeSelected_->sizeHint().width() + takeAll_->sizeHint().width() + 12});
}

QList<QWidget *> ComparePanel::TabOrder() const { return {events_, takeSelected_, takeAll_, groups_, takeGroup_}; }

void ComparePanel::Clear()
{
    // Emptying the remembered vectors too lets the next Show rebuild whatever it has to show.
    shownEvents_.clear();
    shownEventValues_.clear();
    shownGroups_.clear();
    events_->clear();
    groups_->clear();
    hide();
}

void ComparePanel::Show(const RateComparison &comparison, const QString &theirName)
{
    const GroupTable &ours = comparison.Ours();
    const std::vector<EventDifference> &events = comparison.ChangedEventList();
    // Two texts per event, ours at 2k and theirs at 2k+1. They are compared along with the events,
    // so a value that changed while the event list stayed the same still refreshes its row.
    std::vector<QString> values;
    values.reserve(2 * events.size());
    for (const EventDifference &e : events) {
        values.push_back(ValueText(EventOf(ours.Groups[e.group], e.kind)));
        values.push_back(ValueText(comparison.TheirEvent(e.group, e.kind)));
    }
    // After an edit of a rate, most often nothing here changed.
    if (events != shownEvents_ || values != shownEventValues_) {
        // The selection is kept by (group, kind) rather than by row, since rows can move or
        // vanish. It is read through shownEvents_, which still describes the rows on screen.
        std::set<std::pair<std::uint32_t, ValueKind>> selected;
        for (QTreeWidgetItem *item : events_->selectedItems()) {
            const auto &e = shownEvents_[static_cast<std::size_t>(events_->indexOfTopLevelItem(item))];
            selected.emplace(e.group, e.kind);
        }
        events_->clear();
        QList<QTreeWidgetItem *> rows;
        rows.reserve(static_cast<qsizetype>(events.size()));
        for (std::size_t k = 0; k < events.size(); ++k) {
            auto *row = new QTreeWidgetItem;
            row->setText(EventGroupColumn, FromTable(ours.Groups[events[k].group].Name));
            row->setText(EventKindColumn, FromAscii(Info(events[k].kind).name));
            row->setText(EventOursColumn, values[2 * k]);
            row->setText(EventTheirsColumn, values[2 * k + 1]);
            // Each cell's tooltip carries its full text, which a narrowed panel can cut.
            for (int column = EventGroupColumn; column <= EventTheirsColumn; ++column)
                row->setToolTip(column, PlainTextTip(row->text(column)));
            rows << row;
        }
        events_->addTopLevelItems(rows);
        // Rows whose (group, kind) was selected before are selected again; new rows start
        // unselected.
        for (std::size_t k = 0; k < events.size(); ++k) {
            if (selected.count({events[k].group, events[k].kind}) != 0)
                rows[static_cast<qsizetype>(k)]->setSelected(true);
        }
        for (int column = EventGroupColumn; column <= EventTheirsColumn; ++column)
            events_->resizeColumnToContents(column);
        // Stored only after the rebuild, because the selection loop above needed the old rows.
        shownEvents_ = events;
        shownEventValues_ = std::move(values);
    }
    const std::vector<std::uint32_t> &onlyTheirs = comparison.OnlyTheirs();
    // A rebuilt group list carries no selection over; its rows start unselected.
    if (onlyTheirs != shownGroups_) {
        groups_->clear();
        for (const std::uint32_t g : onlyTheirs) {
            auto *row = new QTreeWidgetItem(groups_);
            // onlyTheirs holds their indexes, so the names come from their table.
            row->setText(0, FromTable(comparison.TheirTable().Groups[g].Name));
            row->setToolTip(0, PlainTextTip(row->text(0)));
        }
        shownGroups_ = onlyTheirs;
    }
    eventsTitle_->setText(CountOf(events.size(), QStringLiteral("1 event value differs:"),
                                  QStringLiteral("%1 event values differ:")));
    // CountOf fills only %1 and leaves %2, which takes theirName: 2 groups from x gives "2 groups
    // only in x:", and 1 gives "1 group only in x:".
    groupsTitle_->setText(CountOf(onlyTheirs.size(), QStringLiteral("1 group only in %2:"),
                                  QStringLiteral("%1 groups only in %2:"))
                              .arg(theirName));
    // Each half shows only when it has rows, and the whole panel only when either half does.
    const bool anyEvent = !events.empty(), anyGroup = !onlyTheirs.empty();
    for (QWidget *part : std::initializer_list<QWidget *>{eventsTitle_, events_, takeSelected_, takeAll_})
        part->setVisible(anyEvent);
    for (QWidget *part : std::initializer_list<QWidget *>{groupsTitle_, groups_, takeGroup_})
        part->setVisible(anyGroup);
    // Brings the button texts and their enabling up to date with the new rows and the kept
    // selection.
    EnableButtons();
    setVisible(anyEvent || anyGroup);
}

void ComparePanel::EnableButtons()
{
    const qsizetype events = events_->selectedItems().size();
    takeSelected_->setEnabled(events > 0);
    // The count shows only when more than one row is selected. Take All is never disabled here:
    // Show hides it along with an empty list.
    takeSelected_->setText(events > 1 ? QStringLiteral("Take Theirs (%1)").arg(events) : QStringLiteral("Take Theirs"));
    takeAll_->setText(QStringLiteral("Take All (%1)").arg(shownEvents_.size()));
    const qsizetype groups = groups_->selectedItems().size();
    takeGroup_->setEnabled(groups > 0);
    takeGroup_->setText(groups > 1 ? QStringLiteral("Take Groups (%1)").arg(groups) : QStringLiteral("Take Group"));
}

void ComparePanel::TakeSelectedEvents()
{
    std::vector<EventDifference> taken;
    QString what;
    // Rows are walked in list order, so taken keeps that order. what names the last selected row,
    // which is used only when just one is selected.
    for (int k = 0; k < events_->topLevelItemCount(); ++k) {
        const QTreeWidgetItem *row = events_->topLevelItem(k);
        if (!row->isSelected())
            continue;
        taken.push_back(shownEvents_[static_cast<std::size_t>(k)]);
        what = row->text(EventKindColumn) + QStringLiteral(" of ") + row->text(EventGroupColumn);
    }
    // With nothing selected, nothing is emitted.
    if (taken.empty())
        return;
    if (taken.size() > 1)
        what = QStringLiteral("%1 event values").arg(taken.size());
    emit TakeEvents(taken, what);
}

void ComparePanel::TakeSelectedGroups()
{
    std::vector<std::uint32_t> taken;
    QString what;
    for (int k = 0; k < groups_->topLevelItemCount(); ++k) {
        const QTreeWidgetItem *row = groups_->topLevelItem(k);
        if (!row->isSelected())
            continue;
        // Their index for row k, from the vector the list was built from.
        taken.push_back(shownGroups_[static_cast<std::size_t>(k)]);
        what = QStringLiteral("group ") + row->text(0);
    }
    if (taken.empty())
        return;
    if (taken.size() > 1)
        what = QStringLiteral("%1 groups").arg(taken.size());
    emit TakeGroups(taken, what);
}
