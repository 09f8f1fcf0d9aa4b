/*
 * Counts the reader's findings by effect into a short summary, lists each one with its line number
 * as details, and shows both in a non-modal message box parented to the window. Tell first deletes
 * any box an earlier load left, found by its object name among the window's direct children. When
 * there are no findings it shows nothing new.
 */
#include "LoadFindings.h"

#include "TableText.h"

#include <QFileInfo>
#include <QMessageBox>
#include <QScreen>
#include <QWidget>

using namespace varnoleth;

const QString LoadFindings::BoxName = QStringLiteral("loadFindings");

QString LoadFindings::Summary(const QString &fileName) const
{
    int ignored = 0, overridden = 0, dropped = 0, notes = 0;
    for (const Finding &f : findings_) {
        switch (f.effect) {
        case FindingEffect::Ignored: ++ignored; break;
        case FindingEffect::Overridden: ++overridden; break;
        case FindingEffect::Dropped: ++dropped; break;
        case FindingEffect::Note: ++notes; break;
        }
    }
    QStringList lines;
    lines << QStringLiteral("\"%1\" is loaded, but not everything in it was taken as written:")
                 .arg(QFileInfo(fileName).fileName())
          << QString();
    // Kinds with no findings add no line; 3 dropped findings give "a save will drop 3 rates or
    // sections".
    auto count = [&lines](int n, const QString &one, const QString &many) {
        if (n > 0)
            lines << (n == 1 ? one : many.arg(n));
    };
    count(ignored, QStringLiteral("1 line was ignored"), QStringLiteral("%1 lines were ignored"));
    count(overridden, QStringLiteral("1 line was overridden by a later line"),
          QStringLiteral("%1 lines were overridden by later lines"));
    count(dropped, QStringLiteral("a save will drop 1 rate or section"),
          QStringLiteral("a save will drop %1 rates or sections"));
    count(notes, QStringLiteral("1 other note"), QStringLiteral("%1 other notes"));
    lines << QString() << QStringLiteral("The details list every line.");
    return lines.join(QLatin1Char('\n'));
}

QString LoadFindings::Details() const
{
    QStringList lines;
    for (const Finding &f : findings_)
        // As the command line shows it: controls escaped, long texts shortened, in UTF-8.
        lines << QStringLiteral("line %1: %2").arg(f.line).arg(QString::fromStdString(ShownMessage(f)));
    return lines.join(QLatin1Char('\n'));
}

void LoadFindings::Tell(QWidget *window, const QString &fileName) const
{
    // Deleting before the empty check also takes away the old box when the newly loaded file has
    // no findings.
    delete window->findChild<QMessageBox *>(BoxName, Qt::FindDirectChildrenOnly);
    if (Empty())
        return;
    auto *box = new QMessageBox(QMessageBox::Information, QStringLiteral("Varnoleth"), Summary(fileName),
                                QMessageBox::Ok, window);
    box->setObjectName(BoxName);
    box->setTextFormat(Qt::PlainText); // names and lines from the file are shown as they are
    box->setDetailedText(Details());
    box->setWindowModality(Qt::NonModal);
    // Closing the box frees it, so the next Tell finds none left to delete.
    box->setAttribute(Qt::WA_DeleteOnClose);
    // Nor does it take the keyboard: typing goes on in the window.
    box->setAttribute(Qt::WA_ShowWithoutActivating);
    // Beside the window where the screen has room, so it covers none of the work.
    box->adjustSize();
    const QRect frame = window->frameGeometry();
    // The box goes 9 pixels right of the window's frame, top aligned. If its frame there would
    // leave the screen's available area, it stays where Qt places it.
    const QPoint beside(frame.right() + 9, frame.top());
    if (QScreen *screen = window->screen(); screen != nullptr
        && screen->availableGeometry().contains(QRect(beside, box->frameGeometry().size())))
        box->move(beside);
    box->show();
}
