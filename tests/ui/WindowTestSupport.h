#pragma once
// Helpers shared by the window tests: the fixture every test class derives
// from (WindowTest), files, and input as a user gives it (clicks on cells,
// keys to whichever widget has the focus).

#include "EmpathyDocument.h"
#include "format/EmpathyFile.h"
#include "FormAdditional.h"
#include "FormMain.h"
#include "numbers/NumberText.h"
#include "ScriptedPrompts.h"
#include "StringGrid.h"
#include "ui_FormMain.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <string>

// A folder of its own for a test's files, made anew for each test function.
class TestFolder {
public:
    void Renew() { dir_ = std::make_unique<QTemporaryDir>(); }
    QString filePath(const QString &name) const { return dir_->filePath(name); }
    QString path() const { return dir_->path(); }

private:
    std::unique_ptr<QTemporaryDir> dir_;
};

// What every window test function starts with, made anew for it and gone
// after it: the two windows as the program makes them over an empty table,
// the main window shown (and active), every dialog answered by script, and
// a folder of its own. A test class of one window alone (the relations
// window) asks for no windows: it gets a document of its own instead.
class WindowTest : public QObject {
    Q_OBJECT
public:
    enum class Windows { Both, None };

protected:
    explicit WindowTest(Windows windows = Windows::Both, bool activeAtStart = true)
        : windows_(windows), activeAtStart_(activeAtStart)
    {
    }

    ScriptedPrompts *prompts = nullptr;
    TForm1 *form = nullptr;
    TForm2 *nameDialog = nullptr;
    EmpathyDocument *document = nullptr; // the main window's, or one of its own
    TestFolder dir;

    Ui::FormMain &ui() { return *form->ui; }

protected slots:
    // A class with an init() or cleanup() of its own calls these first.
    void init()
    {
        varnoleth::ClearGroups();
        varnoleth::SetDigitGroupingChar(',');
        dir.Renew();
        prompts_ = std::make_unique<ScriptedPrompts>();
        prompts = prompts_.get();
        if (windows_ == Windows::None) {
            ownDocument_ = std::make_unique<EmpathyDocument>();
            document = ownDocument_.get();
            return;
        }
        form_ = std::make_unique<TForm1>();
        nameDialog_ = std::make_unique<TForm2>();
        Form1 = form = form_.get();
        Form2 = nameDialog = nameDialog_.get();
        document = &form->Document();
        form->show();
        if (activeAtStart_)
            QVERIFY(QTest::qWaitForWindowActive(form));
        else
            QVERIFY(QTest::qWaitForWindowExposed(form));
    }

    void cleanup()
    {
        nameDialog_.reset();
        Form2 = nameDialog = nullptr;
        form_.reset();
        Form1 = form = nullptr;
        ownDocument_.reset();
        document = nullptr;
        prompts_.reset();
        prompts = nullptr;
        varnoleth::ClearGroups();
    }

private:
    Windows windows_;
    bool activeAtStart_;
    std::unique_ptr<ScriptedPrompts> prompts_;
    std::unique_ptr<TForm1> form_;
    std::unique_ptr<TForm2> nameDialog_;
    std::unique_ptr<EmpathyDocument> ownDocument_;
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

// How long a result that comes later (QTRY_*, qWaitFor*) may take: a bound
// that only a stuck program reaches, never a loaded machine.
constexpr int Later = 30000;

// Runs whatever is queued, and what that queues in turn, until nothing is
// left: once it returns, nothing queued so far can still show something (a
// second report, a late menu). Timers are not waited for.
inline void RunQueued()
{
    for (int turn = 0; turn < 100 && QCoreApplication::eventDispatcher()->processEvents(QEventLoop::AllEvents); ++turn)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Waits until ms have passed and then runs what came due meanwhile: a timer
// of at most ms (the second click's late editor, a tooltip's) has run then,
// however late the machine let this test wake up.
inline void WaitPast(int ms)
{
    QTest::qWait(ms);
    RunQueued();
}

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
