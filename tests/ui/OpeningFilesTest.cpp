// Opening files without the dialog (the command line, a drop), the file's
// name in the title, and the window's keyboard shortcuts.

#include "FormMain.h"
#include "ui_FormMain.h"

#include "CommandLine.h"
#include "FileStructure.h"
#include "FindingsPanel.h"
#include "ScriptedPrompts.h"
#include "WindowTestSupport.h"

#include <QDir>
#include <QDropEvent>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QUrl>

#include <cstdio>
#include <memory>
#include <thread>
#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace varnoleth;

class OpeningFilesTest : public WindowTest {
    Q_OBJECT

private:

    // A file of one group named name.
    QString WriteFile(const QString &fileName, const char *name)
    {
        const QString path = dir.filePath(fileName);
        WriteAll(path, std::string("[RepChangeEffects]\ngroup = ") + name + "\nevent = object_destruction, -1\n");
        return path;
    }

    // Drags the file over the window and drops it; whether the drag was taken.
    bool Drop(const QString &path)
    {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(path)});
        const QPoint at = ui().editor_single->geometry().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(form, &enter);
        if (!enter.isAccepted())
            return false;
        QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(form, &drop);
        return drop.isAccepted();
    }

    void MakeAChange()
    {
        ClickCell(ui().editor_single, 1, 1);
        Type(QStringLiteral("5"));
        Press(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(form->isWindowModified(), Later);
    }

private slots:
    // "Varnoleth" until a file is loaded or saved, then the file's name, with
    // "*" while there are unsaved changes.
    void theTitleNamesTheFile()
    {
        QCOMPARE(form->windowTitle(), QStringLiteral("Varnoleth[*]"));
        LoadThroughDialog(form, *prompts, WriteFile(QStringLiteral("mymod.ini"), "a"));
        QCOMPARE(form->windowTitle(), QStringLiteral("mymod.ini[*] \u2014 Varnoleth"));
        QVERIFY(!form->isWindowModified());
        MakeAChange();
        prompts->files.push_back(dir.filePath(QStringLiteral("empathy_backup.ini")));
        QTest::mouseClick(ui().btn_save, Qt::LeftButton);
        QCOMPARE(form->windowTitle(), QStringLiteral("empathy_backup.ini[*] \u2014 Varnoleth"));
        QVERIFY(!form->isWindowModified());
        // The open dialog offers other names than empathy.ini too.
        QCOMPARE(prompts->dialogFilters.constFirst(),
                 QStringLiteral("Empathy.ini (empathy.ini);;INI files (*.ini);;All files (*)"));
    }

    // varnoleth FILE: the file is open once the window runs, and a file that
    // fails is reported as from "Load Empathy.ini".
    void theFileNamedAtStartIsOpened()
    {
        const QString path = WriteFile(QStringLiteral("mymod.ini"), "from_start");
        const CommandLine line = ReadCommandLine({QStringLiteral("varnoleth"), path});
        QVERIFY(!line.exitCode);
        OpenStartFile(*form, line.file);
        QTRY_COMPARE_WITH_TIMEOUT(ui().dd_group->currentText(), QStringLiteral("from_start"), Later);
        QCOMPARE(form->windowTitle(), QStringLiteral("mymod.ini[*] \u2014 Varnoleth"));

        OpenStartFile(*form, QStringLiteral(VARNOLETH_FIXTURES "/bad-number.ini"));
        QTRY_COMPARE_WITH_TIMEOUT(prompts->errors.size(), 1, Later);
        QVERIFY(prompts->errors[0].startsWith(QStringLiteral("\"0,5\" is an invalid float")));
        QCOMPARE(ui().dd_group->currentText(), QStringLiteral("from_start"));

        QCOMPARE(*ReadCommandLine({QStringLiteral("varnoleth"), path, path}).exitCode, 2);
        QCOMPARE(*ReadCommandLine({QStringLiteral("varnoleth"), QStringLiteral("--nope")}).exitCode, 2);
    }

    // A dropped file is loaded, after the question about unsaved changes.
    void aDroppedFileIsLoadedAfterTheQuestion()
    {
        LoadThroughDialog(form, *prompts, WriteFile(QStringLiteral("first.ini"), "first"));
        MakeAChange();
        const QString second = WriteFile(QStringLiteral("second.ini"), "second");
        prompts->saveChoices = {SaveChoice::Cancel};
        QVERIFY(Drop(second));
        QTRY_COMPARE_WITH_TIMEOUT(prompts->saveQuestions, 1, Later);
        Settle();
        QCOMPARE(ui().dd_group->currentText(), QStringLiteral("first"));
        QVERIFY(form->isWindowModified());

        prompts->saveChoices = {SaveChoice::Discard};
        QVERIFY(Drop(second));
        QTRY_COMPARE_WITH_TIMEOUT(ui().dd_group->currentText(), QStringLiteral("second"), Later);
        QCOMPARE(prompts->saveQuestions, 2);
        QCOMPARE(form->windowTitle(), QStringLiteral("second.ini[*] \u2014 Varnoleth"));

        // Two files, or something that is no file, are not taken.
        QMimeData two;
        two.setUrls({QUrl::fromLocalFile(second), QUrl::fromLocalFile(second)});
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &two, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(form, &enter);
        QVERIFY(!enter.isAccepted());
        QVERIFY(!Drop(QString()));
    }

    void aLoadThatFindsNothingIsToldAndChangesNothing_data()
    {
        QTest::addColumn<QString>("route");
        QTest::addColumn<QByteArray>("bytes"); // the file's; null: no file at all
        QTest::addColumn<bool>("folder");
        QTest::addColumn<QString>("why");
        const QString noSection = QStringLiteral("no [RepChangeEffects] section: ");
        struct Kind {
            const char *name;
            QByteArray bytes;
            bool folder;
            QString why;
        };
        const QByteArray utf16 = QByteArray("\xFF\xFE", 2) +
                                 QByteArray(reinterpret_cast<const char *>(u"[RepChangeEffects]\r\ngroup = a\r\n"), 60);
        const Kind kinds[] = {
            {"missing", QByteArray(), false, QStringLiteral("no such file")},
            {"folder", QByteArray(), true, QStringLiteral("a folder, not a regular file")},
            {"empty", QByteArray(""), false, QStringLiteral("the file is empty")},
            {"byte order mark alone", QByteArray("\xEF\xBB\xBF"), false,
             QStringLiteral("the file holds only a byte order mark")},
            {"no section", QByteArray("; a note\n[Other]\nkey = 1\n"), false,
             noSection + QStringLiteral("none of its 2 lines of text opens one")},
            {"binary", QByteArray("\x7F" "ELF\x02\x01\x01\0\0\0\r\n\x89PNG\x1A", 17), false,
             noSection + QStringLiteral("the file holds NUL bytes, as a binary file does")},
            {"UTF-16", utf16, false, noSection + QStringLiteral("the file is UTF-16 text (save it as 8-bit text to read it)")},
        };
        for (const char *route : {"dialog", "command line", "drop"}) {
            for (const Kind &kind : kinds)
                QTest::addRow("%s, %s", route, kind.name)
                    << QString::fromLatin1(route) << kind.bytes << kind.folder << kind.why;
        }
    }

    // A load that finds nothing to read says so as the command line does, and
    // the window stays exactly as it was: table, list, selection, title, the
    // unsaved step, the history and the relations window.
    void aLoadThatFindsNothingIsToldAndChangesNothing()
    {
        QFETCH(QString, route);
        QFETCH(QByteArray, bytes);
        QFETCH(bool, folder);
        QFETCH(QString, why);
        const QString kept = dir.filePath(QStringLiteral("mymod.ini"));
        WriteAll(kept, "[RepChangeEffects]\ngroup = kept\nevnt = 1\n"); // one finding
        LoadThroughDialog(form, *prompts, kept);
        MakeAChange();
        const auto *findings = form->findChild<FindingsPanel *>(QStringLiteral("findings"));
        QVERIFY(findings->isVisible());
        const QString foundBefore = findings->Summary();
        ui().btn_relations->click();
        ActivateForClick(form);
        const std::string table = EmpathyText(Table());
        const QString title = form->windowTitle();
        const QString undo = ui().btn_undo->toolTip();
        const QStringList values = Column(ui().editor_single, 1);
        // What the relations window follows.
        QSignalSpy reset(document, &EmpathyDocument::Reset);
        QSignalSpy changed(document, &EmpathyDocument::Changed);

        const QTemporaryDir here;
        const QString path = here.filePath(QStringLiteral("nothing.ini"));
        if (folder)
            QVERIFY(QDir(here.path()).mkpath(QStringLiteral("nothing.ini")));
        else if (!bytes.isNull())
            WriteAll(path, bytes.toStdString());
        prompts->saveChoices = {SaveChoice::Discard}; // the edit is kept all the same
        if (route == QLatin1String("dialog")) {
            prompts->files.push_back(path);
            QTest::mouseClick(ui().btn_load, Qt::LeftButton);
        } else if (route == QLatin1String("command line")) {
            OpenStartFile(*form, path);
        } else {
            QVERIFY(Drop(path));
        }
        QTRY_COMPARE_WITH_TIMEOUT(prompts->errors.size(), 1, Later);
        QCOMPARE(prompts->errors.front(),
                 QStringLiteral("nothing to read in \"%1\": %2").arg(QDir::toNativeSeparators(path), why));
        QCOMPARE(EmpathyText(Table()), table);
        QCOMPARE(ui().dd_group->currentText(), QStringLiteral("kept"));
        QCOMPARE(Column(ui().editor_single, 1), values);
        QCOMPARE(form->windowTitle(), title);
        QVERIFY(form->isWindowModified());
        QCOMPARE(ui().btn_undo->toolTip(), undo);
        QCOMPARE(reset.count() + changed.count(), 0);
        QVERIFY(findings->isVisible());
        QCOMPARE(findings->Summary(), foundBefore);
        QCOMPARE(findings->List()->topLevelItemCount(), 1);
    }

    // Ctrl+O, Ctrl+S, F1 and Ctrl+Q act as their buttons; the tooltips say so.
    void shortcutsActAsTheirButtons()
    {
        QVERIFY(ui().btn_load->toolTip().contains(QStringLiteral("Ctrl+O")));
        QVERIFY(ui().btn_save->toolTip().contains(QStringLiteral("Ctrl+S")));
        QVERIFY(ui().pageControl->tabToolTip(2).contains(QStringLiteral("F1")));
        ClickCell(ui().editor_single, 1, 0); // the keys go to whatever has the focus
        prompts->files.push_back(WriteFile(QStringLiteral("mymod.ini"), "by_key"));
        Press(Qt::Key_O, Qt::ControlModifier);
        QTRY_COMPARE_WITH_TIMEOUT(ui().dd_group->currentText(), QStringLiteral("by_key"), Later);
        MakeAChange();
        const QString saved = dir.filePath(QStringLiteral("saved.ini"));
        prompts->files.push_back(saved);
        Press(Qt::Key_S, Qt::ControlModifier);
        QVERIFY(QFile::exists(saved));
        QVERIFY(!form->isWindowModified());
        Press(Qt::Key_F1);
        QCOMPARE(ui().pageControl->currentWidget(), ui().page_help);
        ShowPage(ui().pageControl, 0);
        MakeAChange();
        prompts->saveChoices = {SaveChoice::Cancel};
        Press(Qt::Key_Q, Qt::ControlModifier);
        QCOMPARE(prompts->saveQuestions, 1);
        QVERIFY(form->isVisible());
        prompts->saveChoices = {SaveChoice::Discard};
        Press(Qt::Key_Q, Qt::ControlModifier);
        QVERIFY(!form->isVisible());
    }

#ifndef _WIN32 // FIFOs
    // varnoleth <(git show HEAD:empathy.ini): what is no regular file but can
    // be read, a FIFO here, is read to its end as the file it carries.
    void aFifoNamedAtStartIsRead()
    {
        const QString path = dir.filePath(QStringLiteral("fifo"));
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        std::thread writer([&] {
            std::FILE *fifo = std::fopen(QFile::encodeName(path).constData(), "wb");
            std::fputs("[RepChangeEffects]\ngroup = from_a_fifo\nevent = object_destruction, -1\n", fifo);
            std::fclose(fifo);
        });
        // Where the window does not read, a reader of the test's own lets the writer finish.
        struct Finish {
            std::thread &writer;
            QString path;
            ~Finish()
            {
                const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK);
                writer.join();
                ::close(fd);
            }
        } finish{writer, path};
        OpenStartFile(*form, path);
        QTRY_COMPARE_WITH_TIMEOUT(ui().dd_group->currentText(), QStringLiteral("from_a_fifo"), Later);
        QVERIFY(prompts->errors.isEmpty());
    }
#endif
};

QTEST_MAIN(OpeningFilesTest)
#include "OpeningFilesTest.moc"
