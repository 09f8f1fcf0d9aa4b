// Speed of the editor window with a large file: loading a 2000-group file into
// the window (dialog answered at once), clean and with many findings, against
// `varnoleth-cli check` of the same file, the two taken in turn (goal: the
// load at most twice the check), switching the selected group, typing group
// names into the group box, "Multiply All By" on every empathy rate with the
// refresh after it, its undo and redo with the refresh, also with the
// relations window open in the order "By alliance" (goal: at most 200 ms
// each at 2000 groups), the memory the history keeps for it, and adding a
// group through the name dialog.
// Runs offscreen:  QT_QPA_PLATFORM=offscreen bench_window [groups]

#include "format/EmpathyFile.h"
#include "FormAdditional.h"
#include "FormMain.h"
#include "RelationsWindow.h"
#include "ui_FormAdditional.h"
#include "ui_FormMain.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <random>

using namespace varnoleth;

namespace {

// Answers the open dialog with path.
class AnswerWith : public Prompts {
public:
    explicit AnswerWith(QString file) : path(std::move(file)) { Prompts::Install(this); }
    ~AnswerWith() override { Prompts::Install(nullptr); }
    bool RunFileDialog(QWidget *, FileDialog &dialog) override
    {
        dialog.FileName = path;
        return true;
    }

    QString path;
};

void WriteFile(const std::string &path, std::uint32_t groups)
{
    std::mt19937 rng(groups);
    const float typical[] = {0.0f, 0.0f, 0.05f, -0.05f, 0.25f, -0.4f, 0.35f, 0.123456f};
    GroupTable t;
    for (std::uint32_t i = 0; i < groups; ++i)
        t.AddGroup("fc_grp_" + std::to_string(i));
    for (std::uint32_t i = 0; i < groups; ++i) {
        t.SetObjectDestruction(i, -0.03f);
        for (std::uint32_t j = 0; j < groups; ++j)
            t.SetEmpathy(i, j, typical[rng() % std::size(typical)]);
    }
    SaveEmpathyFile(path, t);
}

// The file at from as mods often write theirs, with more decimals than a save
// keeps: every rate of 0.123456 written as 0.1234567, each a finding of the
// load (about one rate in eight).
void WriteWithFindings(const QString &from, const QString &to)
{
    QFile in(from), out(to);
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(to));
        return;
    }
    out.write(in.readAll().replace(", 0.123456\r\n", ", 0.1234567\r\n"));
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const std::uint32_t groups = argc > 1 ? static_cast<std::uint32_t>(std::stoul(argv[1])) : 2000;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("empathy.ini"));
    WriteFile(path.toStdString(), groups);

    TForm1 form;
    Form1 = &form;
    form.show();
    QApplication::processEvents();
    AnswerWith prompts(path);

    // The load into the window (with its findings listed, and the window
    // painted) and the command line's check of the same file as a user runs
    // it, in turn, so that both meet the machine's same moments.
    auto loadAgainstCheck = [&](const QString &file, const char *what) {
        prompts.path = file;
        double bestLoad = 1e300, bestCheck = 1e300;
        for (int i = 0; i < 5; ++i) {
            QElapsedTimer timer;
            timer.start();
            form.ui->btn_load->click();
            QApplication::processEvents();
            bestLoad = std::min(bestLoad, timer.nsecsElapsed() / 1e6);
            QProcess check;
            timer.start();
            check.start(QStringLiteral(VARNOLETH_CLI), {QStringLiteral("check"), file});
            if (!check.waitForFinished(-1) || check.exitCode() != 0)
                std::fprintf(stderr, "varnoleth-cli check failed\n");
            bestCheck = std::min(bestCheck, timer.nsecsElapsed() / 1e6);
        }
        std::printf("groups %u, %s: load into the window %.0f ms, varnoleth-cli check %.0f ms (best of 5, in "
                    "turn): %.2f x the check (goal: at most 2)\n",
                    groups, what, bestLoad, bestCheck, bestLoad / bestCheck);
    };
    const QString withFindings = dir.filePath(QStringLiteral("findings.ini"));
    WriteWithFindings(path, withFindings);
    loadAgainstCheck(withFindings, "one rate in eight more precise than a save keeps");
    loadAgainstCheck(path, "a file as a save writes it");

    // Switching: set the list position as a pick from the list does, fill the
    // grids, and let the window repaint.
    const int switches = 200;
    std::vector<double> times;
    std::mt19937 rng(1);
    for (int i = 0; i < switches; ++i) {
        QElapsedTimer timer;
        timer.start();
        form.ui->dd_group->SetListPosition(static_cast<int>(rng() % groups));
        form.dd_groupChange();
        QApplication::processEvents();
        times.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    std::printf("switch group median %.2f ms, 95th percentile %.2f ms, worst %.2f ms (%d switches)\n",
                times[times.size() / 2], times[times.size() * 95 / 100], times.back(), switches);

    // Picking a group by typing its name into the box, key by key as the
    // keyboard sends them: each key completes over the whole list and shows
    // the group it completed to.
    auto key = [&](int code, Qt::KeyboardModifiers modifiers, const QString &text) {
        QKeyEvent press(QEvent::KeyPress, code, modifiers, text);
        QApplication::sendEvent(form.ui->dd_group, &press);
        QKeyEvent release(QEvent::KeyRelease, code, modifiers, text);
        QApplication::sendEvent(form.ui->dd_group, &release);
    };
    std::vector<double> keyTimes;
    int picked = 0;
    for (int i = 0; i < 50; ++i) {
        const QString name = QStringLiteral("fc_grp_%1").arg(rng() % groups);
        key(Qt::Key_A, Qt::ControlModifier, QString());
        for (const QChar c : name) {
            QElapsedTimer timer;
            timer.start();
            key(c.toUpper().unicode(), Qt::NoModifier, QString(c));
            QApplication::processEvents();
            keyTimes.push_back(timer.nsecsElapsed() / 1e6);
        }
        picked += form.ui->dd_group->currentText() == name ? 1 : 0;
    }
    std::sort(keyTimes.begin(), keyTimes.end());
    std::printf("typing names into the group box: per key median %.2f ms, 95th percentile %.2f ms, worst %.2f ms "
                "(%zu keys; %d of 50 names picked)\n",
                keyTimes[keyTimes.size() / 2], keyTimes[keyTimes.size() * 95 / 100], keyTimes.back(), keyTimes.size(),
                picked);

    form.ui->editor_mass->SetCell(1, 5, QStringLiteral("1.01"));
    double bestMultiply = 1e300;
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer timer;
        timer.start();
        form.ui->btn_empathy_mult->click();
        QApplication::processEvents();
        bestMultiply = std::min(bestMultiply, timer.nsecsElapsed() / 1e6);
    }

    // Undo and redo of the last "Multiply All By", each with the refresh of
    // the main window, and again with the relations window open in the order
    // "By alliance", which edits leave as it is (the clustering takes seconds).
    auto undoRedo = [&](const char *what) {
        double bestUndo = 1e300, bestRedo = 1e300;
        for (int i = 0; i < 3; ++i) {
            QElapsedTimer timer;
            timer.start();
            form.ui->btn_undo->click();
            QApplication::processEvents();
            bestUndo = std::min(bestUndo, timer.nsecsElapsed() / 1e6);
            timer.start();
            form.ui->btn_redo->click();
            QApplication::processEvents();
            bestRedo = std::min(bestRedo, timer.nsecsElapsed() / 1e6);
        }
        std::printf("undo of \"Multiply All By\" with the refresh, %s: %.0f ms, redo %.0f ms (best of 3; goal: at "
                    "most 200 ms each)\n",
                    what, bestUndo, bestRedo);
    };
    undoRedo("the main window");
    form.ui->btn_relations->click();
    QApplication::processEvents();
    auto *order = form.findChild<QComboBox *>(QStringLiteral("dd_order"));
    QElapsedTimer ordering;
    ordering.start();
    order->setCurrentIndex(RelationsWindow::ByAlliance);
    emit order->activated(RelationsWindow::ByAlliance); // as a pick from its list
    QApplication::processEvents();
    std::printf("the relations window ordered \"By alliance\": %.0f ms\n", ordering.nsecsElapsed() / 1e6);
    undoRedo("the relations window open \"By alliance\"");
    order->setCurrentIndex(RelationsWindow::FileOrder);
    emit order->activated(RelationsWindow::FileOrder);
    form.findChild<RelationsWindow *>()->close();
    const UndoHistory &history = form.Document().History();
    std::printf("the history keeps %.1f MiB for its %d steps, %.1f MiB a step (budget %.0f MiB)\n",
                history.bytes() / 1048576.0, history.count(),
                history.bytes() / 1048576.0 / std::max(history.count(), 1), history.byteBudget() / 1048576.0);

    TForm2 nameDialog;
    Form2 = &nameDialog;
    double bestAdd = 1e300;
    for (int i = 0; i < 5; ++i) {
        form.ui->btn_add->click();
        nameDialog.ui->in_name->setText(QStringLiteral("added_%1").arg(i));
        QElapsedTimer timer;
        timer.start();
        nameDialog.ui->btn_ok->click();
        QApplication::processEvents();
        bestAdd = std::min(bestAdd, timer.nsecsElapsed() / 1e6);
    }
    std::printf("\"Multiply All By\" on %llu empathy rates with the refresh: %.0f ms (best of 3); "
                "adding a group: %.1f ms (best of 5)\n",
                static_cast<unsigned long long>(groups) * groups, bestMultiply, bestAdd);
    Form2 = nullptr;
    Form1 = nullptr;
    return 0;
}
