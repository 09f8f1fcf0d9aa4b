#pragma once
// What the reader noticed in a file the window loaded: lines it ignored or
// that later lines overrode, and what a save will drop. Told once after the
// load, in a box that does not block the window; nothing for a clean file.

#include "format/ReadFindings.h"

#include <QString>

#include <vector>

class QWidget;

class LoadFindings : public varnoleth::ReadListener {
public:
    void Noticed(const varnoleth::Finding &finding) override { findings_.push_back(finding); }

    bool Empty() const { return findings_.empty(); }
    // How many lines were ignored or overridden, what a save drops, other notes.
    QString Summary(const QString &fileName) const;
    // Every finding as "line N: message", one a line, in line order.
    QString Details() const;

    // Closes the box of an earlier load, and shows a new one over window when
    // anything was noticed. The box is not modal: work goes on beside it.
    void Tell(QWidget *window, const QString &fileName) const;

    // The object name of the box, for finding it.
    static const QString BoxName;

private:
    std::vector<varnoleth::Finding> findings_;
};
