#pragma once
// What the reader noticed in a file the document loads: every line it did not
// take as written and what a save will not keep, counted by kind, and the
// first of them kept in line order (FindingsPanel shows them). A file can
// hold millions (every rate written with seven decimals): the count covers
// them all, the list the first Kept.

#include "TableCommand.h"
#include "format/ReadFindings.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

// Where a finding's line sets a value: its group, and the event or the rate
// (towards which group) the line is about, as a window shows a changed value.
ChangedPlace FindingPlace(const varnoleth::Finding &finding);

class LoadFindings : public varnoleth::ReadListener {
public:
    static constexpr std::size_t Kept = 10000;

    void Noticed(const varnoleth::Finding &finding) override;

    bool Empty() const { return total_ == 0; }
    std::uint64_t Total() const { return total_; }
    // The first Kept findings, in line order.
    const std::vector<varnoleth::Finding> &All() const { return findings_; }

    // "8 findings in "findings.ini": 2 lines that override earlier ones,
    // 1 unknown key, ..." : every finding counted once, under its kind, the
    // most frequent kinds first.
    QString Summary(const QString &fileName) const;

private:
    std::vector<varnoleth::Finding> findings_;
    std::map<varnoleth::FindingKind, std::uint64_t> counts_;
    std::uint64_t total_ = 0;
};
