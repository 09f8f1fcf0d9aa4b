#pragma once
// Helpers shared by the window tests.

#include "FileStructure.h"
#include "FormAdditional.h"
#include "FormMain.h"
#include "NumberText.h"
#include "ScriptedPrompts.h"
#include "StringGrid.h"

#include <QFile>
#include <QLineEdit>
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

// Types text into the cell at (1, row) of a grid and ends the edit with key.
inline void EditCell(StringGrid *grid, int row, const QString &text, Qt::Key key = Qt::Key_Return)
{
    const QModelIndex index = grid->IndexOf(1, row);
    grid->setCurrentIndex(index);
    grid->edit(index);
    auto *editor = qobject_cast<QLineEdit *>(grid->Editor());
    QVERIFY(editor);
    editor->selectAll();
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, key);
    QTRY_VERIFY(!grid->IsEditing()); // Enter commits on the next turn of the event loop
}
