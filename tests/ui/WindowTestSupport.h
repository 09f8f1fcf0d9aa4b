#pragma once
// Helpers shared by the window tests: the two windows, files, and input as a
// user gives it (clicks on cells, keys to whichever widget has the focus).

#include "format/EmpathyFile.h"
#include "FormAdditional.h"
#include "FormMain.h"
#include "numbers/NumberText.h"
#include "ScriptedPrompts.h"
#include "StringGrid.h"
#include "ui_FormMain.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <memory>
#include <string>

// The two windows as the program makes them, over an empty table, with every
// dialog answered by script; the main window shown. Gone with the object.
struct Windows {
    Windows()
    {
        varnoleth::ClearGroups();
        varnoleth::SetDigitGroupingChar(',');
        Form1 = form.get();
        Form2 = nameDialog.get();
        form->show();
    }
    ~Windows()
    {
        nameDialog.reset();
        Form2 = nullptr;
        form.reset();
        Form1 = nullptr;
        varnoleth::ClearGroups();
    }
    Windows(const Windows &) = delete;
    Windows &operator=(const Windows &) = delete;

    ScriptedPrompts prompts;
    std::unique_ptr<TForm1> form = std::make_unique<TForm1>();
    std::unique_ptr<TForm2> nameDialog = std::make_unique<TForm2>();
};

inline void WriteAll(const QString &path, const std::string &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

inline QStringList Column(StringGrid *grid, int col)
{
    QStringList texts;
    for (int row = 0; row < grid->RowCount(); ++row)
        texts << grid->Cell(col, row);
    return texts;
}

// Where the cell at (col, row) shows on the grid's viewport, scrolled into view.
inline QPoint CellPoint(StringGrid *grid, int col, int row)
{
    grid->scrollTo(grid->IndexOf(col, row));
    return grid->visualRect(grid->IndexOf(col, row)).center();
}

// A click into a window that is not the active one makes it active first, as
// the platform does (events sent to a widget skip that step).
inline void ActivateForClick(QWidget *widget)
{
    QWidget *window = widget->window();
    if (QApplication::activeWindow() != window) {
        window->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), window);
    }
}

inline void ClickCell(StringGrid *grid, int col, int row)
{
    ActivateForClick(grid);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, CellPoint(grid, col, row));
}

// Press, release, and the second press that the system reports as a double click.
inline void DoubleClickCell(StringGrid *grid, int col, int row)
{
    const QPoint at = CellPoint(grid, col, row);
    QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, at);
}

// One turn of the event loop, as between two actions of a user: the view
// tells a click that closed an editor from a later one by it.
inline void Settle() { QTest::qWait(1); }

// The widget that takes the keyboard now, if any.
inline QWidget *Focused() { return QApplication::focusWidget(); }

// Keys as typed: each goes to whichever widget has the focus at that moment
// (typing over a cell opens its editor, which takes the following keys).
inline void Type(const QString &text)
{
    for (const QChar c : text) {
        QWidget *widget = Focused();
        QVERIFY2(widget != nullptr, "no widget has the keyboard focus");
        QTest::keyClick(widget, c.toLatin1());
    }
}

inline void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget *widget = Focused();
    QVERIFY2(widget != nullptr, "no widget has the keyboard focus");
    QTest::keyClick(widget, key, modifiers);
}

// Clicks the value cell of a row, types text over it and ends the edit with key.
inline void EditCell(StringGrid *grid, int row, const QString &text, Qt::Key key = Qt::Key_Return)
{
    ClickCell(grid, 1, row);
    Type(text);
    QVERIFY(grid->IsEditing());
    Press(key);
    QTRY_VERIFY(!grid->IsEditing()); // Enter commits on the next turn of the event loop
    Settle();
}

// Types into the group box as a user does: a click into it, Ctrl+A, the text.
inline void TypeIntoGroupBox(QComboBox *box, const QString &text)
{
    ActivateForClick(box);
    QTest::mouseClick(box->lineEdit(), Qt::LeftButton);
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(box, text);
}

// Loads a file as "Load Empathy.ini" and its dialog do.
inline void LoadThroughDialog(TForm1 *form, ScriptedPrompts &prompts, const QString &path)
{
    prompts.files.push_back(path);
    QTest::mouseClick(form->ui->btn_load, Qt::LeftButton);
    Settle();
    ActivateForClick(form);
}

// Picks a group by typing its name (completion does the rest).
inline void PickGroup(QComboBox *box, const QString &name)
{
    TypeIntoGroupBox(box, name);
    QCOMPARE(box->currentText(), name);
}

// Shows a page by a click on its tab.
inline void ShowPage(QTabWidget *pages, int index)
{
    QTabBar *tabs = pages->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(index).center());
    QCOMPARE(pages->currentIndex(), index);
}
