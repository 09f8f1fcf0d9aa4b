#pragma once
// The labels file the user chose ("Labels…"): readable names shown beside the
// groups' names in the windows, never written into empathy.ini. The file's
// path is remembered in the user's settings and read again at the next start.
// A label is looked up by the group's name at the moment it is shown, so it
// follows a load and an undo without being told; told of a rename
// (FollowRename), it moves to the group's new name.

#include "table/GroupLabels.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <string>

class ShownLabels : public QObject {
    Q_OBJECT
public:
    explicit ShownLabels(QObject *parent = nullptr);

    // Reads the labels file at path and remembers it. A file that cannot be
    // read throws (the labels are as they were); its bad lines and unknown
    // names are problems, the rest is used.
    void Load(const QString &path);
    // Reads the file remembered from the last run, if any; a file gone since
    // is forgotten and throws as Load does.
    void Restore();
    // No labels, and none remembered.
    void Clear();

    QString FileName() const { return fileName_; }
    bool Any() const { return !file_.labels.Empty(); }
    // The lines of the file not used, "line 3: …", in line order: the bad
    // ones, and those naming no group of the table (while it has any).
    QStringList Problems() const;
    // Whether a label names a group of the table: whether the file is for
    // the table loaded (a labels file of another mod names none of its groups).
    bool NamesAnyGroup() const;

    // A group was renamed from formerName: its label, if any, is its own
    // under the name it bears now (while the program runs; the file stays).
    void FollowRename(const std::string &formerName, std::uint32_t group);

    // The label of the group, or an empty text.
    QString LabelOf(std::uint32_t group) const;
    // "vn_navy_grp — Vanir Navy", or the name alone.
    QString Shown(std::uint32_t group) const;

signals:
    // Other labels, or none: every view shows them anew.
    void Changed();

private:
    void Read(const QString &path);

    QString fileName_;
    varnoleth::LabelsFile file_; // as read, names not checked against a table
};

// The setting that holds the labels file's path.
QString LabelsSettingKey();
