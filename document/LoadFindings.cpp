/*
 * Collects what the reader reports while a file loads. Every finding is counted by kind, and only
 * the first Kept are stored in the list. Summary turns the counts into one line. FindingPlace maps
 * a finding's group, event index or towards group onto the place a window shows.
 */
#include "LoadFindings.h"

#include "TableText.h"

#include <QFileInfo>
#include <QStringList>

#include <algorithm>

using namespace varnoleth;

ChangedPlace FindingPlace(const Finding &finding)
{
    ChangedPlace place;
    if (finding.group != NoFindingGroup)
        place.group = finding.group;
    // An event index outside 0..3 falls through to the rate case. A finding with a towards group
    // becomes an Empathy place, and one with neither gives at most its group.
    if (finding.event >= 0 && static_cast<std::size_t>(finding.event) < EventKindCount) {
        place.kind = ValueKinds[static_cast<std::size_t>(finding.event)].kind;
    } else if (finding.towards != NoFindingGroup) {
        place.kind = ValueKind::Empathy;
        place.towards = finding.towards;
    }
    return place;
}

void LoadFindings::Noticed(const Finding &finding)
{
    ++total_;
    ++counts_[finding.kind];
    // Counting goes on past Kept, so Total can exceed All().size().
    if (findings_.size() < Kept)
        findings_.push_back(finding);
}

QString LoadFindings::Summary(const QString &fileName) const
{
    std::vector<std::pair<FindingKind, std::uint64_t>> kinds(counts_.begin(), counts_.end());
    // stable_sort keeps the map's key order among kinds with equal counts, so ties always come out
    // in the same order.
    std::stable_sort(kinds.begin(), kinds.end(), [](const auto &a, const auto &b) { return a.second > b.second; });
    QStringList parts;
    for (const auto &[kind, n] : kinds) {
        parts << QStringLiteral("%1 %2").arg(n).arg(FromAscii(KindTitle(kind, n != 1)));
    }
    QString summary = QStringLiteral("%1 in \"%2\": %3")
                          .arg(total_ == 1 ? QStringLiteral("1 finding") : QStringLiteral("%1 findings").arg(total_),
                               QFileInfo(fileName).fileName(), parts.join(QStringLiteral(", ")));
    // For example, 12000 findings with 10000 kept adds the note that the first 10000 are listed.
    if (total_ > findings_.size())
        summary += QStringLiteral(" (the first %1 are listed; varnoleth-cli lint lists them all)").arg(findings_.size());
    return summary;
}
