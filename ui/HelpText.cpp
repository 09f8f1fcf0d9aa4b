#include "HelpText.h"

#include "Version.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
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

QString GuideText(const HelpKeys &keys)
{
    QStringList redo = keys.redo.split(QStringLiteral(", "));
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
                       "a double click edits a rate.")
            .arg(keys.relations),
        QStringLiteral("Findings: lines of a loaded file that were not taken as written are listed under the "
                       "pages; a double click or Return shows the value."),
    }
        .join(QLatin1Char('\n'));
}

QString DocumentationUrl() { return DocumentationUrl(QCoreApplication::applicationDirPath()); }

QString DocumentationUrl(const QString &programDir)
{
    const QDir dir(programDir);
    const QString installed = QDir::cleanPath(dir.filePath(QStringLiteral(VARNOLETH_DOCDIR_FROM_BINDIR "/README.md")));
    const QString beside = dir.filePath(QStringLiteral("README.md"));
    return QUrl::fromLocalFile(!QFile::exists(installed) && QFile::exists(beside) ? beside : installed).toString();
}

QString ToolkitUrl() { return QStringLiteral("https://www.qt.io/"); }
