#include "FindingsPanel.h"

#include "table/GroupTable.h"
#include "LoadFindings.h"
#include "PlainTextTip.h"
#include "ScreenFit.h"
#include "TableText.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QScreen>
#include <QSettings>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

using namespace varnoleth;

namespace {

enum Column { LineColumn, GroupColumn, MessageColumn };

// Where the findings stand, and the floating window's size and place.
const QString FloatingKey = QStringLiteral("findings/floating");
const QString GeometryKey = QStringLiteral("findings/geometry");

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
    : QWidget(parent), home_(parent), summary_(new QLabel(this)), hide_(new QToolButton(this)),
      float_(new QToolButton(this)), list_(new QTreeWidget(this))
{
    summary_->setTextFormat(Qt::PlainText); // the file's name is shown as it is
    summary_->setWordWrap(true);
    hide_->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton, nullptr, this));
    hide_->setAutoRaise(true);
    hide_->setToolTip(QStringLiteral("Hide the findings until the next load"));
    hide_->setFocusPolicy(Qt::NoFocus);
    hide_->setObjectName(QStringLiteral("btn_hideFindings"));
    connect(hide_, &QToolButton::clicked, this, [this] { SetShown(false); });
    float_->setObjectName(QStringLiteral("btn_floatFindings"));
    float_->setAutoRaise(true);
    float_->setFocusPolicy(Qt::NoFocus);
    NameFloatButton();
    connect(float_, &QToolButton::clicked, this, [this] { SetFloating(!floating_); });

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
    top->addWidget(float_, 0, Qt::AlignTop);
    top->addWidget(hide_, 0, Qt::AlignTop);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(2);
    layout->addLayout(top);
    layout->addWidget(list_, 1);
    hide();
    // Where the user left it last time; it goes there when first shown.
    floating_ = QSettings().value(FloatingKey, false).toBool();
    NameFloatButton();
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
    fileName_ = fileName;
    setWindowTitle(QStringLiteral("Findings \u2014 %1").arg(QFileInfo(fileName).fileName()));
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
    const bool was = InWindow();
    if (shown)
        Place();
    setVisible(shown);
    TellPlace(was);
}

void FindingsPanel::TellPlace(bool wasInWindow)
{
    if (InWindow() != wasInWindow)
        emit Toggled(InWindow());
}

void FindingsPanel::NameFloatButton()
{
    float_->setIcon(style()->standardIcon(floating_ ? QStyle::SP_TitleBarShadeButton : QStyle::SP_TitleBarNormalButton,
                                          nullptr, this));
    float_->setToolTip(floating_ ? QStringLiteral("Put the findings back under the pages")
                                 : QStringLiteral("Show the findings in a window of their own, sized as you like"));
}

void FindingsPanel::SetFloating(bool floating)
{
    if (floating == floating_)
        return;
    const bool was = InWindow();
    const bool shown = !isHidden();
    KeepGeometry(); // the size and place the user gave the floating window
    floating_ = floating;
    QSettings().setValue(FloatingKey, floating);
    NameFloatButton();
    // Floated, it is placed once the main window gave back its room; docked,
    // the main window makes room for it once it is back.
    if (floating)
        TellPlace(was);
    Place();
    if (shown) {
        show();
        if (floating) {
            raise();
            activateWindow();
        }
    }
    if (!floating)
        TellPlace(was);
}

void FindingsPanel::Place()
{
    if (floating_ == isWindow())
        return;
    placing_ = true;
    if (floating_) {
        // A window of its own, kept with the main window; where it was last.
        setParent(home_, Qt::Window);
        const QByteArray geometry = QSettings().value(GeometryKey).toByteArray();
        if (geometry.isEmpty() || !restoreGeometry(geometry)) {
            // Beside the main window where the screen has room, else under
            // it, covering none of it where it can.
            resize(640, std::max(PreferredHeight(), 240));
            if (home_ != nullptr && home_->screen() != nullptr) {
                constexpr int Gap = 8, Narrowest = 360, Lowest = 160;
                const QRect main = home_->frameGeometry();
                const QRect room = home_->screen()->availableGeometry();
                const int beside = room.right() - main.right() - Gap;
                const int under = room.bottom() - main.bottom() - Gap;
                if (beside >= Narrowest) {
                    resize(std::min(width(), beside), height());
                    move(main.topRight() + QPoint(Gap, 0));
                } else if (under >= Lowest) {
                    resize(width(), std::min(height(), under));
                    move(main.bottomLeft() + QPoint(0, Gap));
                } else {
                    move(main.bottomLeft() - QPoint(0, height()));
                }
            }
        }
        ScreenFit::MoveInside(this); // a screen smaller since, or none beside
    } else {
        setParent(home_, Qt::Widget);
    }
    placing_ = false;
}

void FindingsPanel::KeepGeometry()
{
    if (floating_ && !placing_ && isWindow() && isVisible())
        QSettings().setValue(GeometryKey, saveGeometry());
}

void FindingsPanel::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    KeepGeometry();
}

void FindingsPanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    KeepGeometry();
}

void FindingsPanel::closeEvent(QCloseEvent *event)
{
    // Closing the floating window hides the findings until the next load, as
    // the panel's own close button does; it floats again then.
    KeepGeometry();
    event->ignore();
    SetShown(false);
}
