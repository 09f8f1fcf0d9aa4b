// The relations window: the heat map's cells, colours and names, filter and
// order, hovering, clicking and editing in place, zoom, and its files.

#include "RelationsWindow.h"
#include "ui_RelationsWindow.h"

#include "format/EmpathyFile.h"
#include "HandlerGuard.h"
#include "RateColours.h"
#include "ScriptedPrompts.h"
#include "table/TableCsv.h"

#include <QHelpEvent>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QToolTip>

#include <memory>

using namespace varnoleth;

class RelationsWindowTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<ScriptedPrompts> prompts;
    std::unique_ptr<QWidget> main;
    RelationsWindow *window = nullptr;
    QTemporaryDir dir;

    HeatMapView *map() { return window->ui->heatMap; }

    // li_n_grp, co_be_grp, an unnamed group, co_<b>x</b> (a name that looks like markup).
    void LoadTable()
    {
        ClearGroups();
        for (const char *name : {"li_n_grp", "co_be_grp", "", "co_<b>x</b>"})
            AddGroup(name);
        SetEmpathy(0, 1, -0.5f);
        SetEmpathy(1, 0, 0.25f);
        SetEmpathy(0, 3, 0.75f);
        SetEmpathy(3, 0, 0.75f);
        SetEmpathy(1, 3, 2.0f); // beyond the scale's bound
        window->TableChanged();
    }

    // The colour the view shows in a cell, beside its number and its marks.
    QRgb Shown(int row, int col)
    {
        const QImage shot = map()->viewport()->grab().toImage();
        const QRect cell = map()->CellRect(row, col);
        return shot.pixel(cell.width() > 6 ? cell.bottomLeft() + QPoint(3, -3) : cell.center()) | 0xFF000000;
    }

    QPoint Centre(int row, int col) { return map()->CellRect(row, col).center(); }

private slots:
    void init()
    {
        prompts = std::make_unique<ScriptedPrompts>();
        main = std::make_unique<QWidget>();
        // Errors go to the report as the main window's commands send them.
        window = new RelationsWindow(main.get(), [this](const std::function<void()> &command) {
            if (const auto message = ErrorOf(command))
                Prompts::Current().ReportError(window, *message);
        });
        window->resize(700, 500);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        LoadTable();
        map()->SetCellSize(48);
    }

    void cleanup()
    {
        main.reset();
        prompts.reset();
        ClearGroups();
    }

    void coloursFollowADivergingScaleClampedAtTheBound()
    {
        QCOMPARE(RateColour(0.0f), qRgb(0xF7, 0xF7, 0xF7));
        QCOMPARE(RateColour(-RateColourBound), qRgb(0x67, 0x00, 0x1F));
        QCOMPARE(RateColour(RateColourBound), qRgb(0x05, 0x30, 0x61));
        QCOMPARE(RateColour(2.0f), RateColour(RateColourBound)); // clamped: 2 washes nothing out
        QCOMPARE(RateColour(-50.0f), RateColour(-RateColourBound));
        QVERIFY(qRed(RateColour(-0.5f)) > qBlue(RateColour(-0.5f)));   // hostile is red
        QVERIFY(qBlue(RateColour(0.5f)) > qRed(RateColour(0.5f)));     // friendly is blue
        QVERIFY(RateColour(0.1f) != RateColour(0.2f));
    }

    void showsEveryNamedGroupWithItsRatesAndItselfMarked()
    {
        QCOMPARE(map()->Groups(), (std::vector<std::uint32_t>{0, 1, 3}));
        QCOMPARE(window->ui->lbl_count->text(), QStringLiteral("3 of 3 groups"));
        QCOMPARE(Shown(0, 1), RateColour(-0.5f)); // row = whose rate, column = towards whom
        QCOMPARE(Shown(1, 0), RateColour(0.25f));
        QCOMPARE(Shown(1, 2), RateColour(2.0f));
        QCOMPARE(Shown(0, 0), SelfColour);
        QCOMPARE(Shown(2, 2), SelfColour);
    }

    void filterAndOrderChooseTheRowsAndColumns()
    {
        QTest::keyClicks(window->ui->in_filter, QStringLiteral("CO_"));
        QCOMPARE(map()->Groups(), (std::vector<std::uint32_t>{1, 3}));
        QCOMPARE(window->ui->lbl_count->text(), QStringLiteral("2 of 3 groups"));
        QCOMPARE(Shown(0, 1), RateColour(2.0f));
        window->ui->in_filter->clear();

        QTest::keyClick(window->ui->dd_order, Qt::Key_Down); // by name
        QCOMPARE(map()->Groups(), (std::vector<std::uint32_t>{3, 1, 0}));
        // By the row of the group selected in the main window: friends first.
        window->SetSelectedGroup(0);
        QTest::keyClick(window->ui->dd_order, Qt::Key_Down);
        QCOMPARE(window->ui->dd_order->currentText(), QStringLiteral("By row of li_n_grp"));
        QCOMPARE(map()->Groups(), (std::vector<std::uint32_t>{0, 3, 1}));
    }

    void asymmetricPairsAreMarked()
    {
        map()->SetCellSize(2); // too small for a mark inside: the cell turns black
        QTest::mouseClick(window->ui->cb_asymmetry, Qt::LeftButton);
        QVERIFY(window->ui->cb_asymmetry->isChecked());
        QCOMPARE(Shown(0, 1), AsymmetryColour); // -0.5 against 0.25
        QCOMPARE(Shown(1, 0), AsymmetryColour);
        QCOMPARE(Shown(0, 2), RateColour(0.75f)); // 0.75 both ways
        map()->SetCellSize(48); // large: the colour stays, a corner mark is added
        QCOMPARE(Shown(0, 1), RateColour(-0.5f));
        const QImage shot = map()->viewport()->grab().toImage();
        const QRect cell = map()->CellRect(0, 1);
        QCOMPARE(shot.pixel(cell.topRight() + QPoint(-2, 2)) | 0xFF000000, AsymmetryColour);
        QVERIFY((shot.pixel(map()->CellRect(0, 2).topRight() + QPoint(-2, 2)) | 0xFF000000) != AsymmetryColour);
    }

    void hoveringTellsBothRatesAsPlainText()
    {
        QHelpEvent help(QEvent::ToolTip, Centre(2, 1), map()->viewport()->mapToGlobal(Centre(2, 1)));
        QApplication::sendEvent(map()->viewport(), &help);
        QTRY_VERIFY(QToolTip::isVisible());
        QTextDocument shown;
        shown.setHtml(QToolTip::text());
        QCOMPARE(shown.toPlainText(),
                 QStringLiteral("co_<b>x</b> \u2192 co_be_grp: 0   co_be_grp \u2192 co_<b>x</b>: 2"));
        QToolTip::hideText();
    }

    void anotherTableOfAsManyGroupsShowsItsOwnNames()
    {
        // Another file with groups at the same places: the rows stay, the names change.
        ClearGroups();
        for (const char *name : {"fc_a_grp", "fc_b_grp", "", "fc_c_grp"})
            AddGroup(name);
        SetEmpathy(3, 1, 0.5f);
        window->TableChanged();
        QCOMPARE(map()->Groups(), (std::vector<std::uint32_t>{0, 1, 3}));
        QHelpEvent help(QEvent::ToolTip, Centre(2, 1), map()->viewport()->mapToGlobal(Centre(2, 1)));
        QApplication::sendEvent(map()->viewport(), &help);
        QTRY_VERIFY(QToolTip::isVisible());
        QTextDocument shown;
        shown.setHtml(QToolTip::text());
        QCOMPARE(shown.toPlainText(), QStringLiteral("fc_c_grp \u2192 fc_b_grp: 0.5   fc_b_grp \u2192 fc_c_grp: 0"));
        QToolTip::hideText();
    }

    void aClickActivatesTheRowsGroup()
    {
        QSignalSpy activated(window, &RelationsWindow::GroupActivated);
        QTest::mouseClick(map()->viewport(), Qt::LeftButton, {}, Centre(1, 2));
        QCOMPARE(activated.size(), 1);
        QCOMPARE(activated[0][0].value<std::uint32_t>(), 1u);
        QCOMPARE(map()->CurrentRow(), 1);
        QTest::keyClick(map(), Qt::Key_Down);
        QCOMPARE(activated.size(), 2);
        QCOMPARE(activated[1][0].value<std::uint32_t>(), 3u);
    }

    void editingInPlaceHandsOnOnlyWhatWasTyped_data()
    {
        QTest::addColumn<QString>("open");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("end");
        QTest::addColumn<bool>("edited");
        QTest::newRow("double click, typed, Return") << "dclick" << "0.5" << int(Qt::Key_Return) << true;
        QTest::newRow("F2, typed, Return") << "f2" << "-1e-1" << int(Qt::Key_Return) << true;
        QTest::newRow("Return, typed, Tab away") << "return" << "0.5" << int(Qt::Key_Tab) << true;
        QTest::newRow("typed, Escape") << "dclick" << "0.5" << int(Qt::Key_Escape) << false;
        QTest::newRow("nothing typed, Return") << "dclick" << "" << int(Qt::Key_Return) << false;
        QTest::newRow("nothing typed, Tab away") << "f2" << "" << int(Qt::Key_Tab) << false;
        QTest::newRow("no number") << "dclick" << "abc" << int(Qt::Key_Return) << false;
        QTest::newRow("beyond a single") << "dclick" << "1e39" << int(Qt::Key_Return) << false;
    }

    void editingInPlaceHandsOnOnlyWhatWasTyped()
    {
        QFETCH(QString, open);
        QFETCH(QString, typed);
        QFETCH(int, end);
        QFETCH(bool, edited);
        QSignalSpy spy(window, &RelationsWindow::RateEdited);
        if (open == QStringLiteral("dclick")) {
            QTest::mouseDClick(map()->viewport(), Qt::LeftButton, {}, Centre(2, 1));
        } else {
            QTest::mouseClick(map()->viewport(), Qt::LeftButton, {}, Centre(2, 1));
            QTest::keyClick(map(), open == QStringLiteral("f2") ? Qt::Key_F2 : Qt::Key_Return);
        }
        QLineEdit *editor = map()->Editor();
        QVERIFY(editor);
        QCOMPARE(editor->text(), QStringLiteral("0"));
        if (!typed.isEmpty())
            QTest::keyClicks(editor, typed);
        QTest::keyClick(editor, static_cast<Qt::Key>(end));
        QTRY_VERIFY(!map()->Editor());
        QCOMPARE(spy.size(), edited ? 1 : 0);
        if (edited) {
            QCOMPARE(spy[0][0].value<std::uint32_t>(), 3u);
            QCOMPARE(spy[0][1].value<std::uint32_t>(), 1u);
            float expected = 0.0f;
            QVERIFY(TryTextToValue(typed.toStdString(), expected));
            QCOMPARE(spy[0][2].value<float>(), expected);
        }
        QCOMPARE(GetEmpathy(3, 1), 0.0f); // the window itself changes nothing
    }

    void aGroupsOwnCellIsNotEdited()
    {
        QTest::mouseDClick(map()->viewport(), Qt::LeftButton, {}, Centre(1, 1));
        QVERIFY(!map()->Editor());
    }

    void zoomsByWheelKeysAndFit()
    {
        const double before = map()->CellSize();
        QWheelEvent wheel(QPointF(Centre(0, 0)), map()->viewport()->mapToGlobal(QPointF(Centre(0, 0))), QPoint(),
                          QPoint(0, -120), Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(map()->viewport(), &wheel);
        QVERIFY(map()->CellSize() < before);
        QTest::keyClick(map(), Qt::Key_Plus, Qt::ControlModifier);
        QCOMPARE(map()->CellSize(), before);
        QTest::mouseClick(window->ui->btn_fit, Qt::LeftButton);
        const QSize view = map()->viewport()->size();
        const int side = std::min(view.width(), view.height());
        QVERIFY(map()->CellSize() * 3 <= side + 1);
        QVERIFY(map()->CellSize() == HeatMapView::MaxCellSize || map()->CellSize() * 3 > side - 3);
        for (int i = 0; i < 30; ++i)
            QTest::keyClick(map(), Qt::Key_Minus, Qt::ControlModifier);
        QCOMPARE(map()->CellSize(), 1.0); // down to one pixel a cell
    }

    void exportsThePictureAndTheCsv()
    {
        map()->SetCellSize(10);
        const QString png = dir.filePath(QStringLiteral("matrix.png"));
        prompts->files.push_back(png);
        QTest::mouseClick(window->ui->btn_exportPng, Qt::LeftButton);
        QImage image(png);
        QVERIFY(!image.isNull());
        const int header = image.width() - 3 * 10;
        QCOMPARE(image.size(), QSize(header + 30, header + 30));
        QCOMPARE(image.pixel(header + 15, header + 5) | 0xFF000000, RateColour(-0.5f)); // row 0, column 1
        QCOMPARE(image.pixel(header + 25, header + 25) | 0xFF000000, SelfColour);

        const QString csv = dir.filePath(QStringLiteral("matrix.csv"));
        prompts->files.push_back(csv);
        QTest::mouseClick(window->ui->btn_exportCsv, Qt::LeftButton);
        QFile file(csv);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll().toStdString(), CsvText(Table()));
        QVERIFY(prompts->errors.isEmpty());
        // The second dialog opened where the first file went.
        QCOMPARE(prompts->dialogFolders.size(), 2);
        QCOMPARE(prompts->dialogFolders[1], dir.path());
    }

    void importReadsTheCsvAndReportsItsErrors()
    {
        const QString csv = dir.filePath(QStringLiteral("in.csv"));
        QFile file(csv);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("group,object_destruction,random_mission_success,random_mission_failure,random_mission_abortion,"
                   "li_n_grp\nco_be_grp,,,,,0.125\n");
        file.close();
        QSignalSpy read(window, &RelationsWindow::CsvRead);
        prompts->files.push_back(csv);
        QTest::mouseClick(window->ui->btn_importCsv, Qt::LeftButton);
        QCOMPARE(read.size(), 1);
        auto patch = read[0][0].value<std::shared_ptr<TablePatch>>();
        QCOMPARE(patch->ValueCount(), 1u);
        QCOMPARE(GetEmpathy(1, 0), 0.25f); // applying it is the main window's

        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("group,object_destruction,random_mission_success,random_mission_failure,random_mission_abortion\n"
                   "nobody,1\n");
        file.close();
        prompts->files.push_back(csv);
        QTest::mouseClick(window->ui->btn_importCsv, Qt::LeftButton);
        QCOMPARE(read.size(), 1);
        QCOMPARE(prompts->errors.size(), 1);
        QVERIFY(prompts->errors[0].startsWith(QStringLiteral("unknown group \"nobody\"")));
        QVERIFY(prompts->errors[0].endsWith(QStringLiteral("line 2, column 1)")));
    }
};

QTEST_MAIN(RelationsWindowTest)
#include "RelationsWindowTest.moc"
