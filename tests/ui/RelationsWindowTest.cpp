// The relations window: the heat map's cells, colours and names, filter and
// order, hovering, clicking and editing in place, zoom, and its files.

#include "RelationsWindow.h"
#include "ui_RelationsWindow.h"

#include "format/EmpathyFile.h"
#include "HandlerGuard.h"
#include "PictureSizeDialog.h"
#include "RateColours.h"
#include "ScriptedPrompts.h"
#include "WindowTestSupport.h"
#include "table/TableCsv.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QDir>
#include <QHelpEvent>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QTimer>
#include <QToolTip>

#include <functional>
#include <memory>

using namespace varnoleth;

class RelationsWindowTest : public WindowTest {
    Q_OBJECT

public:
    RelationsWindowTest() : WindowTest(Windows::None) {}

private:
    std::unique_ptr<QWidget> main;
    RelationsWindow *window = nullptr;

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

    // n groups fc_grp_0000, fc_grp_0001, ... with rates that differ from pair to pair and
    // are mostly asymmetric.
    void LoadMany(int n)
    {
        ClearGroups();
        for (int i = 0; i < n; ++i)
            AddGroup(QStringLiteral("fc_grp_%1").arg(i, 4, 10, QLatin1Char('0')).toStdString());
        for (int i = 0; i < n; ++i) {
            for (int j = 0; j < n; ++j)
                SetEmpathy(i, j, static_cast<float>((i * 7 + j * 3) % 9 - 4) / 4.0f);
        }
        window->TableChanged();
    }

    // Runs step on every turn of the event loop, also inside a modal dialog's,
    // until it says it is done: a user answering what shows.
    struct Answering {
        QTimer timer;
        bool done = false;
        explicit Answering(std::function<bool()> step)
        {
            timer.setInterval(0);
            QObject::connect(&timer, &QTimer::timeout, &timer, [this, step] {
                if (!done && step()) {
                    done = true;
                    timer.stop();
                }
            });
            timer.start();
        }
    };

    // Answers the picture's size dialog by keys: cellSize typed over the
    // size and Return, or Escape for 0. What the dialog said goes to *shown.
    static std::function<bool()> PictureSize(int cellSize, QString *shown = nullptr, QString *title = nullptr)
    {
        return [=] {
            auto *dialog = qobject_cast<PictureSizeDialog *>(QApplication::activeModalWidget());
            if (dialog == nullptr)
                return false;
            if (title != nullptr)
                *title = dialog->windowTitle();
            if (cellSize == 0) {
                QTest::keyClick(dialog->SizeBox(), Qt::Key_Escape);
                return true;
            }
            QTest::keyClick(dialog->SizeBox(), Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(dialog->SizeBox(), QString::number(cellSize));
            if (shown != nullptr)
                *shown = dialog->PictureText();
            QTest::keyClick(dialog->SizeBox(), Qt::Key_Return);
            return true;
        };
    }

    // Exports the shown groups as PNG at cellSize pixels a cell into path.
    void ExportPng(const QString &path, int cellSize, QString *shown = nullptr)
    {
        Answering answer(PictureSize(cellSize, shown));
        prompts->files.push_back(path);
        QTest::mouseClick(window->ui->btn_exportPng, Qt::LeftButton);
        QVERIFY(answer.done);
    }

    // The pixels of a cell that show neither its grid lines nor the frame of
    // the current cell, cut to what the viewport shows.
    QRect Inside(int row, int col)
    {
        return map()->CellRect(row, col).adjusted(3, 3, -3, -3).intersected(map()->viewport()->rect());
    }

    // What the screen shows of the viewport now, once pending paints are done:
    // the pixels moved by scrolling as they were, not painted anew.
    QImage OnScreen()
    {
        QApplication::processEvents();
        const QRect area(map()->viewport()->mapTo(window, QPoint(0, 0)), map()->viewport()->size());
        return window->screen()->grabWindow(window->winId(), area.x(), area.y(), area.width(), area.height()).toImage();
    }

    static void WriteAll(const QString &path, const QByteArray &bytes)
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

    // True when every pixel of rect in shot has colour.
    static bool Plain(const QImage &shot, QRect rect, QRgb colour)
    {
        for (int y = rect.top(); y <= rect.bottom(); ++y) {
            for (int x = rect.left(); x <= rect.right(); ++x) {
                if ((shot.pixel(x, y) | 0xFF000000) != colour)
                    return false;
            }
        }
        return true;
    }

private slots:
    void init()
    {
        WindowTest::init();
        main = std::make_unique<QWidget>();
        window = new RelationsWindow(main.get(), *document);
        window->resize(700, 500);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window, Later));
        LoadTable();
        map()->SetCellSize(48);
    }

    void cleanup()
    {
        main.reset();
        WindowTest::cleanup();
    }

    void byAllianceBringsTwoInterleavedBlocsTogetherAndKeepsItsOrderWhileEditing()
    {
        // a0 b0 a1 b1 a2 b2: each bloc's members rate each other 0.8 and the
        // other bloc -0.6, with a little noise so no two rows are alike.
        ClearGroups();
        for (const char *name : {"a0", "b0", "a1", "b1", "a2", "b2"})
            AddGroup(name);
        for (std::uint32_t i = 0; i < 6; ++i) {
            for (std::uint32_t j = 0; j < 6; ++j) {
                if (i != j)
                    SetEmpathy(i, j, (i % 2 == j % 2 ? 0.8f : -0.6f) + 0.01f * static_cast<float>(i + 2 * j));
            }
        }
        window->TableChanged();
        QComboBox *order = window->ui->dd_order;
        QCOMPARE(order->itemText(RelationsWindow::ByAlliance), QStringLiteral("By alliance"));
        order->setFocus();
        QTest::keyClick(order, Qt::Key_End); // the last choice, by the keyboard
        QCOMPARE(order->currentIndex(), static_cast<int>(RelationsWindow::ByAlliance));
        QCOMPARE(map()->Groups(), (std::vector<std::uint32_t>{0, 2, 4, 1, 3, 5})); // ties: file order
        // The blocs show as squares on the diagonal: friendly inside, hostile across.
        QCOMPARE(Shown(0, 1), RateColour(GetEmpathy(0, 2)));
        QCOMPARE(Shown(0, 3), RateColour(GetEmpathy(0, 1)));

        // An edited rate keeps the order under the cell; choosing the order again orders anew.
        document->SetRate(0, 1, 0.9f, true, QStringLiteral("0.9"));
        document->SetRate(0, 3, 0.9f, true, QStringLiteral("0.9"));
        document->SetRate(0, 5, 0.9f, true, QStringLiteral("0.9"));
        document->SetRate(0, 2, -0.6f, true, QStringLiteral("-0.6"));
        document->SetRate(0, 4, -0.6f, true, QStringLiteral("-0.6"));
        QCOMPARE(map()->Groups(), (std::vector<std::uint32_t>{0, 2, 4, 1, 3, 5}));
        // So does a step of every rate, done, undone and redone: ordering
        // thousands of groups anew takes seconds at each.
        document->MassEdit(ValueKind::Empathy, false, "0");
        QCOMPARE(map()->Groups(), (std::vector<std::uint32_t>{0, 2, 4, 1, 3, 5}));
        QCOMPARE(Shown(0, 1), RateColour(0.0f)); // the rates are shown as they now are
        document->Undo();
        document->Redo();
        document->Undo();
        QCOMPARE(map()->Groups(), (std::vector<std::uint32_t>{0, 2, 4, 1, 3, 5}));
        QTest::keyClick(order, Qt::Key_Up);
        QTest::keyClick(order, Qt::Key_Down);
        // a0 has gone over to the b bloc: it stands beside it, a1 and a2 apart.
        const std::vector<std::uint32_t> again = map()->Groups();
        auto at = [&again](std::uint32_t group) {
            return static_cast<int>(std::find(again.begin(), again.end(), group) - again.begin());
        };
        QCOMPARE(std::abs(at(2) - at(4)), 1);
        const int first = std::min({at(1), at(3), at(5)}), last = std::max({at(1), at(3), at(5)});
        QCOMPARE(last - first, 2);
        QVERIFY(at(0) == first - 1 || at(0) == last + 1);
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
        QTRY_VERIFY_WITH_TIMEOUT(QToolTip::isVisible(), Later);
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
        QTRY_VERIFY_WITH_TIMEOUT(QToolTip::isVisible(), Later);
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
        QSignalSpy spy(map(), &HeatMapView::RateEdited);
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
        QTRY_VERIFY_WITH_TIMEOUT(!map()->Editor(), Later);
        QCOMPARE(spy.size(), edited ? 1 : 0);
        if (edited) {
            QCOMPARE(spy[0][0].value<std::uint32_t>(), 3u);
            QCOMPARE(spy[0][1].value<std::uint32_t>(), 1u);
            float expected = 0.0f;
            QVERIFY(TryTextToValue(typed.toStdString(), expected));
            QCOMPARE(spy[0][2].value<float>(), expected);
        }
        // What was typed is one step of the document; nothing else is.
        QCOMPARE(document->History().count(), edited ? 1 : 0);
        QCOMPARE(GetEmpathy(3, 1), spy.isEmpty() ? 0.0f : spy[0][2].value<float>());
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

    void theCurrentCellStaysOnItsPairThroughOrderAndFilter()
    {
        QSignalSpy edited(map(), &HeatMapView::RateEdited);
        // li_n_grp towards co_be_grp: row 0, column 1 in file order.
        QTest::mouseClick(map()->viewport(), Qt::LeftButton, {}, Centre(0, 1));
        QTest::keyClick(window->ui->dd_order, Qt::Key_Down); // by name
        QCOMPARE(map()->Groups(), (std::vector<std::uint32_t>{3, 1, 0}));
        QCOMPARE(map()->CurrentRow(), 2);
        QCOMPARE(map()->CurrentColumn(), 1);
        QTest::keyClick(map(), Qt::Key_F2);
        QVERIFY(map()->Editor());
        QVERIFY(map()->CellRect(2, 1).contains(map()->Editor()->geometry().center()));
        QTest::keyClicks(map()->Editor(), QStringLiteral("0.5"));
        QTest::keyClick(map()->Editor(), Qt::Key_Return);
        QCOMPARE(edited.size(), 1);
        QCOMPARE(edited[0][0].value<std::uint32_t>(), 0u);
        QCOMPARE(edited[0][1].value<std::uint32_t>(), 1u);

        // A filter that hides li_n_grp: no current cell, and F2 edits nothing.
        QTest::keyClicks(window->ui->in_filter, QStringLiteral("co_"));
        QCOMPARE(map()->Groups(), (std::vector<std::uint32_t>{3, 1}));
        QCOMPARE(map()->CurrentRow(), -1);
        QTest::keyClick(map(), Qt::Key_Return);
        QVERIFY(!map()->Editor());
        // The filter gone, the pair is current again; the arrows go on from it.
        QTest::keyClick(window->ui->in_filter, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(window->ui->in_filter, Qt::Key_Delete);
        QCOMPARE(map()->CurrentRow(), 2);
        QCOMPARE(map()->CurrentColumn(), 1);
        QTest::keyClick(map(), Qt::Key_Left);
        QTest::keyClick(map(), Qt::Key_F2);
        QVERIFY(map()->Editor());
        QTest::keyClicks(map()->Editor(), QStringLiteral("-1"));
        QTest::keyClick(map()->Editor(), Qt::Key_Return);
        QCOMPARE(edited.size(), 2);
        QCOMPARE(edited[1][0].value<std::uint32_t>(), 0u); // li_n_grp towards co_<b>x</b>
        QCOMPARE(edited[1][1].value<std::uint32_t>(), 3u);
    }

    void noPieceOfANumberRunsUpToTheNames()
    {
        LoadMany(30);
        const int cell = 48;
        map()->SetCellSize(cell);
        // Half a cell down and across, as by dragging the scroll bars.
        map()->verticalScrollBar()->setValue(5 * cell + cell / 2);
        map()->horizontalScrollBar()->setValue(5 * cell + cell / 2);
        QImage shot = OnScreen();
        for (int k = 6; k < 10; ++k) {
            // The row cut by the column names, the column cut by the row names: colour only.
            QVERIFY2(Plain(shot, Inside(5, k), RateColour(GetEmpathy(5, k))), qPrintable(QString::number(k)));
            QVERIFY2(Plain(shot, Inside(k, 5), RateColour(GetEmpathy(k, 5))), qPrintable(QString::number(k)));
            QVERIFY(!Plain(shot, Inside(6, k + 1), RateColour(GetEmpathy(6, k + 1)))); // a whole cell: its number
        }
        // Scrolled back to whole cells, the rows and columns moved down and
        // right show their numbers, and the cut ones are again plain.
        map()->verticalScrollBar()->setValue(5 * cell);
        map()->horizontalScrollBar()->setValue(5 * cell);
        shot = OnScreen();
        for (int k = 6; k < 10; ++k) {
            QVERIFY(!Plain(shot, Inside(5, k), RateColour(GetEmpathy(5, k))));
            QVERIFY(!Plain(shot, Inside(k, 5), RateColour(GetEmpathy(k, 5))));
        }
        map()->verticalScrollBar()->setValue(6 * cell - cell / 3);
        shot = OnScreen();
        for (int k = 6; k < 10; ++k)
            QVERIFY(Plain(shot, Inside(5, k), RateColour(GetEmpathy(5, k))));
    }

    void theCurrentColumnsNameShowsWholeInBold()
    {
        LoadMany(8);
        map()->SetCellSize(32);
        QTest::mouseClick(map()->viewport(), Qt::LeftButton, {}, Centre(2, 3));
        const QImage shot = map()->grab().toImage();
        const QPoint origin = map()->viewport()->geometry().topLeft();
        // The ink of a column's name in the names' band: its length along the column.
        auto inkLength = [&](int col) {
            const QRect cell = map()->CellRect(0, col).translated(origin);
            const QRgb background = shot.pixel(cell.left() + 1, origin.y() / 2) | 0xFF000000;
            int top = -1, bottom = -1;
            for (int y = 2; y < origin.y(); ++y) {
                for (int x = cell.left() + 1; x < cell.right(); ++x) {
                    if ((shot.pixel(x, y) | 0xFF000000) != background) {
                        top = top < 0 ? y : top;
                        bottom = y;
                    }
                }
            }
            return top < 0 ? 0 : bottom - top + 1;
        };
        QFont bold = map()->font();
        bold.setBold(true);
        const int whole = QFontMetrics(bold).boundingRect(QStringLiteral("fc_grp_0003")).width();
        QVERIFY2(std::abs(inkLength(3) - whole) <= 2, qPrintable(QStringLiteral("%1 against %2").arg(inkLength(3)).arg(whole)));
        QVERIFY(inkLength(3) > inkLength(4)); // in bold, wider than its neighbour's plain name
    }

    void followingAChangedRateRepaintsOnlyItsCells_data()
    {
        QTest::addColumn<int>("groups");
        QTest::addColumn<bool>("fit"); // below one pixel a cell
        QTest::newRow("cells of 12 pixels") << 40 << false;
        QTest::newRow("fitted, under a pixel a cell") << 700 << true;
    }

    void followingAChangedRateRepaintsOnlyItsCells()
    {
        QFETCH(int, groups);
        QFETCH(bool, fit);
        LoadMany(groups);
        QTest::mouseClick(window->ui->cb_asymmetry, Qt::LeftButton); // a mirror's mark may change too
        if (fit)
            QTest::mouseClick(window->ui->btn_fit, Qt::LeftButton);
        else
            map()->SetCellSize(12);
        QVERIFY(fit ? map()->CellSize() < 1.0 : map()->CellSize() == 12.0);
        QApplication::processEvents();
        struct Painted : QObject {
            QRegion region;
            bool eventFilter(QObject *, QEvent *event) override
            {
                if (event->type() == QEvent::Paint)
                    region += static_cast<QPaintEvent *>(event)->region();
                return false;
            }
        } painted;
        map()->viewport()->installEventFilter(&painted);
        const std::pair<int, int> pairs[] = {{3, 7}, {20, 21}, {0, 25}, {12, 5}};
        for (const auto &[row, col] : pairs) {
            painted.region = QRegion();
            // Symmetric now: the mark goes.
            document->SetRate(row, col, GetEmpathy(col, row), false, QStringLiteral("x"));
            QTRY_VERIFY_WITH_TIMEOUT(!painted.region.isEmpty(), Later);
            QApplication::processEvents();
            std::int64_t area = 0;
            for (const QRect &rect : painted.region)
                area += static_cast<std::int64_t>(rect.width()) * rect.height();
            if (fit) // a cell is part of one or two pixels each way
                QVERIFY2(area <= 2 * 2 * 2, qPrintable(QString::number(area)));
            else
                QVERIFY((painted.region - map()->CellRect(row, col) - map()->CellRect(col, row)).isEmpty());
        }
        map()->viewport()->removeEventFilter(&painted);
        // What shows is what drawing everything anew shows.
        const QImage followed = map()->viewport()->grab().toImage();
        map()->SetGroups(std::vector<std::uint32_t>(map()->Groups()));
        QCOMPARE(map()->viewport()->grab().toImage(), followed);
    }

    void exportsThePictureAndTheCsv()
    {
        map()->SetCellSize(10);
        const QString png = dir.filePath(QStringLiteral("matrix.png"));
        ExportPng(png, 10);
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

    void bothExportsTakeTheShownGroupsInTheirOrder()
    {
        QTest::keyClicks(window->ui->in_filter, QStringLiteral("co_"));
        QTest::keyClick(window->ui->dd_order, Qt::Key_Down); // by name: co_<b>x</b>, then co_be_grp
        QCOMPARE(map()->Groups(), (std::vector<std::uint32_t>{3, 1}));

        const QString csv = dir.filePath(QStringLiteral("shown.csv"));
        prompts->files.push_back(csv);
        QTest::mouseClick(window->ui->btn_exportCsv, Qt::LeftButton);
        QFile file(csv);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const std::string text = file.readAll().toStdString();
        QCOMPARE(text, std::string("group,object_destruction,random_mission_success,random_mission_failure,"
                                   "random_mission_abortion,co_<b>x</b>,co_be_grp\r\n"
                                   "co_<b>x</b>,0,0,0,0,,0\r\n"
                                   "co_be_grp,0,0,0,0,2,\r\n"));
        // A part of the table still reads back into it.
        TablePatch patch = ReadCsv(Table(), text, "shown.csv");
        QCOMPARE(patch.ValueCount(), 2u * 4 + 2u);
        QCOMPARE(prompts->dialogTitles.last(), QStringLiteral("Export shown groups as CSV"));

        const QString png = dir.filePath(QStringLiteral("shown.png"));
        QString title;
        {
            Answering answer(PictureSize(10, nullptr, &title));
            prompts->files.push_back(png);
            QTest::mouseClick(window->ui->btn_exportPng, Qt::LeftButton);
            QVERIFY(answer.done);
        }
        QCOMPARE(title, QStringLiteral("Export shown groups as PNG"));
        QCOMPARE(prompts->dialogTitles.last(), QStringLiteral("Export shown groups as PNG"));
        QImage image(png);
        const int header = image.width() - 2 * 10;
        QCOMPARE(image.size(), QSize(header + 20, header + 20));
        QCOMPARE(image.pixel(header + 15, header + 5) | 0xFF000000, RateColour(0.0f)); // co_<b>x</b> -> co_be_grp
        QCOMPARE(image.pixel(header + 5, header + 15) | 0xFF000000, RateColour(2.0f)); // co_be_grp -> co_<b>x</b>
    }

    void aNameWithoutExtensionGetsTheExportsOwn_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("written");
        QTest::newRow("PNG") << "png" << "matrix" << "matrix.png";
        QTest::newRow("CSV") << "csv" << "table" << "table.csv";
        QTest::newRow("CSV, a name with a dot") << "csv" << "table.v2" << "table.v2";
        QTest::newRow("PNG with its extension") << "png" << "pic.png" << "pic.png";
    }

    void aNameWithoutExtensionGetsTheExportsOwn()
    {
        QFETCH(QString, button);
        QFETCH(QString, typed);
        QFETCH(QString, written);
        QTemporaryDir here;
        if (button == QStringLiteral("png")) {
            ExportPng(here.filePath(typed), 10);
        } else {
            prompts->files.push_back(here.filePath(typed));
            QTest::mouseClick(window->ui->btn_exportCsv, Qt::LeftButton);
        }
        QCOMPARE(QDir(here.path()).entryList(QDir::Files), QStringList{written});
    }

    void thePictureHasTheCellSizeChosenAndSaysItsSize()
    {
        LoadMany(60);
        map()->SetCellSize(3);
        const QString png = dir.filePath(QStringLiteral("big.png"));
        QString shown;
        ExportPng(png, 24, &shown);
        const QImage image(png);
        QVERIFY(!image.isNull());
        const int side = image.width();
        QCOMPARE(image.height(), side);
        const int header = side - 60 * 24;
        QVERIFY(header > 0 && header <= 220);
        QCOMPARE(shown, QStringLiteral("%1 \u00d7 %1 pixels").arg(QLocale(QLocale::English).toString(side)));
        // Cells in every band of the picture, clear of numbers and lines.
        for (int r : {0, 7, 30, 59}) {
            for (int c : {1, 12, 58}) {
                if (r == c)
                    continue;
                const QPoint corner(header + c * 24 + 3, header + r * 24 + 3);
                QCOMPARE(image.pixel(corner) | 0xFF000000, RateColour(GetEmpathy(r, c)));
            }
        }
        // Cancelled at its first step, the size dialog writes nothing.
        {
            Answering answer(PictureSize(0));
            QTest::mouseClick(window->ui->btn_exportPng, Qt::LeftButton);
            QVERIFY(answer.done);
        }
        QCOMPARE(prompts->files.size(), 0u);
    }

    void aLargePictureShowsProgressAndCancelLeavesNoFile()
    {
        LoadMany(120);
        QTemporaryDir here;
        const QString png = here.filePath(QStringLiteral("cancelled.png"));
        WriteAll(png, "old");
        QStringList progressTitles;
        int stepsSeen = 0;
        Answering size(PictureSize(20));
        Answering cancel([&] {
            auto *progress = window->findChild<QProgressDialog *>();
            if (progress == nullptr || !progress->isVisible() || progress->value() <= 0)
                return false;
            progressTitles << progress->windowTitle();
            stepsSeen = progress->value();
            auto *button = progress->findChild<QPushButton *>();
            QTest::mouseClick(button, Qt::LeftButton);
            return true;
        });
        prompts->files.push_back(png);
        QTest::mouseClick(window->ui->btn_exportPng, Qt::LeftButton);
        QVERIFY(size.done);
        QVERIFY(cancel.done);
        QCOMPARE(progressTitles, QStringList{QStringLiteral("Export shown groups as PNG")});
        QVERIFY(stepsSeen > 0 && stepsSeen < map()->PictureSide(20));
        QVERIFY(prompts->errors.isEmpty());
        // The file there before is untouched and no piece of the new one is left.
        QFile file(png);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("old"));
        QCOMPARE(QDir(here.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("cancelled.png")});
    }

    void importReadsTheCsvAndReportsItsErrors()
    {
        const QString csv = dir.filePath(QStringLiteral("in.csv"));
        QFile file(csv);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("group,object_destruction,random_mission_success,random_mission_failure,random_mission_abortion,"
                   "li_n_grp\nco_be_grp,,,,,0.125\n");
        file.close();
        QSignalSpy read(document, &EmpathyDocument::Changed);
        prompts->files.push_back(csv);
        QTest::mouseClick(window->ui->btn_importCsv, Qt::LeftButton);
        QCOMPARE(read.size(), 1);
        // One step of the document, which sets the one value the CSV has.
        QCOMPARE(document->History().undoText(), QStringLiteral("import in.csv"));
        QCOMPARE(GetEmpathy(1, 0), 0.125f);
        document->Undo();
        QCOMPARE(GetEmpathy(1, 0), 0.25f);
        read.clear();

        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("group,object_destruction,random_mission_success,random_mission_failure,random_mission_abortion\n"
                   "nobody,1\n");
        file.close();
        prompts->files.push_back(csv);
        QTest::mouseClick(window->ui->btn_importCsv, Qt::LeftButton);
        QCOMPARE(read.size(), 0);
        QCOMPARE(document->History().count(), 1); // the undone step only
        QCOMPARE(prompts->errors.size(), 1);
        QVERIFY(prompts->errors[0].startsWith(QStringLiteral("unknown group \"nobody\"")));
        QVERIFY(prompts->errors[0].endsWith(QStringLiteral("line 2, column 1)")));

        // A number a spreadsheet of another region wrote: told as the grids tell it.
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("group,object_destruction,random_mission_success,random_mission_failure,random_mission_abortion\n"
                   "co_be_grp,\"0,5\"\n");
        file.close();
        prompts->files.push_back(csv);
        QTest::mouseClick(window->ui->btn_importCsv, Qt::LeftButton);
        QCOMPARE(prompts->errors.size(), 2);
        QVERIFY2(prompts->errors[1].startsWith(QStringLiteral("\"0,5\" is no number: write 0.5 (file \"")),
                 qPrintable(prompts->errors[1]));
        QVERIFY(prompts->errors[1].endsWith(QStringLiteral("line 2, column 2)")));
        QCOMPARE(document->History().count(), 1);
    }

    // A cell size larger than the largest offered is refused with the reason,
    // not with silence.
    void thePictureSizeBoxSaysItsLimit()
    {
        LoadMany(1200);
        QString limit, before;
        int kept = 0, most = 0;
        Answering answer([&] {
            auto *dialog = qobject_cast<PictureSizeDialog *>(QApplication::activeModalWidget());
            if (dialog == nullptr)
                return false;
            QTest::keyClick(dialog->SizeBox(), Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(dialog->SizeBox(), Qt::Key_9);
            before = dialog->LimitText();
            QTest::keyClick(dialog->SizeBox(), Qt::Key_9); // 99: beyond the largest
            limit = dialog->LimitText();
            kept = dialog->CellSize();
            most = dialog->SizeBox()->maximum();
            QTest::keyClick(dialog->SizeBox(), Qt::Key_Escape);
            return true;
        });
        QTest::mouseClick(window->ui->btn_exportPng, Qt::LeftButton);
        QVERIFY(answer.done);
        QVERIFY(before.isEmpty());
        QCOMPARE(kept, 9);
        QVERIFY(most > 9 && most < 99);
        QVERIFY2(limit.startsWith(QStringLiteral("At most %1 px a cell for these groups: a larger cell makes a picture "
                                                 "wider than 16,384 pixels").arg(most)),
                 qPrintable(limit));
    }

    // A click on the order box or the check box leaves the keyboard on the
    // matrix: F2 edits the current pair at once.
    void afterAChoiceAboveTheMatrixF2EditsAtOnce_data()
    {
        QTest::addColumn<bool>("order");
        QTest::newRow("Order") << true;
        QTest::newRow("Mark asymmetric pairs") << false;
    }

    void afterAChoiceAboveTheMatrixF2EditsAtOnce()
    {
        QFETCH(bool, order);
        ActivateForClick(map());
        QTest::mouseClick(map()->viewport(), Qt::LeftButton, {}, Centre(0, 1));
        QCOMPARE(Focused(), static_cast<QWidget *>(map()));
        if (order) {
            // Opened by a click, chosen by the keys in the list.
            QComboBox *box = window->ui->dd_order;
            QTest::mouseClick(box, Qt::LeftButton);
            QTRY_VERIFY_WITH_TIMEOUT(box->view()->isVisible(), Later);
            QTest::keyClick(box->view(), Qt::Key_Down);
            QTest::keyClick(box->view(), Qt::Key_Return);
            QTRY_VERIFY_WITH_TIMEOUT(!box->view()->isVisible(), Later);
            QCOMPARE(box->currentIndex(), int(RelationsWindow::ByName));
            QCOMPARE(map()->Groups(), (std::vector<std::uint32_t>{3, 1, 0}));
            if (QApplication::activeWindow() != window) // the popup gone, as the system does
                window->activateWindow();
        } else {
            QTest::mouseClick(window->ui->cb_asymmetry, Qt::LeftButton);
            QVERIFY(window->ui->cb_asymmetry->isChecked());
        }
        QTRY_COMPARE_WITH_TIMEOUT(Focused(), static_cast<QWidget *>(map()), Later);
        Press(Qt::Key_F2);
        QVERIFY(map()->Editor());
        QTest::keyClick(map()->Editor(), Qt::Key_Escape);
    }

    // Fit makes the whole matrix fit without scroll bars, the last row and
    // column whole: also from a zoom that shows them, and where the cell
    // size the room gives, times the count of groups, comes out a hair
    // above the room (300 / 73 * 73 is 300.00000000000006 in double).
    void fitShowsTheLastRowWhole_data()
    {
        QTest::addColumn<QSize>("room"); // the matrix's without scroll bars
        QTest::addColumn<int>("groups");
        QTest::newRow("300 / 73 pixels a cell") << QSize(900, 300) << 73;
        QTest::newRow("300 / 149 pixels a cell") << QSize(900, 300) << 149;
        QTest::newRow("302 / 141 pixels a cell") << QSize(900, 302) << 141;
        // A few pixels more across than down: with the scroll bars showing
        // the matrix fits neither way, and measured so they would stay.
        QTest::newRow("tight both ways") << QSize(644, 640) << 64;
        QTest::newRow("tight both ways, 640 / 147 pixels a cell") << QSize(643, 640) << 147;
    }

    void fitShowsTheLastRowWhole()
    {
        QFETCH(QSize, room);
        QFETCH(int, groups);
        LoadMany(groups);
        window->resize(window->size() + room - map()->maximumViewportSize());
        QTRY_COMPARE_WITH_TIMEOUT(map()->maximumViewportSize(), room, Later);
        map()->SetCellSize(48); // zoomed in: the scroll bars show, as before a Fit
        QTRY_VERIFY_WITH_TIMEOUT(map()->verticalScrollBar()->isVisible() && map()->horizontalScrollBar()->isVisible(), Later);
        QTest::mouseClick(window->ui->btn_fit, Qt::LeftButton);
        QTRY_VERIFY2(!map()->verticalScrollBar()->isVisible() && !map()->horizontalScrollBar()->isVisible(),
                     "a scroll bar shows");
        QVERIFY(map()->viewport()->rect().contains(map()->CellRect(groups - 1, groups - 1)));
    }
};

QTEST_MAIN(RelationsWindowTest)
#include "RelationsWindowTest.moc"
