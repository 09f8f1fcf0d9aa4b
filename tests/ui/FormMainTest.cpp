// The main window, driven as a user would, with every dialog answered by script.

#include "FormAdditional.h"
#include "FormMain.h"
#include "ui_FormMain.h"

#include "FileStructure.h"
#include "Locale.h"
#include "ScriptedPrompts.h"
#include "WindowTestSupport.h"
#include "StringGrid.h"
#include "TableText.h"
#include "Version.h"

#include <QDesktopServices>
#include <QDir>
#include <QLineEdit>
#include <QLocale>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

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

class FormMainTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<Windows> windows;
    ScriptedPrompts *prompts = nullptr;
    TForm1 *form = nullptr;
    TForm2 *nameDialog = nullptr;
    std::unique_ptr<QTemporaryDir> dir;

    Ui::FormMain &ui() { return *form->ui; }
    StringGrid *single() { return ui().editor_single; }
    StringGrid *changes() { return ui().editor_changes; }

    // Loads a file through the open dialog.
    void Load(const QString &path)
    {
        prompts->files.push_back(path);
        ui().btn_load->click();
    }

    // Three groups A, B, C; A destroys at -1 and rates B at -0.1.
    QString WriteAbc()
    {
        const QString path = dir->filePath(QStringLiteral("empathy.ini"));
        WriteAll(path, "[RepChangeEffects]\ngroup = A\nevent = object_destruction, -1\nempathy_rate = B, -0.1\n"
                       "empathy_rate = C, 0.25\n"
                       "[RepChangeEffects]\ngroup = B\nempathy_rate = A, 0.3\n"
                       "[RepChangeEffects]\ngroup = C\n");
        return path;
    }

private slots:
    void init()
    {
        windows = std::make_unique<Windows>();
        prompts = &windows->prompts;
        form = windows->form.get();
        nameDialog = windows->nameDialog.get();
        dir = std::make_unique<QTemporaryDir>();
        QVERIFY(QTest::qWaitForWindowExposed(form));
    }

    void cleanup() { windows.reset(); }

    void startsEmptyWithTheLayoutsColumnWidths()
    {
        QCOMPARE(form->windowTitle(), QStringLiteral("Varnoleth[*]"));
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
        QCOMPARE(single()->ColWidth(0), 160);
        QCOMPARE(single()->ColWidth(1), 115);
        QCOMPARE(changes()->ColWidth(0), 96);
        QCOMPARE(changes()->ColWidth(1), 79);
        QCOMPARE(ui().editor_mass->ColWidth(0), 160);
        QCOMPARE(ui().editor_mass->ColWidth(1), 96);
        QCOMPARE(form->IndexTable.size(), 0u);
        QCOMPARE(form->SelectedRow, 0);
    }

    void keepsItsWidthWhileTheGridsFollowTheHeight()
    {
        form->resize(800, 900);
        QTRY_COMPARE(form->width(), 510);
        QCOMPARE(form->height(), 900);
        const int bottom = ui().page_single->height();
        QTRY_COMPARE(single()->geometry().bottom() + 1, bottom);
        QCOMPARE(changes()->height(), single()->height());
        QCOMPARE(ui().editor_mass->size(), QSize(256, 136));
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
        QCOMPARE(catcher.opened[1], QUrl(TForm1::DocumentationUrl()));

        // The documentation of a program: the installed README when there is
        // one, else the copy beside the program in a build tree.
        QTemporaryDir tree;
        const QString bin = tree.filePath(QStringLiteral("bin"));
        const QString doc = QDir::cleanPath(bin + QStringLiteral("/" VARNOLETH_DOCDIR_FROM_BINDIR));
        QVERIFY(QDir().mkpath(bin) && QDir().mkpath(doc));
        const auto create = [](const QString &path) { return QFile(path).open(QIODevice::WriteOnly); };
        QVERIFY(create(bin + QStringLiteral("/README.md")));
        QCOMPARE(QUrl(TForm1::DocumentationUrl(bin)), QUrl::fromLocalFile(bin + QStringLiteral("/README.md")));
        QVERIFY(create(doc + QStringLiteral("/README.md")));
        QCOMPARE(QUrl(TForm1::DocumentationUrl(bin)), QUrl::fromLocalFile(doc + QStringLiteral("/README.md")));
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
        QVERIFY(!form->IsModified());

        const QString saved = dir->filePath(QStringLiteral("out.ini"));
        prompts->files.push_back(saved);
        ui().btn_save->click();
        QCOMPARE(prompts->dialogFolders.last(), Fixtures); // opens where the loaded file is
        QCOMPARE(ReadAll(saved), ReadAll(Fixtures + QStringLiteral("/small-normalized.ini")));
    }

    void loadsThatFindNothingChangeNothing()
    {
        Load(WriteAbc());
        const QStringList shown = Column(single(), 1);
        WriteAll(dir->filePath(QStringLiteral("empty.ini")), "");
        WriteAll(dir->filePath(QStringLiteral("none.ini")), "; no section\n[Other]\n");
        prompts->files.push_back(std::nullopt); // cancelled
        ui().btn_load->click();
        Load(dir->filePath(QStringLiteral("missing.ini")));
        Load(dir->filePath(QStringLiteral("empty.ini")));
        QCOMPARE(Column(single(), 1), shown);
        QCOMPARE(GetGroupCount(), 3u);
        Load(dir->filePath(QStringLiteral("none.ini"))); // rebuilt from the same table
        QCOMPARE(Column(single(), 1), shown);
        QVERIFY(prompts->errors.isEmpty());

        WriteAll(dir->filePath(QStringLiteral("unnamed.ini")), "[RepChangeEffects]\n[RepChangeEffects]\n");
        Load(dir->filePath(QStringLiteral("unnamed.ini")));
        QCOMPARE(ui().dd_group->count(), 0);
        QCOMPARE(single()->RowCount(), 1);
        QVERIFY(!ui().btn_delete->isEnabled() && !ui().page_mass->isEnabled());
    }

    void failedLoadIsReportedAndChangesNothing()
    {
        Load(WriteAbc());
        ui().dd_group->SetListPosition(1);
        form->dd_groupChange();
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

    void listSkipsUnnamedGroupsAndTypingCompletes()
    {
        WriteAll(dir->filePath(QStringLiteral("empathy.ini")),
                 "[RepChangeEffects]\ngroup = Alpha\n[RepChangeEffects]\n"
                 "[RepChangeEffects]\ngroup = beta\nevent = object_destruction, 2\n"
                 "[RepChangeEffects]\ngroup = Bravo\n");
        Load(dir->filePath(QStringLiteral("empathy.ini")));
        QCOMPARE(ui().dd_group->count(), 3);
        QCOMPARE(form->IndexTable[0], 0u);
        QCOMPARE(form->IndexTable[1], 2u);
        QCOMPARE(form->IndexTable[2], 3u);

        QLineEdit *edit = ui().dd_group->lineEdit();
        edit->clear();
        QTest::keyClicks(edit, QStringLiteral("B"));
        // The first entry from the top, in its own case, the completed part selected.
        QCOMPARE(edit->text(), QStringLiteral("beta"));
        QCOMPARE(edit->selectedText(), QStringLiteral("eta"));
        QCOMPARE(ui().dd_group->ListPosition(), 1);
        QCOMPARE(single()->Cell(1, 1), QStringLiteral("2")); // group 2's values show

        QTest::keyClick(edit, Qt::Key_End);
        QTest::keyClick(edit, Qt::Key_Backspace); // deleting does not complete again
        QCOMPARE(edit->text(), QStringLiteral("bet"));
        QCOMPARE(ui().dd_group->ListPosition(), -1);
        QCOMPARE(single()->Cell(1, 1), QStringLiteral("2")); // no current entry: the grids stay

        edit->clear();
        QTest::keyClicks(edit, QStringLiteral("br"));
        QCOMPARE(edit->text(), QStringLiteral("Bravo"));
        QCOMPARE(ui().dd_group->ListPosition(), 2);
        QCOMPARE(single()->Cell(1, 5), QStringLiteral("0"));
        QCOMPARE(single()->Cell(1, 7), QStringLiteral("<<SELF>>"));
    }

    void committedTextsStayAsTypedAndBadOnesAreUndone()
    {
        Load(WriteAbc());
        EditCell(single(), 6, QStringLiteral("1e-1")); // A's rate towards B
        QCOMPARE(GetEmpathy(0, 1), 0.1f);
        QCOMPARE(single()->Cell(1, 6), QStringLiteral("1e-1"));
        QVERIFY(form->IsModified());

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
        QCOMPARE(EmpathyText(Table()), EmpathyText(before));
        QCOMPARE(GetEmpathy(0, 0), 0.0f);

        EditCell(single(), 3, QStringLiteral("0.1234567"));
        QCOMPARE(GetMissionFailure(0), 0.1234567f); // stored unrounded
        form->dd_groupChange();
        QCOMPARE(single()->Cell(1, 3), QStringLiteral("0.123457"));
    }

    void enterKeepsTheCellAndArrowsCommitBeforeMoving()
    {
        Load(WriteAbc());
        EditCell(single(), 6, QStringLiteral("0.5"));
        QCOMPARE(single()->currentIndex().row() + 1, 6);
        QCOMPARE(GetEmpathy(0, 1), 0.5f);

        EditCell(single(), 6, QStringLiteral("0.75"), Qt::Key_Down);
        QCOMPARE(GetEmpathy(0, 1), 0.75f);
        QCOMPARE(form->SelectedRow, 7);
        EditCell(single(), 6, QStringLiteral("abc"), Qt::Key_Down);
        QCOMPARE(single()->Cell(1, 6), QStringLiteral("0.75")); // the cell left was checked first
        QCOMPARE(form->SelectedRow, 7);                        // then the new one remembered
        QCOMPARE(form->CellBackup, QStringLiteral("0.25"));

        EditCell(single(), 7, QStringLiteral("-2"), Qt::Key_Up);
        QCOMPARE(GetEmpathy(0, 2), -2.0f);
        QCOMPARE(form->SelectedRow, 6);
    }

    void mirrorOptionAlsoSetsTheOppositeRate()
    {
        Load(WriteAbc());
        EditCell(single(), 6, QStringLiteral("0.5"));
        QCOMPARE(GetEmpathy(0, 1), 0.5f);
        QCOMPARE(GetEmpathy(1, 0), 0.3f); // unticked: only A's rate

        ui().cb_syncronize->setChecked(true);
        EditCell(single(), 6, QStringLiteral("0.75"));
        QCOMPARE(GetEmpathy(0, 1), 0.75f);
        QCOMPARE(GetEmpathy(1, 0), 0.75f);
        ui().dd_group->SetListPosition(1);
        form->dd_groupChange();
        QCOMPARE(single()->Cell(1, 5), QStringLiteral("0.75"));
    }

    void selectingAndLeavingACellStoresNothing()
    {
        Load(WriteAbc());
        SetEmpathy(0, 1, 0.1234567f); // shown rounded to 0.123457
        form->dd_groupChange();
        ui().cb_syncronize->setChecked(true);
        const std::string before = EmpathyText(Table());

        QTest::mouseClick(single()->viewport(), Qt::LeftButton, {},
                          single()->visualRect(single()->IndexOf(1, 6)).center());
        QCOMPARE(form->SelectedRow, 6);
        ui().dd_group->setFocus();
        ui().btn_save->setFocus();
        QCOMPARE(GetEmpathy(0, 1), 0.1234567f);
        QCOMPARE(GetEmpathy(1, 0), 0.3f);
        QCOMPARE(EmpathyText(Table()), before);
        QVERIFY(!form->IsModified());
    }

    void changesColumnRoundsTheProductToASingleFirst()
    {
        WriteAll(dir->filePath(QStringLiteral("empathy.ini")),
                 "[RepChangeEffects]\ngroup = A\nevent = object_destruction, 100\nempathy_rate = B, 0.06264\n"
                 "[RepChangeEffects]\ngroup = B\n");
        Load(dir->filePath(QStringLiteral("empathy.ini")));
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
        Load(WriteAbc());
        EditCell(single(), 1, QStringLiteral("5"));
        prompts->saveChoices = {SaveChoice::Cancel};
        form->close();
        QVERIFY(form->isVisible());
        QCOMPARE(GetObjectDestruction(0), 5.0f);

        // Loading another file asks too; Save goes through the save dialog first.
        const QString saved = dir->filePath(QStringLiteral("kept.ini"));
        prompts->saveChoices = {SaveChoice::Save};
        prompts->files = {saved, WriteAbc()};
        ui().btn_load->click();
        QCOMPARE(prompts->saveQuestions, 2);
        GroupTable kept;
        QVERIFY(LoadEmpathyFile(saved.toStdString(), kept));
        QCOMPARE(kept.GetObjectDestruction(0), 5.0f);
        QCOMPARE(GetObjectDestruction(0), -1.0f);
        QVERIFY(!form->IsModified());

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
        const QModelIndex index = single()->IndexOf(1, 1);
        single()->setCurrentIndex(index);
        single()->edit(index);
        auto *editor = qobject_cast<QLineEdit *>(single()->Editor());
        QVERIFY(editor);
        editor->selectAll();
        QTest::keyClicks(editor, QStringLiteral("3"));
        prompts->saveChoices = {SaveChoice::Cancel};
        form->close();
        QCOMPARE(prompts->saveQuestions, 1);
        QCOMPARE(GetObjectDestruction(0), 3.0f);
    }

    void errorInAHandlerReachesTheReportAndTheProgramGoesOn()
    {
        WriteAll(dir->filePath(QStringLiteral("empathy.ini")),
                 "[RepChangeEffects]\ngroup = A\nevent = object_destruction, 1e20\nempathy_rate = B, 1e20\n"
                 "[RepChangeEffects]\ngroup = B\n");
        Load(dir->filePath(QStringLiteral("empathy.ini"))); // the product does not fit a single
        QCOMPARE(prompts->errors, QStringList{QStringLiteral("Floating point overflow")});
        QVERIFY(form->isVisible());
        Load(WriteAbc());
        QCOMPARE(prompts->errors.size(), 1);
        QCOMPARE(ui().dd_group->count(), 3);

        prompts->endOnError = true; // "End Varnoleth" closes the window
        Load(Fixtures + QStringLiteral("/bad-number.ini"));
        QTRY_VERIFY(!form->isVisible());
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
