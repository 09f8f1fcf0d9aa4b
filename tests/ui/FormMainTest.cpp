// The main window, driven as a user would, with every dialog answered by script.

#include "FormAdditional.h"
#include "FormMain.h"
#include "HelpText.h"
#include "ui_FormMain.h"

#include "format/EmpathyFile.h"
#include "Locale.h"
#include "NoticeLine.h"
#include "ScriptedPrompts.h"
#include "WindowTestSupport.h"
#include "StringGrid.h"
#include "TableText.h"
#include "Version.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QFontMetricsF>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTabBar>
#include <QLineEdit>
#include <QLocale>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <cmath>
#include <memory>

using namespace varnoleth;

namespace {

const QString Fixtures = QStringLiteral(VARNOLETH_FIXTURES);

std::string ReadAll(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll().toStdString();
}

} // namespace

// Receives the addresses the Help page's links open.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void Open(const QUrl &url) { opened << url; }
};

class FormMainTest : public WindowTest {
    Q_OBJECT

private:
    StringGrid *single() { return ui().editor_single; }
    StringGrid *changes() { return ui().editor_changes; }

    // Loads a file through the open dialog.
    void Load(const QString &path)
    {
        LoadThroughDialog(form, *prompts, path);
    }

    void PickGroup(const QString &name) { ::PickGroup(ui().dd_group, name); }

    void Save(const QString &path)
    {
        prompts->files.push_back(path);
        QTest::mouseClick(ui().btn_save, Qt::LeftButton);
    }

    // Three groups A, B, C; A destroys at -1 and rates B at -0.1.
    QString WriteAbc()
    {
        const QString path = dir.filePath(QStringLiteral("empathy.ini"));
        WriteAll(path, "[RepChangeEffects]\ngroup = A\nevent = object_destruction, -1\nempathy_rate = B, -0.1\n"
                       "empathy_rate = C, 0.25\n"
                       "[RepChangeEffects]\ngroup = B\nempathy_rate = A, 0.3\n"
                       "[RepChangeEffects]\ngroup = C\n");
        return path;
    }

private slots:
    void startsEmptyCentredWithTheLayoutsColumnWidths()
    {
        QCOMPARE(form->windowTitle(), QStringLiteral("Varnoleth[*]"));
        QVERIFY(!form->isWindowModified());
        // Centred on the screen, its top kept on the screen when it is taller.
        const QRect screen = form->screen()->availableGeometry();
        const QRect window = form->geometry();
        QVERIFY(std::abs(window.center().x() - screen.center().x()) <= 1);
        QVERIFY(std::abs(window.center().y() - screen.center().y()) <= 1 || window.top() == screen.top());
        QCOMPARE(ui().dd_group->count(), 0);
        QVERIFY(!ui().btn_delete->isEnabled());
        QVERIFY(!ui().page_mass->isEnabled());
        QVERIFY(ui().btn_save->isEnabled() && ui().btn_add->isEnabled() && ui().btn_load->isEnabled());
        QCOMPARE(ui().pageControl->currentWidget(), ui().page_single);
        QCOMPARE(Column(single(), 0), QStringList{QStringLiteral("Key")});
        QCOMPARE(Column(changes(), 0), QStringList{QStringLiteral("Group")});
        QCOMPARE(Column(ui().editor_mass, 0),
                 (QStringList{"Key", "object_destruction", "random_mission_success", "random_mission_failure",
                              "random_mission_abortion", "empathy"}));
        QCOMPARE(Column(ui().editor_mass, 1), (QStringList{"Value", "0", "0", "0", "0", "0"}));
        // The key columns are 160 wide unless the font needs more for the
        // longest key; the other widths follow from the grids' widths.
        const int keys = single()->ColWidth(0);
        QVERIFY(keys >= 160);
        QCOMPARE(keys == 160,
                 std::ceil(QFontMetricsF(single()->font()).horizontalAdvance(QStringLiteral("random_mission_abortion"))) +
                         7 <= 160);
        QCOMPARE(single()->ColWidth(1), single()->width() - keys - 21);
        QCOMPARE(changes()->ColWidth(0), 96);
        QCOMPARE(changes()->ColWidth(1), 79);
        QCOMPARE(ui().editor_mass->ColWidth(0), keys);
        QCOMPARE(ui().editor_mass->ColWidth(1), 96);
        QCOMPARE(ui().editor_mass->width(), 256 + keys - 160);
    }

    void keepsItsWidthWhileTheGridsFollowTheHeight()
    {
        const QSize massSize = ui().editor_mass->size();
        form->resize(800, 900);
        QTRY_COMPARE_WITH_TIMEOUT(form->width(), 510, Later);
        QCOMPARE(form->height(), 900);
        const int bottom = ui().page_single->height();
        QTRY_COMPARE_WITH_TIMEOUT(single()->geometry().bottom() + 1, bottom, Later);
        QCOMPARE(changes()->height(), single()->height());
        QCOMPARE(ui().editor_mass->size(), massSize);
    }

    void helpPageShowsTheFormulaCreditAndLinks()
    {
        QCOMPARE(ui().lbl_help1->text().split(QLatin1Char('\n')),
                 (QStringList{"Calculation:", "", "RepChange_OtherFaction = CurrentFaction_DestroyedObject * "
                              "CurrentFaction_OtherFaction", "", "", "Example:", "",
                              "Liberty Navy object_destruction = -1", "Liberty Navy empathy to Liberty Rogues = -0.1",
                              "", "RepChange to Rogues = -1 * -0.1 = 0.1"}));
        QCOMPARE(ui().lbl_made->text(),
                 QStringLiteral("Varnoleth " VARNOLETH_VERSION ", made with Qt ") + QString::fromLatin1(qVersion()));
        for (QLabel *label : std::initializer_list<QLabel *>{ui().lbl_help1, ui().lbl_made, ui().lbl_link, ui().lbl_link1, ui().lbl_selected})
            QCOMPARE(label->textFormat(), Qt::PlainText);

        UrlCatcher catcher;
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "Open");
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "Open");
        QTest::mouseClick(ui().lbl_link1, Qt::LeftButton);
        QTest::mouseClick(ui().lbl_link, Qt::LeftButton);
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        QCOMPARE(catcher.opened.size(), 2);
        QCOMPARE(catcher.opened[0], QUrl(QStringLiteral("https://www.qt.io/")));
        QCOMPARE(catcher.opened[1], QUrl(DocumentationUrl()));

        // The documentation of a program: the installed README when there is
        // one, else the copy beside the program in a build tree.
        QTemporaryDir tree;
        const QString bin = tree.filePath(QStringLiteral("bin"));
        const QString doc = QDir::cleanPath(bin + QStringLiteral("/" VARNOLETH_DOCDIR_FROM_BINDIR));
        QVERIFY(QDir().mkpath(bin) && QDir().mkpath(doc));
        const auto create = [](const QString &path) { return QFile(path).open(QIODevice::WriteOnly); };
        QVERIFY(create(bin + QStringLiteral("/README.md")));
        QCOMPARE(QUrl(DocumentationUrl(bin)), QUrl::fromLocalFile(bin + QStringLiteral("/README.md")));
        QVERIFY(create(doc + QStringLiteral("/README.md")));
        QCOMPARE(QUrl(DocumentationUrl(bin)), QUrl::fromLocalFile(doc + QStringLiteral("/README.md")));
    }

    // Where nothing on the system opens a link (no web browser, no viewer for
    // the README; the offscreen platform opens none), the page says so under
    // the links with the address to copy; a link opened later takes it away.
    void aLinkNothingOpensIsToldOnThePage()
    {
        ShowPage(ui().pageControl, 2);
        QTest::mouseClick(ui().lbl_link1, Qt::LeftButton);
        auto *told = ui().helpContents->findChild<QLabel *>(QStringLiteral("lbl_linkFailed"));
        QVERIFY(told != nullptr);
        QTRY_VERIFY_WITH_TIMEOUT(told->isVisible(), Later);
        QCOMPARE(told->text(), QStringLiteral("Nothing on this system opens the address (no web browser was found); "
                                              "it is https://www.qt.io/"));
        QCOMPARE(told->textFormat(), Qt::PlainText);
        QVERIFY(told->textInteractionFlags() & Qt::TextSelectableByMouse);
        QVERIFY(told->geometry().top() > ui().lbl_link1->geometry().bottom());
        QVERIFY(ui().helpContents->height() > told->geometry().bottom());
        QTest::mouseClick(ui().lbl_link, Qt::LeftButton);
        QCOMPARE(told->text(), QStringLiteral("Nothing on this system opens the documentation (no viewer for it was "
                                              "found); it is the file ") +
                                   QDir::toNativeSeparators(QUrl(DocumentationUrl()).toLocalFile()));
        UrlCatcher catcher;
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "Open");
        QTest::mouseClick(ui().lbl_link1, Qt::LeftButton);
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        QCOMPARE(catcher.opened.size(), 1);
        QVERIFY(told->isHidden());
    }

    // The README the documentation link opens: installed, beside the program
    // in a build tree, or the checkout's own above a build not installed (a
    // README of something else there is not taken).
    void theDocumentationLinkFindsTheReadme_data()
    {
        QTest::addColumn<QStringList>("readmes"); // folders under the tree holding one, "*" marking ours
        QTest::addColumn<QString>("program");    // the program's folder under the tree
        QTest::addColumn<QString>("opened");     // the folder of the README opened; "" the installed one
        QTest::newRow("installed") << QStringList{"*share/doc/varnoleth", "*bin"} << "bin" << "share/doc/varnoleth";
        QTest::newRow("beside the program") << QStringList{"*checkout/build/app"} << "checkout/build/app"
                                            << "checkout/build/app";
        QTest::newRow("the checkout above a build") << QStringList{"*checkout"} << "checkout/build/app" << "checkout";
        QTest::newRow("a build beside in the checkout, configured apart")
            << QStringList{"*checkout"} << "checkout/build-asan/app/RelWithDebInfo" << "checkout";
        QTest::newRow("another project's README above") << QStringList{"elsewhere"} << "elsewhere/build/app" << "";
    }

    void theDocumentationLinkFindsTheReadme()
    {
        QFETCH(QStringList, readmes);
        QFETCH(QString, program);
        QFETCH(QString, opened);
        QTemporaryDir tree;
        for (QString folder : readmes) {
            const bool ours = folder.startsWith(QLatin1Char('*'));
            folder.remove(0, ours ? 1 : 0);
            QVERIFY(QDir().mkpath(tree.filePath(folder)));
            QFile readme(tree.filePath(folder + QStringLiteral("/README.md")));
            QVERIFY(readme.open(QIODevice::WriteOnly));
            readme.write(ours ? "# Varnoleth\n\nVarnoleth edits empathy.ini\n" : "# Something else\n");
        }
        const QString bin = tree.filePath(program);
        QVERIFY(QDir().mkpath(bin));
        const QString expected =
            opened.isEmpty() ? QDir::cleanPath(bin + QStringLiteral("/" VARNOLETH_DOCDIR_FROM_BINDIR "/README.md"))
                             : tree.filePath(opened + QStringLiteral("/README.md"));
        QCOMPARE(QUrl(DocumentationUrl(bin)), QUrl::fromLocalFile(expected));
    }

    // Below the formula, a few lines tell what a modder looks for: the keys,
    // the mirror option, Mass Edit, undo, the relations window, the findings.
    // The page scrolls where the window is short, so every line and link can
    // be reached.
    void helpPageGuidesBelowTheFormula()
    {
        QLabel *guide = form->findChild<QLabel *>(QStringLiteral("lbl_help2"));
        QVERIFY(guide);
        QCOMPARE(guide->textFormat(), Qt::PlainText);
        const QString text = guide->text();
        QVERIFY(text.split(QLatin1Char('\n')).size() <= 8);
        for (const char *named : {"Ctrl+O", "Ctrl+S", "Ctrl+Z", "Ctrl+Y", "Ctrl+Shift+Z", "F1", "Ctrl+M", "Ctrl+Q",
                                  "F2", "Ctrl+L", "Compare", "Ctrl+D", "Ctrl+T", "F8", "\"Copy from:\"", "\"change opposite group to same value\"", "Mass Edit", "\"Set All To\"",
                                  "\"Multiply All By\"", "Undo and Redo", "Relations", "Findings"})
            QVERIFY2(text.contains(QLatin1String(named)), named);
        ShowPage(ui().pageControl, 2);
        QVERIFY(guide->isVisible());
        QVERIFY(guide->geometry().top() > ui().lbl_help1->geometry().bottom());
        QVERIFY(ui().lbl_made->geometry().top() > guide->geometry().bottom());
        QVERIFY(guide->height() >= guide->heightForWidth(guide->width())); // nothing cut

        form->resize(form->width(), 300);
        auto *scroll = form->findChild<QScrollArea *>(QStringLiteral("helpScroll"));
        QTRY_VERIFY_WITH_TIMEOUT(scroll->verticalScrollBar()->isVisible(), Later);
        scroll->ensureWidgetVisible(ui().lbl_link1);
        const QRect link(ui().lbl_link1->mapTo(scroll->viewport(), QPoint(0, 0)), ui().lbl_link1->size());
        QVERIFY(scroll->viewport()->rect().contains(link));
    }

    void loadShowsTheFirstGroupAndSaveWritesTheLayout()
    {
        Load(Fixtures + QStringLiteral("/small.ini"));
        QVERIFY(prompts->errors.isEmpty());
        QCOMPARE(ui().dd_group->count(), 3);
        QCOMPARE(ui().dd_group->itemText(2), QStringLiteral("gamma_\u00C4_grp")); // Windows-1252 name shown right
        QCOMPARE(ui().dd_group->currentText(), QStringLiteral("alpha_grp"));
        QVERIFY(ui().btn_delete->isEnabled() && ui().page_mass->isEnabled());
        QCOMPARE(Column(single(), 0), (QStringList{"Key", "object_destruction", "random_mission_success",
                                                  "random_mission_failure", "random_mission_abortion", "alpha_grp",
                                                  "beta_grp", "gamma_\u00C4_grp"}));
        QCOMPARE(Column(single(), 1),
                 (QStringList{"Change", "-0.03", "0.0859", "0", "0", "<<SELF>>", "0.4", "0"}));
        QCOMPARE(Column(changes(), 1), (QStringList{"Change", "-0.03", "-0.012", "0"}));
        QVERIFY(!form->isWindowModified());

        const QString saved = dir.filePath(QStringLiteral("out.ini"));
        Save(saved);
        QCOMPARE(prompts->dialogFolders.last(), Fixtures); // opens where the loaded file is
        QCOMPARE(ReadAll(saved), ReadAll(Fixtures + QStringLiteral("/small-normalized.ini")));
    }

    // Cancelling says nothing; a file that holds nothing to read is told (the
    // kinds of such files: OpeningFilesTest); neither changes the window.
    void loadsThatFindNothingChangeNothing()
    {
        Load(WriteAbc());
        const QStringList shown = Column(single(), 1);
        WriteAll(dir.filePath(QStringLiteral("empty.ini")), "");
        WriteAll(dir.filePath(QStringLiteral("none.ini")), "; no section\n[Other]\n");
        prompts->files.push_back(std::nullopt); // cancelled
        QTest::mouseClick(ui().btn_load, Qt::LeftButton);
        QVERIFY(prompts->errors.isEmpty());
        Load(dir.filePath(QStringLiteral("missing.ini")));
        Load(dir.filePath(QStringLiteral("empty.ini")));
        QCOMPARE(Column(single(), 1), shown);
        QCOMPARE(GetGroupCount(), 3u);
        Load(dir.filePath(QStringLiteral("none.ini")));
        QCOMPARE(Column(single(), 1), shown);
        QCOMPARE(prompts->errors.size(), 3);

        WriteAll(dir.filePath(QStringLiteral("unnamed.ini")), "[RepChangeEffects]\n[RepChangeEffects]\n");
        Load(dir.filePath(QStringLiteral("unnamed.ini")));
        QCOMPARE(ui().dd_group->count(), 0);
        QCOMPARE(single()->RowCount(), 1);
        QVERIFY(!ui().btn_delete->isEnabled() && !ui().page_mass->isEnabled());
    }

    void failedLoadIsReportedAndChangesNothing()
    {
        Load(WriteAbc());
        PickGroup(QStringLiteral("B"));
        const QStringList keys = Column(single(), 0), values = Column(single(), 1), rates = Column(changes(), 1);

        Load(Fixtures + QStringLiteral("/bad-number.ini"));
        QCOMPARE(prompts->errors.size(), 1);
        QVERIFY(prompts->errors[0].startsWith(QStringLiteral("\"0,5\" is an invalid float")));
        QVERIFY(prompts->errors[0].contains(QStringLiteral("bad-number.ini\", line 7")));
        QCOMPARE(GetGroupCount(), 3u);
        QCOMPARE(GetEmpathy(0, 1), -0.1f);
        QCOMPARE(ui().dd_group->currentText(), QStringLiteral("B"));
        QCOMPARE(Column(single(), 0), keys);
        QCOMPARE(Column(single(), 1), values);
        QCOMPARE(Column(changes(), 1), rates);
        QVERIFY(form->isVisible()); // the program goes on
    }

    void listSkipsUnnamedGroups()
    {
        WriteAll(dir.filePath(QStringLiteral("empathy.ini")),
                 "[RepChangeEffects]\ngroup = Alpha\n[RepChangeEffects]\nevent = object_destruction, 7\n"
                 "[RepChangeEffects]\ngroup = beta\nevent = object_destruction, 2\n"
                 "[RepChangeEffects]\ngroup = beta\nevent = object_destruction, 3\n");
        Load(dir.filePath(QStringLiteral("empathy.ini")));
        QCOMPARE(ui().dd_group->count(), 3);
        QCOMPARE(Column(single(), 0).mid(5), (QStringList{"Alpha", "beta", "beta"}));
        // Two groups of one name are listed each at its place: the second shows group 3.
        QTest::mouseClick(ui().dd_group->lineEdit(), Qt::LeftButton);
        QTest::keyClick(ui().dd_group, Qt::Key_Down);
        QTest::keyClick(ui().dd_group, Qt::Key_Down);
        QCOMPARE(ui().dd_group->currentIndex(), 2);
        QCOMPARE(single()->Cell(1, 1), QStringLiteral("3"));
        QCOMPARE(Column(single(), 1).mid(5), (QStringList{"0", "0", "<<SELF>>"}));
    }

    void typingIntoTheGroupBoxCompletes_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("small file") << QString();
        QTest::newRow("real file") << QStringLiteral(VARNOLETH_REAL_FIXTURES "/stock-55-groups.ini");
    }

    // Keys go to the box as a user's do: a click into it, Ctrl+A, the letters.
    void typingIntoTheGroupBoxCompletes()
    {
        QFETCH(QString, file);
        if (file.isEmpty()) {
            file = dir.filePath(QStringLiteral("empathy.ini"));
            WriteAll(file, "[RepChangeEffects]\ngroup = li_n_grp\nempathy_rate = co_ni_grp, 0.3\n"
                           "[RepChangeEffects]\ngroup = co_shi_grp\n"
                           "[RepChangeEffects]\ngroup = co_ni_grp\nevent = object_destruction, -0.03\n"
                           "[RepChangeEffects]\ngroup = co_nws_grp\n");
        } else if (!QFile::exists(file)) {
            QSKIP("the real files are not beside the checkout");
        }
        Load(file);
        QCOMPARE(ui().dd_group->currentText(), QStringLiteral("li_n_grp"));
        const int coNi = ui().dd_group->findText(QStringLiteral("co_ni_grp"));
        // The values the grid must show for co_ni_grp, read from the file apart.
        GroupTable apart;
        QVERIFY(LoadEmpathyFile(LocalPath(file), apart));
        QStringList coNiEvents;
        for (std::uint32_t i = 0; i < apart.GetGroupCount(); ++i) {
            if (apart.GetGroupName(i) == "co_ni_grp")
                coNiEvents = {FromAscii(ValueToText(apart.GetObjectDestruction(i))),
                              FromAscii(ValueToText(apart.GetMissionSuccess(i))),
                              FromAscii(ValueToText(apart.GetMissionFailure(i))),
                              FromAscii(ValueToText(apart.GetMissionAbortion(i)))};
        }
        const QStringList liValues = Column(single(), 1);

        TypeIntoGroupBox(ui().dd_group, QStringLiteral("co_n"));
        // The first entry from the top, in its own case, the completed part selected.
        QLineEdit *text = ui().dd_group->lineEdit();
        QCOMPARE(text->text(), QStringLiteral("co_ni_grp"));
        QCOMPARE(text->selectedText(), QStringLiteral("i_grp"));
        QCOMPARE(ui().dd_group->currentIndex(), coNi);
        QCOMPARE(Column(single(), 1).mid(1, 4), coNiEvents);
        QCOMPARE(single()->Cell(1, 5 + coNi), QStringLiteral("<<SELF>>"));
        QVERIFY(Column(single(), 1) != liValues);

        QTest::keyClick(ui().dd_group, Qt::Key_Backspace); // deleting does not complete again
        QCOMPARE(text->text(), QStringLiteral("co_n"));
        QCOMPARE(ui().dd_group->currentIndex(), coNi); // and the shown group stays selected
        QTest::keyClicks(ui().dd_group, QStringLiteral("W"));
        QCOMPARE(text->text(), QStringLiteral("co_nws_grp")); // case ignored, the entry's own case
        QCOMPARE(text->selectedText(), QStringLiteral("s_grp"));

        QTest::keyClick(ui().dd_group, Qt::Key_Home); // with the caret not at the end: no completion
        QTest::keyClicks(ui().dd_group, QStringLiteral("l"));
        QCOMPARE(text->text(), QStringLiteral("lco_nws_grp"));
        QCOMPARE(ui().dd_group->currentText(), QStringLiteral("lco_nws_grp"));
        QTest::mouseClick(single()->viewport(), Qt::LeftButton, {}, CellPoint(single(), 1, 1));
        QCOMPARE(text->text(), QStringLiteral("co_nws_grp")); // left, the box names the shown group
    }

    void committedTextsShowWhatIsStoredAndBadOnesAreUndone()
    {
        Load(WriteAbc());
        EditCell(single(), 6, QStringLiteral("1e-1")); // A's rate towards B
        QCOMPARE(GetEmpathy(0, 1), 0.1f);
        QCOMPARE(single()->Cell(1, 6), QStringLiteral("0.1")); // as a reload shows it
        QVERIFY(form->isWindowModified());

        EditCell(single(), 1, QStringLiteral("0.25"));
        QCOMPARE(GetObjectDestruction(0), 0.25f);
        QCOMPARE(Column(changes(), 1), (QStringList{"Change", "0.25", "0.025", "0.0625"}));

        const GroupTable before = Table();
        EditCell(single(), 2, QStringLiteral("abc"));
        QCOMPARE(single()->Cell(1, 2), QStringLiteral("0"));
        EditCell(single(), 7, QStringLiteral("1e39")); // beyond a single
        QCOMPARE(single()->Cell(1, 7), QStringLiteral("0.25"));
        EditCell(single(), 5, QStringLiteral("0.5")); // A's own row
        QCOMPARE(single()->Cell(1, 5), QStringLiteral("<<SELF>>"));
        QCOMPARE(form->findChild<NoticeLine *>(QStringLiteral("notice_single"))->Text(),
                 QStringLiteral("A group's rate towards itself is not edited here: a save drops it"));
        QCOMPARE(EmpathyText(Table()), EmpathyText(before));
        QCOMPARE(GetEmpathy(0, 0), 0.0f);

        EditCell(single(), 3, QStringLiteral("0.1234567"));
        QCOMPARE(GetMissionFailure(0), 0.1234567f); // stored unrounded
        PickGroup(QStringLiteral("B"));
        PickGroup(QStringLiteral("A"));
        QCOMPARE(single()->Cell(1, 3), QStringLiteral("0.123457"));
        QCOMPARE(single()->Cell(1, 6), QStringLiteral("0.1"));
    }

    void enterKeepsTheCellAndArrowsCommitBeforeMoving()
    {
        Load(WriteAbc());
        EditCell(single(), 6, QStringLiteral("0.5"));
        QCOMPARE(single()->currentIndex(), single()->IndexOf(1, 6));
        QCOMPARE(GetEmpathy(0, 1), 0.5f);

        EditCell(single(), 6, QStringLiteral("0.75"), Qt::Key_Down);
        QCOMPARE(GetEmpathy(0, 1), 0.75f);
        QCOMPARE(single()->currentIndex(), single()->IndexOf(1, 7));
        EditCell(single(), 6, QStringLiteral("abc"), Qt::Key_Down);
        QCOMPARE(single()->Cell(1, 6), QStringLiteral("0.75")); // the cell left was checked first
        Type(QStringLiteral("abc"));                           // then the new one remembered
        Press(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(!single()->IsEditing(), Later);
        QCOMPARE(single()->Cell(1, 7), QStringLiteral("0.25"));

        EditCell(single(), 7, QStringLiteral("-2"), Qt::Key_Up);
        QCOMPARE(GetEmpathy(0, 2), -2.0f);
        QCOMPARE(single()->currentIndex(), single()->IndexOf(1, 6));
    }

    void mirrorOptionAlsoSetsTheOppositeRate()
    {
        Load(WriteAbc());
        EditCell(single(), 6, QStringLiteral("0.5"));
        QCOMPARE(GetEmpathy(0, 1), 0.5f);
        QCOMPARE(GetEmpathy(1, 0), 0.3f); // unticked: only A's rate

        QTest::mouseClick(ui().cb_syncronize, Qt::LeftButton);
        EditCell(single(), 6, QStringLiteral("0.75"));
        QCOMPARE(GetEmpathy(0, 1), 0.75f);
        QCOMPARE(GetEmpathy(1, 0), 0.75f);
        PickGroup(QStringLiteral("B"));
        QCOMPARE(single()->Cell(1, 5), QStringLiteral("0.75"));
    }

    void changesColumnRoundsTheProductToASingleFirst()
    {
        WriteAll(dir.filePath(QStringLiteral("empathy.ini")),
                 "[RepChangeEffects]\ngroup = A\nevent = object_destruction, 100\nempathy_rate = B, 0.06264\n"
                 "[RepChangeEffects]\ngroup = B\n");
        Load(dir.filePath(QStringLiteral("empathy.ini")));
        QCOMPARE(Column(changes(), 1), (QStringList{"Change", "100", "6.263999"}));
        Load(WriteAbc());
        QCOMPARE(Column(changes(), 0), (QStringList{"Group", "A", "B", "C"}));
        QCOMPARE(Column(changes(), 1), (QStringList{"Change", "-1", "0.1", "-0.25"}));
    }

    void unsavedChangesAreNeverLostSilently()
    {
        Load(WriteAbc());
        form->close(); // nothing changed: no question
        QCOMPARE(prompts->saveQuestions, 0);
        QVERIFY(!form->isVisible());
        QCOMPARE(GetGroupCount(), 0u); // closing empties the table

        form->show();
        QVERIFY(QTest::qWaitForWindowActive(form, Later));
        Load(WriteAbc());
        EditCell(single(), 1, QStringLiteral("5"));
        QVERIFY(form->isWindowModified());
        prompts->saveChoices = {SaveChoice::Cancel};
        form->close();
        QVERIFY(form->isVisible());
        QCOMPARE(GetObjectDestruction(0), 5.0f);

        // Loading another file asks too; Save goes through the save dialog first.
        const QString saved = dir.filePath(QStringLiteral("kept.ini"));
        prompts->saveChoices = {SaveChoice::Save};
        prompts->files = {saved, WriteAbc()};
        QTest::mouseClick(ui().btn_load, Qt::LeftButton);
        QCOMPARE(prompts->saveQuestions, 2);
        GroupTable kept;
        QVERIFY(LoadEmpathyFile(saved.toStdString(), kept));
        QCOMPARE(kept.GetObjectDestruction(0), 5.0f);
        QCOMPARE(GetObjectDestruction(0), -1.0f);
        QVERIFY(!form->isWindowModified());

        // A save that is cancelled keeps the window open and the edit.
        EditCell(single(), 1, QStringLiteral("7"));
        prompts->saveChoices = {SaveChoice::Save};
        prompts->files = {std::nullopt};
        form->close();
        QVERIFY(form->isVisible());

        prompts->saveChoices = {SaveChoice::Discard};
        form->close();
        QVERIFY(!form->isVisible());
    }

    void editInProgressIsCommittedBeforeClosing()
    {
        Load(WriteAbc());
        ClickCell(single(), 1, 1);
        Type(QStringLiteral("3"));
        QVERIFY(single()->IsEditing());
        prompts->saveChoices = {SaveChoice::Cancel};
        form->close(); // as from the title bar
        QCOMPARE(prompts->saveQuestions, 1);
        QCOMPARE(GetObjectDestruction(0), 3.0f);
        QVERIFY(form->isVisible());
    }

    void savingATableWithoutGroupsOverAFileAsksFirst()
    {
        const QString existing = dir.filePath(QStringLiteral("empathy.ini"));
        WriteAll(existing, "[RepChangeEffects]\ngroup = kept\n");
        const std::string before = ReadAll(existing);
        // Nothing loaded: saving over the file asks, and "No" leaves it.
        Save(existing);
        QCOMPARE(prompts->replaceQuestions, QStringList{existing});
        QCOMPARE(ReadAll(existing), before);
        // A new file is written (empty) without a question.
        const QString fresh = dir.filePath(QStringLiteral("new.ini"));
        Save(fresh);
        QCOMPARE(prompts->replaceQuestions.size(), 1);
        QVERIFY(QFile::exists(fresh));
        QCOMPARE(ReadAll(fresh), std::string());

        // Every group deleted: closing with "Save" over the file asks too; "No"
        // cancels the save and so the close.
        Load(existing);
        QTest::mouseClick(ui().btn_delete, Qt::LeftButton);
        QTest::mouseClick(nameDialog->findChild<QPushButton *>(QStringLiteral("btn_ok")), Qt::LeftButton);
        QCOMPARE(ui().dd_group->count(), 0);
        prompts->saveChoices = {SaveChoice::Save};
        prompts->files = {existing};
        form->close();
        QCOMPARE(prompts->replaceQuestions.size(), 2);
        QVERIFY(form->isVisible());
        QCOMPARE(ReadAll(existing), before);
        // "Yes" writes the empty table.
        prompts->replaceWithEmpty = {true};
        Save(existing);
        QCOMPARE(ReadAll(existing), std::string());
        QVERIFY(!form->isWindowModified());
    }

    // The save dialog starts at the file the table came from, so Return saves
    // back to it; a slip onto another existing file asks once, and "No" goes
    // back to the dialog with that name, leaving the file as it was.
    void theSaveDialogStartsAtTheFileAndAsksBeforeReplacingAnother()
    {
        const QString loaded = WriteAbc();
        const QString other = dir.filePath(QStringLiteral("other.ini"));
        WriteAll(other, "[RepChangeEffects]\ngroup = other\n");
        const std::string otherBefore = ReadAll(other);
        // Before anything was loaded the dialog offers the file's usual name.
        prompts->files = {std::nullopt};
        QTest::keyClick(form, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(prompts->dialogNames.last(), QStringLiteral("empathy.ini"));

        Load(loaded);
        EditCell(single(), 1, QStringLiteral("5"));
        prompts->files = {QString()}; // Return on the name filled in
        QTest::keyClick(form, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(prompts->dialogNames.last(), loaded);
        QCOMPARE(prompts->dialogFolders.last(), dir.path());
        QCOMPARE(prompts->dialogFilters.last(), prompts->dialogFilters.first()); // the open dialog's filters
        QVERIFY(prompts->replaceFileQuestions.isEmpty());
        QVERIFY(!form->isWindowModified());
        QVERIFY(ReadAll(loaded).find("object_destruction, 5") != std::string::npos);

        // Another existing file: asked; "No" returns to the dialog, which is cancelled.
        EditCell(single(), 1, QStringLiteral("6"));
        prompts->files = {other, std::nullopt};
        QTest::mouseClick(ui().btn_save, Qt::LeftButton);
        QCOMPARE(prompts->replaceFileQuestions, QStringList{other});
        QCOMPARE(prompts->dialogNames.last(), other); // back in the dialog at the name chosen
        QCOMPARE(ReadAll(other), otherBefore);
        QVERIFY(form->isWindowModified());

        // "No", then a new name typed without extension: it gets .ini, unasked.
        prompts->files = {other, dir.filePath(QStringLiteral("fresh"))};
        QTest::keyClick(form, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(prompts->replaceFileQuestions.size(), 2);
        QCOMPARE(ReadAll(other), otherBefore);
        QVERIFY(QFile::exists(dir.filePath(QStringLiteral("fresh.ini"))));
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("fresh"))));
        QCOMPARE(form->windowTitle(), QStringLiteral("fresh.ini[*] \u2014 Varnoleth"));

        // The file last saved, also by another path to it, is saved unasked.
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("fresh.ini")), dir.filePath(QStringLiteral("link.ini"))));
        EditCell(single(), 1, QStringLiteral("7"));
        prompts->files = {dir.filePath(QStringLiteral("link.ini"))};
        QTest::keyClick(form, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(prompts->replaceFileQuestions.size(), 2);
        QVERIFY(!form->isWindowModified());

        // "Yes" replaces the other file.
        EditCell(single(), 1, QStringLiteral("8"));
        prompts->files = {other};
        prompts->replaceFile = {true};
        QTest::keyClick(form, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(prompts->replaceFileQuestions.size(), 3);
        QVERIFY(ReadAll(other).find("object_destruction, 8") != std::string::npos);
        QCOMPARE(form->windowTitle(), QStringLiteral("other.ini[*] \u2014 Varnoleth"));
        QVERIFY(prompts->replaceQuestions.isEmpty()); // the empty-table question never came too
    }

    // A file without an extension, loaded through "All files", is saved back
    // under its own name: nothing is added to a name that exists.
    void aFileWithoutExtensionIsSavedBackUnderItsName()
    {
        const QString plain = dir.filePath(QStringLiteral("mymod"));
        QVERIFY(QFile::copy(WriteAbc(), plain));
        Load(plain);
        EditCell(single(), 1, QStringLiteral("5"));
        prompts->files = {QString()};
        QTest::keyClick(form, Qt::Key_S, Qt::ControlModifier);
        QVERIFY(prompts->replaceFileQuestions.isEmpty());
        QVERIFY(!QFile::exists(plain + QStringLiteral(".ini")));
        QVERIFY(ReadAll(plain).find("object_destruction, 5") != std::string::npos);
    }

    void errorInAHandlerReachesTheReportAndTheProgramGoesOn()
    {
        Load(Fixtures + QStringLiteral("/bad-number.ini")); // a number that does not convert
        QCOMPARE(prompts->errors.size(), 1);
        QVERIFY2(prompts->errors[0].startsWith(QStringLiteral("\"0,5\" is an invalid float")),
                 qPrintable(prompts->errors[0]));
        QVERIFY(form->isVisible());
        Load(WriteAbc());
        QCOMPARE(prompts->errors.size(), 1);
        QCOMPARE(ui().dd_group->count(), 3);

        prompts->endOnError = true; // "End Varnoleth" closes the window
        Load(Fixtures + QStringLiteral("/bad-number.ini"));
        QTRY_VERIFY_WITH_TIMEOUT(!form->isVisible(), Later);
    }

    // At the toolkit's default font every text shows whole and nothing
    // overlaps, though the layout's pixel sizes were made for a narrower font.
    void textsFitTheirControlsAtTheToolkitsFont()
    {
        QTest::mouseClick(ui().btn_add, Qt::LeftButton); // the dialog as it asks for a name
        QVERIFY(nameDialog->isVisible());
        for (QWidget *window : {static_cast<QWidget *>(form), static_cast<QWidget *>(nameDialog)}) {
            for (QLabel *label : window->findChildren<QLabel *>()) {
                if (label->text().isEmpty() || label->isHidden())
                    continue;
                const QRect needed = label->fontMetrics().boundingRect(
                    QRect(0, 0, label->width(), 10000), label->wordWrap() ? Qt::TextWordWrap : 0, label->text());
                QVERIFY2(needed.width() <= label->width() && needed.height() <= label->height(),
                         qPrintable(label->objectName()));
            }
            for (QAbstractButton *button : window->findChildren<QAbstractButton *>()) {
                if (button->text().isEmpty() || button->objectName().isEmpty())
                    continue;
                auto needed = static_cast<int>(std::ceil(QFontMetricsF(button->font()).horizontalAdvance(button->text()))) + 8;
                if (!button->icon().isNull())
                    needed += button->iconSize().width() + 4;
                if (qobject_cast<QCheckBox *>(button))
                    needed += button->style()->pixelMetric(QStyle::PM_IndicatorWidth) +
                              button->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing);
                QVERIFY2(needed <= button->width(), qPrintable(button->objectName()));
            }
        }
        // "New Group Name:" ends before its edit and stands level with it.
        QLabel *newName = nameDialog->findChild<QLabel *>(QStringLiteral("lbl_new"));
        QLineEdit *name = nameDialog->findChild<QLineEdit *>(QStringLiteral("in_name"));
        QVERIFY(newName->geometry().right() < name->geometry().left());
        QVERIFY(std::abs(newName->geometry().center().y() - name->geometry().center().y()) <= 1);
        // The event keys show whole in both grids' key columns (3 pixels of
        // margin each side and the grid line).
        for (StringGrid *grid : {single(), ui().editor_mass}) {
            for (const char *key : {"object_destruction", "random_mission_success", "random_mission_failure",
                                    "random_mission_abortion"})
                QVERIFY2(std::ceil(QFontMetricsF(grid->font()).horizontalAdvance(QLatin1String(key))) + 7 <=
                             grid->ColWidth(0), key);
        }
    }

    // Each pair of Mass Edit buttons stands on the row of its key, and the grid
    // shows all five rows.
    void massEditButtonsStandOnTheirRows()
    {
        Load(WriteAbc());
        ShowPage(ui().pageControl, 1);
        StringGrid *mass = ui().editor_mass;
        const QList<QPushButton *> pairs[] = {{ui().btn_objDest_set, ui().btn_objDest_mult},
                                              {ui().btn_success_set, ui().btn_success_mult},
                                              {ui().btn_failure_set, ui().btn_failure_mult},
                                              {ui().btn_abort_set, ui().btn_abort_mult},
                                              {ui().btn_empathy_set, ui().btn_empathy_mult}};
        for (int row = 1; row <= 5; ++row) {
            const QRect cell = mass->visualRect(mass->IndexOf(1, row));
            QVERIFY(cell.top() >= 0 && cell.bottom() < mass->viewport()->height()); // the row shows whole
            const int centre = mass->viewport()->mapTo(ui().page_mass, cell.center()).y();
            for (QPushButton *button : pairs[row - 1]) {
                QVERIFY2(std::abs(button->geometry().center().y() - centre) <= 1, qPrintable(button->objectName()));
                QVERIFY(button->geometry().left() > mass->geometry().right());
            }
        }
    }

    void digitGroupingFollowsTheLocaleWhileTheFullStopStaysDecimal()
    {
        QCOMPARE(DigitGroupingFor(QLocale(QLocale::English, QLocale::UnitedStates)), ',');
        QCOMPARE(DigitGroupingFor(QLocale(QLocale::German, QLocale::Germany)), '.');
        QCOMPARE(DigitGroupingFor(QLocale(QLocale::C)), ',');

        SetDigitGroupingChar('.'); // as under a German locale: "0.1" is still a number
        Load(WriteAbc());
        EditCell(single(), 6, QStringLiteral("0.1"));
        QCOMPARE(GetEmpathy(0, 1), 0.1f);

        QEvent change(QEvent::LocaleChange);
        QApplication::sendEvent(form, &change);
        QCOMPARE(DigitGroupingChar(), DigitGroupingFor(QLocale::system()));
    }
};

QTEST_MAIN(FormMainTest)
#include "FormMainTest.moc"
