#pragma once
// What the reader noticed in a file the window loads: every line it did not
// take as written and what a save will not keep, in line order, counted by
// kind (FindingsPanel shows them).

#include "ReadFindings.h"

#include <QString>

#include <vector>

class LoadFindings : public varnoleth::ReadListener {
public:
    void Noticed(const varnoleth::Finding &finding) override { findings_.push_back(finding); }

    bool Empty() const { return findings_.empty(); }
    const std::vector<varnoleth::Finding> &All() const { return findings_; }

    // "8 findings in "findings.ini": 2 lines that override earlier ones,
    // 1 unknown key, ..." : every finding counted once, under its kind, the
    // most frequent kinds first.
    QString Summary(const QString &fileName) const;

private:
    std::vector<varnoleth::Finding> findings_;
};
