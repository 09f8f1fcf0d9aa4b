// After a load, the window tells what the reader noticed, once, beside the
// work; nothing for a clean file.

#include "FormMain.h"
#include "LoadFindings.h"
#include "ui_FormMain.h"

#include "WindowTestSupport.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace varnoleth;

namespace {
const QString Fixtures = QStringLiteral(VARNOLETH_FIXTURES);
}

class LoadFindingsTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<Windows> windows;
    TForm1 *form = nullptr;

    Ui::FormMain &ui() { return *form->ui; }
    QList<QMessageBox *> Boxes() { return form->findChildren<QMessageBox *>(LoadFindings::BoxName); }

    void Load(const QString &path)
    {
        windows->prompts.files.push_back(path);
        ui().btn_load->click();
    }

private slots:
    void init()
    {
        windows = std::make_unique<Windows>();
        form = windows->form.get();
        QVERIFY(QTest::qWaitForWindowExposed(form));
    }

    void cleanup() { windows.reset(); }

    void findingsAreToldOnceWithoutBlockingTheWindow()
    {
        Load(Fixtures + QStringLiteral("/findings.ini"));
        QCOMPARE(Boxes().size(), 1);
        QMessageBox *box = Boxes().front();
        QTRY_VERIFY(box->isVisible());
        QVERIFY(!box->isModal());
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
        QCOMPARE(box->textFormat(), Qt::PlainText);
        const QStringList summary = box->text().split(QLatin1Char('\n'));
        QVERIFY(summary.front().startsWith(QStringLiteral("\"findings.ini\" is loaded")));
        for (const char *line : {"4 lines were ignored", "2 lines were overridden by later lines",
                                 "a save will drop 1 rate or section", "1 other note"})
            QVERIFY2(summary.contains(QLatin1String(line)), line);
        const QStringList details = box->detailedText().split(QLatin1Char('\n'));
        QCOMPARE(details.size(), 8);
        QCOMPARE(details.front(), QStringLiteral("line 5: event object_destruction again: overrides line 4"));
        QCOMPARE(details.back(), QStringLiteral("line 14: empathy_rate towards \"alpha_grp\" again: overrides line 13"));

        // The window takes typing beside the box: picking beta_grp shows its
        // rate towards alpha_grp as the later of its two lines set it.
        ui().dd_group->setFocus();
        QTest::keyClick(ui().dd_group, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(ui().dd_group, QStringLiteral("beta_grp"));
        QCOMPARE(ui().dd_group->currentIndex(), 1);
        const QStringList keys = Column(ui().editor_single, 0);
        const int alphaRow = static_cast<int>(keys.indexOf(QStringLiteral("alpha_grp")));
        QVERIFY(alphaRow > 0);
        QCOMPARE(ui().editor_single->Cell(1, alphaRow), QStringLiteral("0.25"));
        QVERIFY(windows->prompts.errors.isEmpty());
    }

    void aNewLoadReplacesTheBoxAndACleanFileSaysNothing()
    {
        Load(Fixtures + QStringLiteral("/findings.ini"));
        QPointer<QMessageBox> first = Boxes().value(0);
        QVERIFY(first);
        Load(Fixtures + QStringLiteral("/findings.ini"));
        QVERIFY(!first);
        QCOMPARE(Boxes().size(), 1);

        Load(Fixtures + QStringLiteral("/small-normalized.ini"));
        QCOMPARE(Boxes().size(), 0);
        QCOMPARE(ui().dd_group->count(), 3);
    }

    // A file's bytes are shown as the command line shows them: control
    // characters escaped, the code page's letters as letters, in the box and in
    // an error report alike.
    void fileBytesAreShownEscaped()
    {
        QTemporaryDir dir;
        auto write = [&dir](const char *name, const QByteArray &bytes) {
            QFile file(dir.filePath(QLatin1String(name)));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        };
        write("escape.ini", QByteArray("[RepChangeEffects]\r\ngroup = gamma_\xC4\r\nk\x1b[2J = 1\r\n"));
        write("bad.ini", QByteArray("[RepChangeEffects]\r\ngroup = a\r\nevent = object_destruction, 1\x1b[2J\0x\r\n", 68));
        Load(dir.filePath(QStringLiteral("escape.ini")));
        QCOMPARE(Boxes().size(), 1);
        QCOMPARE(Boxes().front()->detailedText(), QStringLiteral("line 3: unknown key \"k\\x1b[2J\": the line is ignored"));
        QCOMPARE(ui().dd_group->itemText(0), QStringLiteral("gamma_\u00C4"));

        Load(dir.filePath(QStringLiteral("bad.ini")));
        QCOMPARE(windows->prompts.errors.size(), 1);
        QVERIFY2(windows->prompts.errors.front().startsWith(QStringLiteral("\"1\\x1b[2J\\x00x\" is an invalid float (file")),
                 qPrintable(windows->prompts.errors.front()));
    }
};

QTEST_MAIN(LoadFindingsTest)
#include "LoadFindingsTest.moc"
