// Readable names for the groups from a labels file: loaded with "Labels…",
// remembered for the next start, shown beside the names, found by a word
// typed into the group box; its bad lines told with their line numbers.

#include "FormAdditional.h"
#include "FormMain.h"
#include "ui_FormAdditional.h"
#include "ui_FormMain.h"
#include "ui_RelationsWindow.h"

#include "CompletingComboBox.h"
#include "HeatMapView.h"
#include "NoticeLine.h"
#include "RelationsWindow.h"
#include "ScriptedPrompts.h"
#include "ShownLabels.h"
#include "WindowTestSupport.h"

#include <QListView>
#include <QMenu>
#include <QSettings>
#include <QTextDocument>
#include <QToolTip>

#include <memory>

using namespace varnoleth;

class LabelsTest : public WindowTest {
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> settings_; // the user's settings are never touched

    NoticeLine *notice() { return form->findChild<NoticeLine *>(QStringLiteral("notice_single")); }
    CompletingComboBox *box() { return ui().dd_group; }

    // vn_navy_grp, fc_x_grp, li_n_grp, and an unnamed group between them.
    void LoadGroups()
    {
        const QString path = dir.filePath(QStringLiteral("empathy.ini"));
        WriteAll(path, "[RepChangeEffects]\ngroup = li_n_grp\nempathy_rate = vn_navy_grp, -0.5\n"
                       "[RepChangeEffects]\ngroup = vn_navy_grp\nempathy_rate = li_n_grp, 0.25\n"
                       "[RepChangeEffects]\ngroup = fc_x_grp\n");
        LoadThroughDialog(form, *prompts, path);
    }

    // Writes a labels file and loads it with Ctrl+L and the (scripted) dialog.
    QString LoadLabels(const std::string &text)
    {
        // Beside the settings: it outlives a window started again.
        const QString path = settings_->filePath(QStringLiteral("labels.csv"));
        WriteAll(path, text);
        prompts->files.push_back(path);
        ActivateForClick(form);
        QTest::keyClick(form, Qt::Key_L, Qt::ControlModifier);
        return path;
    }

    // The entries the group box's list shows while it is dropped down, or
    // nothing while it is not.
    QStringList ListShown()
    {
        auto *list = qobject_cast<QListView *>(box()->view());
        QStringList shown;
        if (list == nullptr || !list->isVisible())
            return shown;
        for (int i = 0; i < box()->count(); ++i) {
            if (!list->isRowHidden(i))
                shown << box()->itemText(i);
        }
        return shown;
    }

    // A click on an entry of the group box's dropped-down list.
    void ClickListEntry(int position)
    {
        QAbstractItemView *list = box()->view();
        const QRect entry = list->visualRect(box()->model()->index(position, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, entry.center());
    }

    QString KeyTip(StringGrid *grid, int row)
    {
        QTextDocument tip;
        tip.setHtml(grid->model()->data(grid->IndexOf(0, row), Qt::ToolTipRole).toString());
        return tip.toPlainText();
    }

private slots:
    void initTestCase()
    {
        settings_ = std::make_unique<QTemporaryDir>();
        QSettings::setDefaultFormat(QSettings::IniFormat);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings_->path());
        QCoreApplication::setOrganizationName(QStringLiteral("VarnolethLabelsTest"));
    }

    void init()
    {
        QSettings().clear();
        WindowTest::init();
    }

    void cleanup() { WindowTest::cleanup(); }

    void aBadLineAndAnUnknownGroupAreToldWithTheirLinesAndTheRestIsUsed()
    {
        LoadGroups();
        const QString path = LoadLabels("group,label\n"
                                        "vn_navy_grp,Vanir Navy\n"
                                        "no_such_grp,Nobody\n"
                                        "fc_x_grp\n"
                                        "li_n_grp,\"Liberty, <b>Navy</b>\"\n");
        QCOMPARE(prompts->dialogTitles.last(), QStringLiteral("Load Labels File"));
        QVERIFY(prompts->errors.isEmpty()); // no modal report: a line under the grid
        const QString told = notice()->Text();
        QVERIFY2(told.startsWith(QStringLiteral("2 lines of labels.csv not used: line 3: ")), qPrintable(told));
        QVERIFY2(told.contains(QStringLiteral("; line 4: ")), qPrintable(told));
        QVERIFY(told.contains(QStringLiteral("no_such_grp")));

        // The list shows each label beside its name; the box's text stays the name.
        QCOMPARE(box()->itemText(0), QStringLiteral("li_n_grp"));
        QCOMPARE(box()->EntryLabel(0), QStringLiteral("Liberty, <b>Navy</b>"));
        QCOMPARE(box()->EntryLabel(1), QStringLiteral("Vanir Navy"));
        QCOMPARE(box()->EntryLabel(2), QString()); // its line was bad
        QCOMPARE(box()->currentText(), QStringLiteral("li_n_grp"));
        // The grids' key cells keep the names; their tooltips tell the labels, as plain text.
        QCOMPARE(ui().editor_single->Cell(0, 6), QStringLiteral("vn_navy_grp"));
        QCOMPARE(KeyTip(ui().editor_single, 5), QStringLiteral("li_n_grp \u2014 Liberty, <b>Navy</b>"));
        QCOMPARE(KeyTip(ui().editor_changes, 2), QStringLiteral("vn_navy_grp \u2014 Vanir Navy"));
        QCOMPARE(KeyTip(ui().editor_changes, 3), QStringLiteral("fc_x_grp"));

        // The relations window shows them in its headers and tooltips.
        QTest::keyClick(form, Qt::Key_M, Qt::ControlModifier);
        auto *relations = form->findChild<RelationsWindow *>();
        QVERIFY(relations != nullptr && relations->isVisible());
        HeatMapView *map = relations->ui->heatMap;
        const QPoint at = map->CellRect(0, 1).center();
        QHelpEvent help(QEvent::ToolTip, at, map->viewport()->mapToGlobal(at));
        QApplication::sendEvent(map->viewport(), &help);
        QTRY_VERIFY_WITH_TIMEOUT(QToolTip::isVisible(), Later);
        QTextDocument tip;
        tip.setHtml(QToolTip::text());
        QVERIFY2(tip.toPlainText().startsWith(
                     QStringLiteral("li_n_grp \u2014 Liberty, <b>Navy</b> \u2192 vn_navy_grp \u2014 Vanir Navy: -0.5")),
                 qPrintable(tip.toPlainText()));
        QToolTip::hideText();

        // A save writes names, never labels.
        prompts->files.push_back(dir.filePath(QStringLiteral("saved.ini")));
        QTest::mouseClick(ui().btn_save, Qt::LeftButton);
        QFile saved(dir.filePath(QStringLiteral("saved.ini")));
        QVERIFY(saved.open(QIODevice::ReadOnly));
        const QByteArray bytes = saved.readAll();
        QVERIFY(bytes.contains("vn_navy_grp") && !bytes.contains("Vanir"));
        QCOMPARE(QSettings().value(LabelsSettingKey()).toString(), QFileInfo(path).absoluteFilePath());
    }

    void aWordOfALabelTypedIntoTheGroupBoxFindsTheGroup()
    {
        LoadGroups();
        LoadLabels("vn_navy_grp,Vanir Navy\nfc_x_grp,Xenos Fleet\n");
        struct Case {
            QString typed;
            QString shown; // the group shown once Return is pressed
        };
        const Case cases[] = {
            {QStringLiteral("navy"), QStringLiteral("vn_navy_grp")},   // a word inside the label
            {QStringLiteral("XENOS F"), QStringLiteral("fc_x_grp")},   // the label's start, case ignored
            {QStringLiteral("fc"), QStringLiteral("fc_x_grp")},        // a name's start still completes
            {QStringLiteral("li"), QStringLiteral("li_n_grp")},        // names come before labels
        };
        for (const Case &c : cases) {
            TypeIntoGroupBox(box(), c.typed);
            QCOMPARE(ui().editor_single->Cell(1, 0), QStringLiteral("Change"));
            QCOMPARE(box()->itemText(box()->ListPosition()), c.shown);
            QTest::keyClick(box(), Qt::Key_Return);
            QCOMPARE(box()->currentText(), c.shown);
        }
        // The page shows the group found: vn_navy_grp's rate towards li_n_grp.
        TypeIntoGroupBox(box(), QStringLiteral("vanir"));
        QCOMPARE(ui().editor_single->Cell(1, 5), QStringLiteral("0.25"));
        QCOMPARE(box()->lineEdit()->text(), QStringLiteral("vanir")); // typing goes on where it was
    }

    // A word that several labels have picks none of them silently: the list
    // drops down with those groups alone, for the user to pick one; typing
    // on narrows it, and one left is picked as a single match is.
    void aWordOfSeveralLabelsListsThoseGroupsForAPick()
    {
        LoadGroups();
        LoadLabels("vn_navy_grp,Vanir Navy\nli_n_grp,Liberty Navy\nfc_x_grp,Xenos Navigators\n");
        QCOMPARE(box()->currentText(), QStringLiteral("li_n_grp"));
        PickGroup(box(), QStringLiteral("vn_navy_grp"));
        TypeIntoGroupBox(box(), QStringLiteral("na"));
        QTRY_COMPARE_WITH_TIMEOUT(ListShown(), (QStringList{"li_n_grp", "vn_navy_grp", "fc_x_grp"}), Later);
        QCOMPARE(box()->itemText(box()->ListPosition()), QStringLiteral("vn_navy_grp")); // none picked
        QCOMPARE(ui().editor_single->Cell(1, 5), QStringLiteral("0.25")); // vn_navy_grp still shown
        // Typed on into the open list: one label left, picked.
        Type(QStringLiteral("vi"));
        QTRY_VERIFY_WITH_TIMEOUT(ListShown().isEmpty(), Later);
        QCOMPARE(box()->itemText(box()->ListPosition()), QStringLiteral("fc_x_grp"));
        QCOMPARE(box()->lineEdit()->text(), QStringLiteral("navi"));

        // Two left: the user picks one with a click.
        TypeIntoGroupBox(box(), QStringLiteral("navy"));
        QTRY_COMPARE_WITH_TIMEOUT(ListShown(), (QStringList{"li_n_grp", "vn_navy_grp"}), Later);
        QCOMPARE(box()->itemText(box()->ListPosition()), QStringLiteral("fc_x_grp"));
        ClickListEntry(1);
        QTRY_VERIFY_WITH_TIMEOUT(ListShown().isEmpty(), Later);
        QCOMPARE(box()->currentText(), QStringLiteral("vn_navy_grp"));
        QCOMPARE(ui().editor_single->Cell(1, 5), QStringLiteral("0.25"));
        // Dropped down later, the list shows every group again.
        box()->showPopup();
        QTRY_COMPARE_WITH_TIMEOUT(ListShown(), (QStringList{"li_n_grp", "vn_navy_grp", "fc_x_grp"}), Later);
        box()->hidePopup();
    }

    void theRelationsFilterFindsGroupsByTheirLabelsWords_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QList<int>>("shown");
        QTest::newRow("a label's first word") << "vanir" << QList<int>{1};
        QTest::newRow("a word inside, another case") << "FLEET" << QList<int>{2};
        QTest::newRow("a name as before") << "_n_" << QList<int>{0};
        QTest::newRow("a name or a label") << "x" << QList<int>{2};
        QTest::newRow("inside a word is no word") << "nir" << QList<int>{};
    }

    void theRelationsFilterFindsGroupsByTheirLabelsWords()
    {
        QFETCH(QString, filter);
        QFETCH(QList<int>, shown);
        LoadGroups();
        LoadLabels("vn_navy_grp,Vanir Navy\nfc_x_grp,Xenos Fleet\n");
        QTest::keyClick(form, Qt::Key_M, Qt::ControlModifier);
        auto *relations = form->findChild<RelationsWindow *>();
        QVERIFY(relations != nullptr && relations->isVisible());
        QTest::keyClicks(relations->ui->in_filter, filter);
        QList<int> groups;
        for (const std::uint32_t g : relations->ui->heatMap->Groups())
            groups << static_cast<int>(g);
        QCOMPARE(groups, shown);
    }

    // A renamed group keeps its label, through undo and redo, and the
    // labels file is not told as naming a group that is gone.
    void aLabelFollowsItsGroupsRename()
    {
        LoadGroups();
        LoadLabels("vn_navy_grp,Vanir Navy\n");
        PickGroup(box(), QStringLiteral("vn_navy_grp"));
        QTest::mouseClick(ui().btn_rename, Qt::LeftButton);
        QVERIFY(QTest::qWaitForWindowActive(nameDialog, Later));
        QTest::keyClick(nameDialog->ui->in_name, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(nameDialog->ui->in_name, QStringLiteral("vn_fleet_grp"));
        QTest::keyClick(nameDialog->ui->in_name, Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(nameDialog->isHidden(), Later);
        QCOMPARE(box()->itemText(1), QStringLiteral("vn_fleet_grp"));
        QCOMPARE(box()->EntryLabel(1), QStringLiteral("Vanir Navy"));
        QCOMPARE(KeyTip(ui().editor_single, 6), QStringLiteral("vn_fleet_grp \u2014 Vanir Navy"));
        QVERIFY(notice()->Text().isEmpty());
        TypeIntoGroupBox(box(), QStringLiteral("li"));
        TypeIntoGroupBox(box(), QStringLiteral("vanir")); // found by its label still
        QCOMPARE(box()->itemText(box()->ListPosition()), QStringLiteral("vn_fleet_grp"));

        ActivateForClick(form);
        QTest::mouseClick(ui().btn_undo, Qt::LeftButton);
        QCOMPARE(box()->itemText(1), QStringLiteral("vn_navy_grp"));
        QCOMPARE(box()->EntryLabel(1), QStringLiteral("Vanir Navy"));
        QTest::mouseClick(ui().btn_redo, Qt::LeftButton);
        QCOMPARE(box()->itemText(1), QStringLiteral("vn_fleet_grp"));
        QCOMPARE(box()->EntryLabel(1), QStringLiteral("Vanir Navy"));
        QVERIFY(notice()->Text().isEmpty());
    }

    // The labels file applies to the files whose groups it names: loading
    // another mod tells nothing of it; a file it is for tells its lines
    // that name no group.
    void theLabelsFileSaysNothingOnAnotherModsLoad()
    {
        LoadGroups();
        LoadLabels("vn_navy_grp,Vanir Navy\nli_n_grp,Liberty\n");
        QVERIFY(notice()->Text().isEmpty());
        const QString other = dir.filePath(QStringLiteral("other.ini"));
        WriteAll(other, "[RepChangeEffects]\ngroup = a_grp\n[RepChangeEffects]\ngroup = b_grp\n");
        LoadThroughDialog(form, *prompts, other);
        QCOMPARE(box()->itemText(0), QStringLiteral("a_grp"));
        QVERIFY2(notice()->Text().isEmpty(), qPrintable(notice()->Text()));
        const QString part = dir.filePath(QStringLiteral("part.ini"));
        WriteAll(part, "[RepChangeEffects]\ngroup = li_n_grp\n");
        LoadThroughDialog(form, *prompts, part);
        QCOMPARE(box()->EntryLabel(0), QStringLiteral("Liberty"));
        QVERIFY2(notice()->Text().startsWith(QStringLiteral("1 line of labels.csv not used: line 1: ")),
                 qPrintable(notice()->Text()));
    }

    void theLabelsFileIsRememberedForANewWindowUntilCleared()
    {
        LoadGroups();
        LoadLabels("vn_navy_grp,Vanir Navy\n");
        cleanup();
        WindowTest::init(); // the program started again, settings kept
        LoadGroups();
        QCOMPARE(box()->EntryLabel(1), QStringLiteral("Vanir Navy"));
        QVERIFY(notice()->Text().isEmpty());

        // "Clear Labels" from the button's menu.
        QMenu *menu = ui().btn_labels->menu();
        QVERIFY(menu != nullptr);
        QAction *clear = menu->actions().at(1);
        QCOMPARE(clear->text(), QStringLiteral("Clear Labels"));
        clear->trigger();
        QCOMPARE(box()->EntryLabel(1), QString());
        QCOMPARE(KeyTip(ui().editor_single, 6), QStringLiteral("vn_navy_grp"));
        cleanup();
        WindowTest::init();
        LoadGroups();
        QCOMPARE(box()->EntryLabel(1), QString());
    }

    void aRememberedFileGoneSinceIsToldOnceAtStart()
    {
        const QString gone = dir.filePath(QStringLiteral("gone.csv"));
        QSettings().setValue(LabelsSettingKey(), gone);
        cleanup();
        WindowTest::init(); // settings kept
        QVERIFY(notice()->Text().startsWith(QStringLiteral("The labels file could not be read: ")));
        QVERIFY(prompts->errors.isEmpty());
        QVERIFY(!QSettings().contains(LabelsSettingKey()));
    }

    void theCopyFromBoxShowsAndFindsLabelsToo()
    {
        LoadGroups();
        LoadLabels("vn_navy_grp,Vanir Navy\n");
        QTest::mouseClick(ui().btn_add, Qt::LeftButton);
        QVERIFY(QTest::qWaitForWindowActive(nameDialog, Later));
        CompletingComboBox *like = nameDialog->ui->dd_like;
        QCOMPARE(like->EntryLabel(2), QStringLiteral("Vanir Navy"));
        QTest::keyClicks(nameDialog->ui->in_name, QStringLiteral("vn_navy_2"));
        QTest::keyClick(nameDialog->ui->in_name, Qt::Key_Tab);
        QTest::keyClick(like, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(like, QStringLiteral("vanir"));
        QTest::keyClick(like, Qt::Key_Return);
        QTest::keyClick(like, Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(nameDialog->isHidden(), Later);
        QCOMPARE(GetGroupName(3), std::string("vn_navy_2"));
        QCOMPARE(GetEmpathy(3, 0), 0.25f); // like vn_navy_grp
    }
};

QTEST_MAIN(LabelsTest)
#include "LabelsTest.moc"
