#include "LoadFindings.h"

#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <map>

using namespace varnoleth;

QString LoadFindings::Summary(const QString &fileName) const
{
    std::map<FindingKind, int> counts;
    for (const Finding &f : findings_)
        ++counts[f.kind];
    std::vector<std::pair<FindingKind, int>> kinds(counts.begin(), counts.end());
    std::stable_sort(kinds.begin(), kinds.end(), [](const auto &a, const auto &b) { return a.second > b.second; });
    QStringList parts;
    for (const auto &[kind, n] : kinds) {
        const std::string_view title = KindTitle(kind, n != 1);
        parts << QStringLiteral("%1 %2").arg(n).arg(QString::fromLatin1(title.data(), static_cast<qsizetype>(title.size())));
    }
    const auto total = static_cast<qsizetype>(findings_.size());
    return QStringLiteral("%1 in \"%2\": %3")
        .arg(total == 1 ? QStringLiteral("1 finding") : QStringLiteral("%1 findings").arg(total),
             QFileInfo(fileName).fileName(), parts.join(QStringLiteral(", ")));
}
