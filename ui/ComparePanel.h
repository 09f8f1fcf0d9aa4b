#pragma once
// Beside the matrix of the relations window's compare view: what the matrix
// cannot show of the file compared with. The event values that differ, one
// row each (group, kind, ours, theirs), with "Take Theirs" for the rows
// selected and "Take All"; and the groups only the other file has, with
// "Take Group" for those selected. The panel only tells what was asked for:
// the relations window makes each a step of the document.

#include "table/RateComparison.h"

#include <QString>
#include <QWidget>

#include <cstdint>
#include <vector>

class QLabel;
class QPushButton;
class QTreeWidget;

class ComparePanel : public QWidget {
    Q_OBJECT
public:
    explicit ComparePanel(QWidget *parent = nullptr);

    // Shows what comparison finds that the matrix does not, theirName naming
    // the other file; hidden when there is nothing. The lists are made anew
    // only when what they show changed, keeping the rows selected.
    void Show(const varnoleth::RateComparison &comparison, const QString &theirName);
    void Clear();

    QTreeWidget *Events() const { return events_; }
    QTreeWidget *Groups() const { return groups_; }
    QPushButton *TakeSelectedButton() const { return takeSelected_; }
    QPushButton *TakeAllButton() const { return takeAll_; }
    QPushButton *TakeGroupButton() const { return takeGroup_; }
    // As wide as the rows of event values ask, for the four columns to show
    // whole.
    int PreferredWidth() const;
    // The widgets the keyboard reaches, in the order Tab goes.
    QList<QWidget *> TabOrder() const;

signals:
    // Their values of these event values; what names them in the step.
    void TakeEvents(const std::vector<varnoleth::RateComparison::EventDifference> &events, const QString &what);
    // Their groups (their indexes) added to the table.
    void TakeGroups(const std::vector<std::uint32_t> &theirGroups, const QString &what);
    // A row's group (ours) was double clicked, or Return pressed on it.
    void GroupActivated(std::uint32_t group);

private:
    void TakeSelectedEvents();
    void TakeSelectedGroups();
    void EnableButtons();

    std::vector<varnoleth::RateComparison::EventDifference> shownEvents_;
    std::vector<QString> shownEventValues_; // ours and theirs of each row, as shown
    std::vector<std::uint32_t> shownGroups_;
    QLabel *eventsTitle_;
    QTreeWidget *events_;
    QPushButton *takeSelected_;
    QPushButton *takeAll_;
    QLabel *groupsTitle_;
    QTreeWidget *groups_;
    QPushButton *takeGroup_;
};
