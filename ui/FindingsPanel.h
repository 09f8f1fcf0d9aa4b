#pragma once
// The findings of the file last loaded, in the main window under its pages:
// a line that counts them by kind, and one row a finding with its line, the
// group whose section holds it, and the message. A double click or Return on
// a row asks the window to show that group and value. The panel shows only
// while the last load found something; a later load replaces its rows.

#include "format/ReadFindings.h"

#include <QWidget>

#include <vector>

class LoadFindings;
class QLabel;
class QToolButton;
class QTreeWidget;

class FindingsPanel : public QWidget {
    Q_OBJECT
public:
    explicit FindingsPanel(QWidget *parent = nullptr);

    // Lists what a load found, the group names read from the table the load
    // made; empties and hides the panel for a clean file.
    void Show(const LoadFindings &findings, const QString &fileName);

    QTreeWidget *List() const { return list_; }
    QString Summary() const;
    // The height the panel asks for: its summary and a few rows.
    int PreferredHeight() const;

signals:
    // A row was chosen: show that finding's place.
    void Activated(const varnoleth::Finding &finding);
    // Shown or hidden: the window lays out anew.
    void Toggled(bool shown);

private:
    void SetShown(bool shown);

    QLabel *summary_;
    QToolButton *hide_;
    QTreeWidget *list_;
    std::vector<varnoleth::Finding> findings_;
};
