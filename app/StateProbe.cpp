/*
 * Builds a text snapshot of what the program shows. It rewrites the file named by
 * VARNOLETH_STATE_PROBE each time the event dispatcher is about to block. State gathers the active
 * window, the visible captions, and the focus widget with its text. It also reports the current
 * cell, editing state and scroll range of the view that owns the focus, which ViewOf finds. The
 * handler keeps the last text written in a shared string, so an unchanged snapshot is not written
 * again. QSaveFile replaces the file whole.
 */
#include "StateProbe.h"

#include <QAbstractEventDispatcher>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QSaveFile>
#include <QScrollBar>
#include <QStringList>
#include <QWidget>

#include <memory>

namespace {

// A caption as the window shows it: "[*]" stands for the mark of unsaved changes.
QString Caption(const QWidget *window)
{
    QString title = window->windowTitle();
    // Example: "Varnoleth[*]" becomes "Varnoleth*" while the window is modified, and "Varnoleth"
    // otherwise.
    return title.replace(QStringLiteral("[*]"), window->isWindowModified() ? QStringLiteral("*") : QString());
}

// The grid or matrix a widget is, or stands in (a cell editor).
QAbstractScrollArea *ViewOf(QWidget *widget)
{
    // The walk stops at the enclosing window, and the nearest match above the focus wins. A cell
    // editor therefore resolves to its own grid.
    for (QWidget *w = widget; w != nullptr && !w->isWindow(); w = w->parentWidget()) {
        if (auto *view = qobject_cast<QAbstractItemView *>(w))
            return view;
        // The matrix is a view of its own; it tells its current cell by properties.
        if (auto *area = qobject_cast<QAbstractScrollArea *>(w); area != nullptr && area->property("currentRow").isValid())
            return area;
    }
    return nullptr;
}

QString State()
{
    QStringList lines;
    const QWidget *active = QApplication::activeWindow();
    lines << QStringLiteral("active: ") + (active != nullptr ? Caption(active) : QString());
    QStringList shown;
    for (const QWidget *window : QApplication::topLevelWidgets()) {
        // Top-level widgets without a title are left out of the list.
        if (window->isVisible() && !window->windowTitle().isEmpty())
            shown << Caption(window);
    }
    lines << QStringLiteral("windows: ") + shown.join(QLatin1Char('|'));

    QWidget *focus = QApplication::focusWidget();
    lines << QStringLiteral("focus: ")
                 + (focus != nullptr ? QString::fromLatin1(focus->metaObject()->className()) + QLatin1Char(' ')
                                           + focus->objectName()
                                     : QString());
    QString text;
    if (const auto *edit = qobject_cast<const QLineEdit *>(focus))
        text = edit->text();
    else if (const auto *box = qobject_cast<const QComboBox *>(focus); box != nullptr && box->isEditable())
        text = box->currentText();
    lines << QStringLiteral("text: ") + text;

    QAbstractScrollArea *view = ViewOf(focus);
    // Stays -1,-1 when no view owns the focus. An invalid current index also reports -1.
    int row = -1, col = -1;
    if (auto *items = qobject_cast<QAbstractItemView *>(view)) {
        row = items->currentIndex().row();
        col = items->currentIndex().column();
    } else if (view != nullptr) {
        row = view->property("currentRow").toInt();
        col = view->property("currentColumn").toInt();
    }
    lines << QStringLiteral("cell: %1,%2").arg(row).arg(col);
    // Focus inside a view but not on the view itself means one of its cell editors has the
    // keyboard.
    lines << QStringLiteral("editing: ") + (view != nullptr && focus != view ? QStringLiteral("yes") : QStringLiteral("no"));
    lines << (view != nullptr ? QStringLiteral("scroll: %1,%2")
                                    .arg(view->horizontalScrollBar()->maximum())
                                    .arg(view->verticalScrollBar()->maximum())
                              : QStringLiteral("scroll: "));
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

} // namespace

void InstallStateProbe(QObject *parent)
{
    const QString path = qEnvironmentVariable("VARNOLETH_STATE_PROBE");
    QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance();
    if (path.isEmpty() || dispatcher == nullptr)
        return;
    // Held by a shared pointer so every call of the copied lambda sees and updates the same
    // last-written text.
    auto written = std::make_shared<QString>();
    QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, parent, [path, written] {
        const QString state = State();
        if (state == *written)
            return;
        QSaveFile file(path);
        // The text is recorded only after the commit succeeds. A failed write is therefore tried
        // again the next time the loop goes idle.
        if (file.open(QIODevice::WriteOnly) && file.write(state.toUtf8()) >= 0 && file.commit())
            *written = state;
    });
}
