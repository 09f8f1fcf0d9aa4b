// The relations window at 2000 groups (or as many as asked): the time from
// asking for the window to its first complete paint, the time of a repaint while
// scrolling and while zooming, the time from a change of one rate to the end of
// the repaint that shows it (median and 95th percentile), both as the document
// tells it (which rate changed) and as a change that tells nothing (the whole
// matrix drawn anew), and the memory the open window takes beside the table.
// Then the compare view: the time from asking to compare with another file
// (read through the window's own path, as the dialog hands it) to the view
// painted, against a copy with a few changes and against one whose every rate
// differs, with the time of the file's read alone.
//
//   QT_QPA_PLATFORM=offscreen bench_relations [groups]

#include "EmpathyDocument.h"
#include "format/EmpathyFile.h"
#include "HeatMapView.h"
#include "Prompts.h"
#include "RelationsWindow.h"
#include "table/RateComparison.h"
#include "ui_RelationsWindow.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

using namespace varnoleth;
using Clock = std::chrono::steady_clock;

namespace {

double Ms(Clock::time_point start) { return std::chrono::duration<double, std::milli>(Clock::now() - start).count(); }

long RssKb()
{
    std::ifstream status("/proc/self/status");
    std::string key;
    long kb = 0;
    while (status >> key) {
        if (key == "VmRSS:") {
            status >> kb;
            return kb;
        }
        status.ignore(1 << 20, '\n');
    }
    return 0;
}

void Fill(std::uint32_t groups)
{
    std::mt19937 rng(groups);
    const float typical[] = {0.0f, 0.0f, 0.0f, 0.05f, -0.05f, 0.25f, -0.4f, 0.35f, 0.123456f, -0.65f, 0.9f, -1.0f};
    GroupTable &t = Table();
    t.ClearGroups();
    for (std::uint32_t i = 0; i < groups; ++i)
        t.AddGroup("fc_grp_" + std::to_string(i));
    for (std::uint32_t i = 0; i < groups; ++i) {
        for (std::uint32_t j = 0; j < groups; ++j)
            t.SetEmpathy(i, j, typical[rng() % std::size(typical)]);
    }
}

void Print(const char *what, std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    const double median = times[times.size() / 2];
    const double p95 = times[std::min(times.size() - 1, times.size() * 95 / 100)];
    std::printf("%-52s median %6.2f ms   95th percentile %6.2f ms   (%zu repaints)\n", what, median, p95, times.size());
}

// Repaints the view at once, as the next frame would, and times it.
double Repaint(HeatMapView *view)
{
    const auto start = Clock::now();
    view->viewport()->repaint();
    return Ms(start);
}

// The time `wc -l` takes on a file, the best of three: what reading it costs
// this machine now.
double WcMs(const QString &path)
{
    const std::string command = "wc -l '" + path.toStdString() + "' >/dev/null";
    double best = 1e9;
    for (int i = 0; i < 3; ++i) {
        const auto start = Clock::now();
        if (std::system(command.c_str()) != 0)
            return 0.0;
        best = std::min(best, Ms(start));
    }
    return best;
}

// Answers the window's file dialog with one path.
class Answer : public Prompts {
public:
    QString path;
    bool RunFileDialog(QWidget *, FileDialog &dialog) override
    {
        dialog.FileName = path;
        return true;
    }
    bool ReportError(QWidget *, const QString &message) override
    {
        std::fprintf(stderr, "error: %s\n", qPrintable(message));
        std::exit(1);
    }
};

// A copy of the table to compare with: every 100th rate changed, four groups
// renamed (so four only here and four only there), or every rate changed.
GroupTable Theirs(bool everyRate)
{
    GroupTable theirs = Table();
    std::mt19937 rng(11);
    for (std::uint32_t i = 0; i < theirs.GroupCount; ++i) {
        for (std::uint32_t j = 0; j < theirs.GroupCount; ++j) {
            if (everyRate || rng() % 100 == 0)
                theirs.Groups[i].Empathy[j] += 0.0625f;
        }
    }
    if (!everyRate) {
        for (std::uint32_t i : {7u, 500u, 1200u, 1999u}) {
            if (i < theirs.GroupCount)
                theirs.Groups[i].Name += "_renamed";
        }
    }
    return theirs;
}

void CompareView(RelationsWindow &window, std::uint32_t groups)
{
    QTemporaryDir folder;
    Answer answer;
    Prompts::Install(&answer);
    HeatMapView *view = window.ui->heatMap;
    std::printf("\ncompare view, %u groups, from asking to compare to the view painted (goal: at most 300 ms):\n",
                groups);
    for (const bool everyRate : {false, true}) {
        answer.path = folder.filePath(everyRate ? QStringLiteral("every.ini") : QStringLiteral("some.ini"));
        SaveEmpathyFile(answer.path.toStdString(), Theirs(everyRate));
        for (const bool fitted : {true, false}) {
            std::vector<double> opens, reads, rests;
            for (int i = 0; i < 7; ++i) {
                window.ui->btn_showRates->click();
                if (fitted)
                    view->Fit();
                else
                    view->SetCellSize(16.0);
                view->viewport()->repaint();
                QApplication::processEvents();
                const auto start = Clock::now();
                window.ui->btn_compare->click();
                // The bar above the matrix shows: laid out, then painted.
                QApplication::processEvents();
                view->viewport()->repaint();
                opens.push_back(Ms(start));
                // The same in its two parts: the read, and the comparison
                // made and shown.
                window.ui->btn_showRates->click();
                QApplication::processEvents();
                auto t = Clock::now();
                GroupTable theirs = EmpathyDocument::ReadOther(answer.path);
                reads.push_back(Ms(t));
                t = Clock::now();
                {
                    const RateComparison comparison(Table(), std::move(theirs));
                    view->SetComparison(&comparison);
                    view->viewport()->repaint();
                    rests.push_back(Ms(t));
                    view->SetComparison(nullptr);
                }
            }
            for (auto *times : {&opens, &reads, &rests})
                std::sort(times->begin(), times->end());
            auto median = [](const std::vector<double> &times) { return times[times.size() / 2]; };
            std::printf("  %-26s %-6s median %6.1f ms (best %6.1f); apart: the file's read %6.1f ms, "
                        "the comparison made and painted %5.1f ms\n",
                        everyRate ? "every rate differs," : "every 100th rate differs,", fitted ? "Fit:" : "16 px:",
                        median(opens), opens.front(), median(reads), median(rests));
        }
        std::printf("  (%s)\n", qPrintable(window.ui->lbl_compare->text()));
    }
    std::printf("  wc -l of the first file: %.1f ms\n", WcMs(folder.filePath(QStringLiteral("some.ini"))));
    Prompts::Install(nullptr);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const std::uint32_t groups = argc > 1 ? static_cast<std::uint32_t>(std::stoul(argv[1])) : 2000;
    Fill(groups);
    QWidget main;
    QApplication::processEvents();
    const long before = RssKb();

    const auto start = Clock::now();
    EmpathyDocument document;
    RelationsWindow window(&main, document);
    window.resize(1200, 900);
    window.show();
    window.ui->heatMap->viewport()->repaint();
    QApplication::processEvents();
    const double open = Ms(start);
    std::printf("%u groups: window open and painted in %.1f ms; memory of the open window %.1f MB "
                "(the rate table itself: %.1f MB)\n",
                groups, open, (RssKb() - before) / 1024.0, 4.0 * groups * groups / 1048576.0);

    HeatMapView *view = window.ui->heatMap;
    for (double size : {1.0, 8.0, 48.0}) {
        view->SetCellSize(size);
        std::vector<double> times;
        QScrollBar *bar = view->verticalScrollBar();
        for (int i = 0; i < 200; ++i) {
            bar->setValue((bar->value() + bar->singleStep() * 3) % std::max(1, bar->maximum()));
            times.push_back(Repaint(view));
        }
        Print(("scrolling at " + std::to_string(static_cast<int>(size)) + " px a cell:").c_str(), times);
    }
    std::vector<double> zooms;
    view->Fit();
    for (int i = 0; i < 60; ++i) {
        if (i % 20 < 10)
            view->ZoomIn();
        else
            view->ZoomOut();
        zooms.push_back(Repaint(view));
    }
    Print("zooming:", zooms);

    // "By alliance" chosen in the order box, as the keyboard chooses it: the
    // groups clustered and the reordered view painted.
    {
        QComboBox *order = window.ui->dd_order;
        order->setCurrentIndex(RelationsWindow::FileOrder);
        view->Fit();
        const auto chosen = Clock::now();
        QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::NoModifier);
        QApplication::sendEvent(order, &end);
        view->viewport()->repaint();
        QApplication::processEvents();
        std::printf("ordering by alliance (the clustering and the repaint): %.0f ms (goal at most 2000 ms at 2000 "
                    "groups)\n",
                    Ms(chosen));
        order->setCurrentIndex(RelationsWindow::FileOrder);
        window.TableChanged();
    }

    // One rate changed, as an edit, an undo or a redo changes it: the time
    // from the change to the end of the view's repaint that shows it, at the
    // fitted size (below one pixel a cell) and at 16 pixels a cell. Told by
    // the document, the view repaints that rate's cells; a change that tells
    // nothing (TableChanged) draws the whole matrix anew.
    struct PaintCount : QObject {
        int paints = 0;
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Paint)
                ++paints;
            return false;
        }
    } counter;
    QWidget *viewport = view->viewport();
    std::mt19937 rng(7);
    for (const bool told : {true, false}) {
        for (const bool fitted : {true, false}) {
            if (fitted) {
                view->Fit();
            } else {
                view->SetCellSize(16.0);
                view->horizontalScrollBar()->setValue(0);
                view->verticalScrollBar()->setValue(0);
            }
            view->viewport()->repaint();
            QApplication::processEvents();
            viewport->installEventFilter(&counter);
            // Pairs in view: all of them when fitted, the first 20 at 16 pixels.
            const std::uint32_t inView = fitted ? groups : 20;
            std::vector<double> refreshes;
            for (int i = 0; i < (told ? 400 : 40); ++i) {
                const auto row = static_cast<std::uint32_t>(rng() % inView);
                auto col = static_cast<std::uint32_t>(rng() % inView);
                col = col == row ? (col + 1) % inView : col;
                const int before = counter.paints;
                const auto t = Clock::now();
                if (told) {
                    document.SetRate(row, col, GetEmpathy(row, col) + 0.125f, false, QStringLiteral("x"));
                } else {
                    SetEmpathy(row, col, GetEmpathy(row, col) + 0.125f);
                    window.TableChanged();
                }
                // The update is painted on the next turn of the event loop.
                while (counter.paints == before && Ms(t) < 1000)
                    QApplication::processEvents();
                refreshes.push_back(Ms(t));
            }
            viewport->removeEventFilter(&counter);
            const std::string what = std::string("one rate changed, ") + (told ? "told" : "untold") +
                                     ", until repainted (" + (fitted ? "Fit" : "16 px") + "):";
            Print(what.c_str(), refreshes);
        }
    }
    CompareView(window, groups);
    return 0;
}
