#pragma once
// The findings of the file last loaded, in the main window under its pages:
// a line that counts them by kind, and one row a finding with its line, the
// group whose section holds it, and the message. A double click or Return on
// a row asks the window to show that group and value. The panel shows only
// while the last load found something; a later load replaces its rows.
//
// The main window keeps its width, which cuts long findings: the panel can
// float in a window of its own that the user sizes, and be docked back under
// the pages. Where it stands, and the floating window's size and place, are
// kept in the user's settings for the next start.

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
    // In a window of its own (true), or under the main window's pages; it
    // stays hidden until there are findings to show.
    void SetFloating(bool floating);
    bool Floating() const { return floating_; }
    // Shown under the main window's pages, where the window lays it out.
    bool InWindow() const { return !floating_ && !isHidden(); }
    QToolButton *FloatButton() const { return float_; }

signals:
    // A row was chosen: show that finding's place.
    void Activated(const varnoleth::Finding &finding);
    // Shown under the pages or not any more (hidden, or floated): the window
    // lays out anew.
    void Toggled(bool inWindow);

protected:
    void closeEvent(QCloseEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void SetShown(bool shown);
    // Tells Toggled when being under the pages changed.
    void TellPlace(bool wasInWindow);
    // A window of its own while floating, else a part of the main window.
    void Place();
    void KeepGeometry();
    void NameFloatButton();

    QWidget *home_; // the main window, where the panel docks
    bool floating_ = false;
    bool placing_ = false; // moving between the window and a window of its own
    QString fileName_;
    QLabel *summary_;
    QToolButton *hide_;
    QToolButton *float_;
    QTreeWidget *list_;
    std::vector<varnoleth::Finding> findings_;
};
