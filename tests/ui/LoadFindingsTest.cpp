// After a load, the window lists what the reader noticed beside the grids,
// covering none of them: one row a finding, counts that add up, and each row
// leads to its group and value. Nothing for a clean file.

#include "FindingsPanel.h"
#include "FormMain.h"
#include "LoadFindings.h"
#include "ui_FormMain.h"

#include "WindowTestSupport.h"

#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QRegularExpression>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>
#include <QTextDocument>
#include <QLabel>
#include <QHelpEvent>
#include <QToolButton>
#include <QTreeWidget>

#include <memory>

using namespace varnoleth;

namespace {
const QString Fixtures = QStringLiteral(VARNOLETH_FIXTURES);
}

class LoadFindingsTest : public WindowTest {
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> settings_; // the user's settings are never touched

    FindingsPanel *Panel() { return form->findChild<FindingsPanel *>(QStringLiteral("findings")); }
    QTreeWidget *List() { return Panel()->List(); }

    // The rows as the list shows them: "line | group | message".
    QStringList Rows()
    {
        QStringList rows;
        for (int i = 0; i < List()->topLevelItemCount(); ++i) {
            const QTreeWidgetItem *item = List()->topLevelItem(i);
            rows << item->text(0) + QStringLiteral(" | ") + item->text(1) + QStringLiteral(" | ") + item->text(2);
        }
        return rows;
    }

    void Load(const QString &path) { LoadThroughDialog(form, *prompts, path); }

    // The tooltip on show, if any.
    static QLabel *VisibleTip()
    {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (w->inherits("QTipLabel") && w->isVisible())
                return qobject_cast<QLabel *>(w);
        }
        return nullptr;
    }

    // Where a row shows on the list's viewport.
    QPoint RowPoint(int row)
    {
        QTreeWidgetItem *item = List()->topLevelItem(row);
        List()->scrollToItem(item);
        return List()->visualItemRect(item).center();
    }

private slots:
    void initTestCase()
    {
        settings_ = std::make_unique<QTemporaryDir>();
        QSettings::setDefaultFormat(QSettings::IniFormat);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings_->path());
        QCoreApplication::setOrganizationName(QStringLiteral("VarnolethLoadFindingsTest"));
    }

    void init()
    {
        QSettings().clear();
        WindowTest::init();
    }

    void cleanup() { WindowTest::cleanup(); }

    // The window keeps its width, which cuts long findings: the list floats
    // in a window of its own that the user sizes, and docks back, each by
    // the button beside its close button; where it stands and the size of
    // its window are kept for the next start.
    void theFindingsFloatInAWindowOfTheirOwnAndDockBack()
    {
        const int plain = form->height();
        Load(Fixtures + QStringLiteral("/findings.ini"));
        const int grown = form->height();
        QVERIFY(grown > plain);
        QTest::mouseClick(Panel()->FloatButton(), Qt::LeftButton);
        QVERIFY(Panel()->isWindow());
        QTRY_VERIFY_WITH_TIMEOUT(Panel()->isVisible(), Later);
        QCOMPARE(Panel()->windowTitle(), QStringLiteral("Findings \u2014 findings.ini"));
        QCOMPARE(form->height(), plain); // the room goes back to the pages
        QCOMPARE(ui().pageControl->geometry().bottom() + 1, form->height());
        QCOMPARE(List()->topLevelItemCount(), 8);
        // Sized as the user likes, wider than the main window.
        Panel()->resize(900, 420);
        QTRY_COMPARE_WITH_TIMEOUT(Panel()->size(), QSize(900, 420), Later);
        // A row still leads to its group.
        ActivateForClick(List());
        const QPoint at = RowPoint(7);
        QTest::mousePress(List()->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(List()->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(List()->viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(ui().dd_group->currentText(), QStringLiteral("beta_grp"));
        // The next load lists its findings there.
        Load(Fixtures + QStringLiteral("/findings.ini"));
        QVERIFY(Panel()->isWindow() && Panel()->isVisible());
        QCOMPARE(Panel()->size(), QSize(900, 420));
        QCOMPARE(form->height(), plain);
        // Closing its window hides it until the next load, as its close button does.
        Panel()->close();
        QVERIFY(Panel()->isHidden());
        QCOMPARE(form->height(), plain);

        // The program started again: floating, at the size it was given.
        cleanup();
        WindowTest::init();
        Load(Fixtures + QStringLiteral("/findings.ini"));
        QVERIFY(Panel()->isWindow());
        QTRY_VERIFY_WITH_TIMEOUT(Panel()->isVisible(), Later);
        QCOMPARE(Panel()->size(), QSize(900, 420));
        // Docked by the same button: under the pages again, the window grown.
        QTest::mouseClick(Panel()->FloatButton(), Qt::LeftButton);
        QVERIFY(!Panel()->isWindow());
        QVERIFY(Panel()->isVisible());
        QVERIFY(form->height() > plain);
        QVERIFY(!Panel()->geometry().intersects(ui().pageControl->geometry()));
        cleanup();
        WindowTest::init();
        Load(Fixtures + QStringLiteral("/findings.ini"));
        QVERIFY(!Panel()->isWindow() && Panel()->isVisible());
    }

    // A long tooltip wraps rather than running off the screen in one line;
    // a short one is not broken into a narrow column.
    void aLongTooltipWraps()
    {
        Load(Fixtures + QStringLiteral("/findings.ini"));
        QTreeWidgetItem *row = List()->topLevelItem(1);
        const QString message = row->text(2);
        QVERIFY(message.size() > 90);
        List()->scrollToItem(row);
        const QPoint at = List()->visualRect(List()->model()->index(1, 2)).center();
        QHelpEvent help(QEvent::ToolTip, at, List()->viewport()->mapToGlobal(at));
        QApplication::sendEvent(List()->viewport(), &help);
        QLabel *tip = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((tip = VisibleTip()) != nullptr, Later);
        const QFontMetrics metrics(tip->font());
        QVERIFY2(tip->width() < metrics.horizontalAdvance(message), qPrintable(QString::number(tip->width())));
        QVERIFY(tip->height() >= 2 * metrics.lineSpacing());
        QTextDocument shown;
        shown.setHtml(tip->text());
        QCOMPARE(shown.toPlainText().replace(QLatin1Char('\n'), QLatin1Char(' ')), message); // every word there
        QToolTip::hideText();
        // A short one stays on one line.
        const QPoint group = List()->visualRect(List()->model()->index(1, 1)).center();
        QHelpEvent shortHelp(QEvent::ToolTip, group, List()->viewport()->mapToGlobal(group));
        QApplication::sendEvent(List()->viewport(), &shortHelp);
        QTRY_VERIFY_WITH_TIMEOUT((tip = VisibleTip()) != nullptr && tip->text().contains(QStringLiteral("alpha_grp")), Later);
        QVERIFY(tip->height() < 2 * metrics.lineSpacing());
        QToolTip::hideText();
    }

    void findingsAreListedBesideTheGridsWithCountsThatAddUp()
    {
        QVERIFY(Panel()->isHidden());
        const int before = form->height();
        Load(Fixtures + QStringLiteral("/findings.ini"));
        QVERIFY(Panel()->isVisible());
        QCOMPARE(Rows(),
                 (QStringList{
                     "5 | alpha_grp | event object_destruction again: overrides line 4",
                     "6 | alpha_grp | empathy_rate \"beta_grp 0.4\" has no comma between group name and number: "
                     "the line is ignored",
                     "7 | alpha_grp | \"alpha_grp\" rates itself: a save drops a group's rate towards itself",
                     "8 | alpha_grp | empathy_rate towards \"omega_grp\": no group bears that name, the line is "
                     "ignored (a save drops it)",
                     "11 | beta_grp | unknown key \"evnt\": the line is ignored",
                     "12 | beta_grp | unknown event \"random_mission_sucess\": the line is ignored",
                     "13 | beta_grp | \"0.1234567\" is more precise than a save keeps: it is saved as 0.123457",
                     "14 | beta_grp | empathy_rate towards \"alpha_grp\" again: overrides line 13",
                 }));
        // Every finding counted once, under a name that says what it is.
        const QString summary = Panel()->Summary();
        QVERIFY2(summary.startsWith(QStringLiteral("8 findings in \"findings.ini\": ")), qPrintable(summary));
        for (const char *count : {"2 lines that override earlier ones", "1 line without a comma",
                                  "1 rate of a group towards itself", "1 rate towards a name no group bears",
                                  "1 unknown key", "1 unknown event", "1 number a save rounds"})
            QVERIFY2(summary.contains(QLatin1String(count)), count);
        int counted = 0;
        const QString counts = summary.section(QStringLiteral(": "), 1);
        for (const QString &part : counts.split(QStringLiteral(", ")))
            counted += part.section(QLatin1Char(' '), 0, 0).toInt();
        QCOMPARE(counted, List()->topLevelItemCount());

        // Beside the pages, covering none of them; the window grew for it
        // within the screen.
        QVERIFY(!Panel()->geometry().intersects(ui().pageControl->geometry()));
        QVERIFY(form->height() > before);
        QVERIFY(form->screen()->availableGeometry().contains(form->geometry()));
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
        QVERIFY(prompts->errors.isEmpty());

        // The window takes typing beside it: picking beta_grp shows its rate
        // towards alpha_grp as the later of its two lines set it.
        TypeIntoGroupBox(ui().dd_group, QStringLiteral("beta_grp"));
        QCOMPARE(ui().dd_group->currentIndex(), 1);
        const QStringList keys = Column(ui().editor_single, 0);
        QCOMPARE(ui().editor_single->Cell(1, static_cast<int>(keys.indexOf(QStringLiteral("alpha_grp")))),
                 QStringLiteral("0.25"));
    }

    void aRowLeadsToItsGroupAndValue_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("byReturn"); // else a double click
        QTest::addColumn<QString>("group");
        QTest::addColumn<int>("cell"); // the Single Edit row made current, 0: none
        QTest::newRow("an event, double click") << 0 << false << "alpha_grp" << 1;
        QTest::newRow("a rate, Return") << 7 << true << "beta_grp" << 5;
        QTest::newRow("a rate towards itself, double click") << 2 << false << "alpha_grp" << 5;
        QTest::newRow("a rounded rate, Return") << 6 << true << "beta_grp" << 5;
        QTest::newRow("an unknown key, Return") << 4 << true << "beta_grp" << 0;
    }

    // A double click or Return on a row selects its group and brings the row
    // of its key or rate into view in the Single Edit grid.
    void aRowLeadsToItsGroupAndValue()
    {
        QFETCH(int, row);
        QFETCH(bool, byReturn);
        QFETCH(QString, group);
        QFETCH(int, cell);
        Load(Fixtures + QStringLiteral("/findings.ini"));
        // Another group shown, and another page.
        TypeIntoGroupBox(ui().dd_group, group == QLatin1String("alpha_grp") ? QStringLiteral("beta_grp")
                                                                            : QStringLiteral("alpha_grp"));
        ShowPage(ui().pageControl, 2);
        ActivateForClick(List());
        if (byReturn) {
            QTest::mouseClick(List()->viewport(), Qt::LeftButton, {}, RowPoint(row));
            QCOMPARE(List()->currentIndex().row(), row);
            QTest::keyClick(List(), Qt::Key_Return);
        } else {
            const QPoint at = RowPoint(row);
            QTest::mousePress(List()->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseRelease(List()->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(List()->viewport(), Qt::LeftButton, {}, at);
        }
        QCOMPARE(ui().dd_group->currentText(), group);
        QCOMPARE(ui().pageControl->currentWidget(), ui().page_single);
        StringGrid *grid = ui().editor_single;
        if (cell > 0) {
            QCOMPARE(grid->currentIndex(), grid->IndexOf(1, cell));
            QCOMPARE(grid->selectionModel()->selectedIndexes(), QModelIndexList{grid->IndexOf(1, cell)});
            QVERIFY(grid->viewport()->rect().contains(grid->visualRect(grid->IndexOf(1, cell))));
        }
        QCOMPARE(Focused(), List()); // the keyboard stays on the list, for the next finding
        QVERIFY(prompts->errors.isEmpty());
    }

    void theListEmptiesOnTheNextLoadAndACleanFileShowsNone()
    {
        Load(Fixtures + QStringLiteral("/findings.ini"));
        const int grown = form->height();
        Load(Fixtures + QStringLiteral("/findings.ini"));
        QCOMPARE(List()->topLevelItemCount(), 8); // replaced, not added to
        QCOMPARE(form->height(), grown);

        // Its close button hides it until the next load; the room goes back.
        auto *hide = Panel()->findChild<QToolButton *>(QStringLiteral("btn_hideFindings"));
        QVERIFY(hide);
        QTest::mouseClick(hide, Qt::LeftButton);
        QVERIFY(Panel()->isHidden());
        QVERIFY(form->height() < grown);
        QCOMPARE(ui().pageControl->geometry().bottom() + 1, form->height());
        Load(Fixtures + QStringLiteral("/findings.ini"));
        QVERIFY(Panel()->isVisible());
        QCOMPARE(form->height(), grown);

        Load(Fixtures + QStringLiteral("/small-normalized.ini"));
        QVERIFY(Panel()->isHidden());
        QCOMPARE(List()->topLevelItemCount(), 0);
        QCOMPARE(ui().dd_group->count(), 3);
        QCOMPARE(ui().pageControl->geometry().bottom() + 1, form->height()); // the pages have the room back
    }

    // A file can hold millions of findings (every rate with seven decimals):
    // all are counted, the first LoadFindings::Kept listed.
    void manyFindingsAreCountedAndTheFirstListed()
    {
        const QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("many.ini"));
        std::string text = "[RepChangeEffects]\ngroup = a\n";
        const int many = static_cast<int>(LoadFindings::Kept) + 50;
        for (int i = 0; i < many; ++i)
            text += "evnt = 1\n";
        WriteAll(path, text);
        Load(path);
        QCOMPARE(List()->topLevelItemCount(), static_cast<int>(LoadFindings::Kept));
        QCOMPARE(Panel()->Summary(), QStringLiteral("%1 findings in \"many.ini\": %1 unknown keys (the first %2 are "
                                                    "listed; varnoleth-cli lint lists them all)")
                                         .arg(many)
                                         .arg(LoadFindings::Kept));
    }

    // Names from the file are shown as they are.
    void findingsShowAsPlainText()
    {
        const QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("markup.ini"));
        WriteAll(path, "[RepChangeEffects]\ngroup = <b>bold</b>\nevnt = 1\n");
        Load(path);
        QCOMPARE(Rows(), QStringList{QStringLiteral("3 | <b>bold</b> | unknown key \"evnt\": the line is ignored")});
    }

    // A file's bytes never reach the screen raw: a control character is
    // shown escaped, in the list and in an error, and a NUL does not cut the
    // message short.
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
        QCOMPARE(List()->topLevelItemCount(), 1);
        QCOMPARE(List()->topLevelItem(0)->text(2), QStringLiteral("unknown key \"k\\x1b[2J\": the line is ignored"));
        QCOMPARE(ui().dd_group->itemText(0), QStringLiteral("gamma_\u00C4"));

        Load(dir.filePath(QStringLiteral("bad.ini")));
        QCOMPARE(prompts->errors.size(), 1);
        QVERIFY2(prompts->errors.front().startsWith(QStringLiteral("\"1\\x1b[2J\\x00x\" is an invalid float (file")),
                 qPrintable(prompts->errors.front()));
    }
};

QTEST_MAIN(LoadFindingsTest)
#include "LoadFindingsTest.moc"
