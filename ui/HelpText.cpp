/*
 * Builds the texts and addresses that the Help page shows: the fixed formula with its worked
 * example, the key guide with the window's shortcuts filled in, and the two link addresses.
 * GuideText takes most shortcut names from HelpKeys as they are given. It joins the several redo
 * keys with "or" and writes three relations-window keys itself in the platform's notation. The
 * documentation address is searched in a set order: the installed documentation folder relative to
 * the program, then a README beside the program, then a README up to four folders above whose
 * first line is the program's heading. Every address is returned as a URL string.
 */
#include "HelpText.h"

#include "Version.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QKeySequence>
#include <QStringList>
#include <QUrl>

QString FormulaText()
{
    return QStringLiteral("Calculation:\n"
                          "\n"
                          "RepChange_OtherFaction = CurrentFaction_DestroyedObject * CurrentFaction_OtherFaction\n"
                          "\n"
                          "\n"
                          "Example:\n"
                          "\n"
                          "Liberty Navy object_destruction = -1\n"
                          "Liberty Navy empathy to Liberty Rogues = -0.1\n"
                          "\n"
                          "RepChange to Rogues = -1 * -0.1 = 0.1");
}

namespace {

// A key of the relations window as the platform names it.
QString KeyText(QKeyCombination key) { return QKeySequence(key).toString(QKeySequence::NativeText); }

} // namespace

QString GuideText(const HelpKeys &keys)
{
    // keys.redo may list several shortcuts separated by ", "; "Ctrl+Y, Ctrl+Shift+Z" becomes
    // "Ctrl+Y or Ctrl+Shift+Z", and a single shortcut passes through unchanged.
    QStringList redo = keys.redo.split(QStringLiteral(", "));
    // Each paragraph is one element, and the elements are joined by single newlines. Placeholders
    // are filled per paragraph, so %1 names a different key in each one.
    return QStringList{
        QStringLiteral("Keys: %1 load, %2 save, %3 undo, %4 redo, %5 help, %6 relations, %7 close.")
            .arg(keys.load, keys.save, keys.undo, redo.join(QStringLiteral(" or ")), keys.help, keys.relations,
                 keys.close),
        QStringLiteral("Single Edit: type over a value (or open it with F2 or a double click) and press Enter; "
                       "Escape cancels. Numbers take the full stop: 0.5, -1e-3. Cells selected together "
                       "(Shift+click, Ctrl+click) each take the number typed. \"overflow\" in the changes marks a "
                       "product beyond the range of a single-precision number."),
        QStringLiteral("Groups: \"Add Group\" can copy another (\"Copy from:\"): its values and its rates both ways; "
                       "a name taken, also in another case, is \"Name Used\". "
                       "%1 in the group box renames, keeping every rate. Labels (%2): a CSV of name and readable "
                       "name, shown beside the names; a word of a label typed in the group box finds the group.")
            .arg(keys.rename, keys.labels),
        QStringLiteral("\"change opposite group to same value\": an edited rate is also set as the other group's "
                       "rate towards this one."),
        QStringLiteral("Mass Edit: \"Set All To\" gives one kind of value of every group the number in its row, "
                       "\"Multiply All By\" multiplies it; \"empathy\" is every rate. A number refused in its row "
                       "runs neither."),
        QStringLiteral("Undo and Redo take back and redo each change, one step at a time; a load starts anew. "
                       "%1 and %2 work wherever the keyboard is, the group box included, but in a cell being edited.")
            .arg(keys.undo, redo.join(QStringLiteral(" or "))),
        QStringLiteral("Relations (%1): every group against every group as a heat map; a click picks a group, "
                       "a double click edits a rate. Compare with File (%2) shows how each pair differs from another "
                       "copy: %3 takes theirs, %4 goes to the next difference; the event values that differ and the "
                       "groups only theirs has are listed beside, to take.")
            .arg(keys.relations, KeyText(Qt::CTRL | Qt::Key_D), KeyText(Qt::CTRL | Qt::Key_T), KeyText(Qt::Key_F8)),
        QStringLiteral("Findings: lines of a loaded file that were not taken as written are listed under the "
                       "pages; a double click or Return shows the value."),
    }
        .join(QLatin1Char('\n'));
}

// Searches relative to the folder of the running executable.
QString DocumentationUrl() { return DocumentationUrl(QCoreApplication::applicationDirPath()); }

namespace {

// Whether path is this program's README (not some other project's that a
// build folder happens to stand in).
bool IsOurReadme(const QString &path)
{
    // A file that cannot be opened counts as not ours. Otherwise its first line, trimmed of
    // surrounding white space, must equal the heading exactly.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.readLine().trimmed() == QByteArrayLiteral("# Varnoleth");
}

} // namespace

QString DocumentationUrl(const QString &programDir)
{
    const QDir dir(programDir);
    // cleanPath folds any . or .. parts of the joined relative folder into one plain path. The
    // installed copy is tried first.
    const QString installed = QDir::cleanPath(dir.filePath(QStringLiteral(VARNOLETH_DOCDIR_FROM_BINDIR "/README.md")));
    if (QFile::exists(installed))
        return QUrl::fromLocalFile(installed).toString();
    // Beside the program only existence is checked, whereas the folders above must also pass
    // IsOurReadme.
    const QString beside = dir.filePath(QStringLiteral("README.md"));
    if (QFile::exists(beside))
        return QUrl::fromLocalFile(beside).toString();
    // A build not installed: the checkout's README a few folders up
    // (build/app/varnoleth, or build/app/Release/varnoleth).
    constexpr int Levels = 4;
    QDir up(programDir);
    // cdUp fails at the root and ends the loop early. For a programDir of build/app/Release, the
    // folders tried are build/app, then build, then the checkout.
    for (int level = 0; level < Levels && up.cdUp(); ++level) {
        if (const QString readme = up.filePath(QStringLiteral("README.md")); IsOurReadme(readme))
            return QUrl::fromLocalFile(readme).toString();
    }
    // When nothing is found, the installed path is returned even though it does not exist. Opening
    // it then fails, and the Help page shows that path to copy.
    return QUrl::fromLocalFile(installed).toString();
}

QString ToolkitUrl() { return QStringLiteral("https://www.qt.io/"); }
