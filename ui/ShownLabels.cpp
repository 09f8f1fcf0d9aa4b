/*
 * Keeps one labels file in memory and its path in QSettings under LabelsSettingKey. Load, Restore
 * and Clear change both and emit Changed so views redraw, and Restore rethrows a read failure
 * after dropping the setting. Each lookup goes through the group's current name in Table(), so
 * labels need no rebuild after the table changes.
 */
#include "ShownLabels.h"

#include "TableText.h"
#include "files/WholeFile.h"
#include "table/GroupNames.h"
#include "table/GroupTable.h"

#include <QFileInfo>
#include <QSettings>

using namespace varnoleth;

QString LabelsSettingKey() { return QStringLiteral("labels/file"); }

ShownLabels::ShownLabels(QObject *parent) : QObject(parent) {}

void ShownLabels::Read(const QString &path)
{
    // Parsed into a local first: if reading throws, file_ and fileName_ keep their former values.
    LabelsFile read = ReadLabels(ReadWholeFile(LocalPath(path)).View());
    file_ = std::move(read);
    // Made absolute, so the stored setting names the same file whatever the working directory is
    // at the next start.
    fileName_ = QFileInfo(path).absoluteFilePath();
}

void ShownLabels::Load(const QString &path)
{
    Read(path);
    QSettings().setValue(LabelsSettingKey(), fileName_);
    emit Changed();
}

void ShownLabels::Restore()
{
    const QString path = QSettings().value(LabelsSettingKey()).toString();
    if (path.isEmpty())
        return;
    try {
        Read(path);
    } catch (...) {
        QSettings().remove(LabelsSettingKey()); // told once, not at every start
        throw;
    }
    emit Changed();
}

void ShownLabels::Clear()
{
    file_ = LabelsFile();
    fileName_.clear();
    QSettings().remove(LabelsSettingKey());
    emit Changed();
}

QStringList ShownLabels::Problems() const
{
    // A copy is checked, so file_ keeps its unchecked names for whichever table is loaded next.
    LabelsFile checked = file_;
    if (NamedGroupCount(Table()) > 0)
        CheckLabelNames(checked, [](std::string_view name) { return FindGroupsNamed(Table(), name).count > 0; });
    QStringList lines;
    for (const LabelProblem &problem : checked.problems)
        lines << QStringLiteral("line %1: %2").arg(problem.line).arg(QString::fromStdString(problem.message));
    return lines;
}

bool ShownLabels::NamesAnyGroup() const
{
    const GroupTable &table = Table();
    for (std::uint32_t i = 0; i < table.GroupCount; ++i) {
        // Unnamed groups are skipped, so they never match a label.
        if (!table.Groups[i].Name.empty() && file_.labels.Find(table.Groups[i].Name) != nullptr)
            return true;
    }
    return false;
}

void ShownLabels::FollowRename(const std::string &formerName, std::uint32_t group)
{
    // Changed is raised only when Rename reports that a label moved.
    if (!Table().InRange(group) || !file_.labels.Rename(formerName, Table().Groups[group].Name))
        return;
    emit Changed();
}

QString ShownLabels::LabelOf(std::uint32_t group) const
{
    if (file_.labels.Empty() || !Table().InRange(group))
        return QString();
    const std::string *label = file_.labels.Find(Table().Groups[group].Name);
    return label == nullptr ? QString() : QString::fromStdString(*label);
}

QString ShownLabels::Shown(std::uint32_t group) const
{
    const QString label = LabelOf(group);
    return label.isEmpty() ? GroupText(group) : GroupText(group) + QStringLiteral(" \u2014 ") + label;
}
