#pragma once
// A table (the process-wide one unless told) bit for bit, for tests that undo and redo: every
// group's name, event values and rates towards the groups in use, so that -0
// and 0 differ.

#include "table/GroupTable.h"

#include <QByteArray>

inline QByteArray TableSnapshot(const varnoleth::GroupTable &t = varnoleth::Table())
{
    QByteArray bytes;
    auto floats = [&bytes](const float *values, std::size_t n) {
        bytes.append(reinterpret_cast<const char *>(values), static_cast<qsizetype>(n * sizeof(float)));
    };
    for (std::uint32_t i = 0; i < t.GroupCount; ++i) {
        const varnoleth::TGroup &g = t.Groups[i];
        bytes.append(g.Name.data(), static_cast<qsizetype>(g.Name.size())).append('\0');
        const float events[] = {g.ObjectDestruction, g.MissionSuccess, g.MissionFailure, g.MissionAbortion};
        floats(events, 4);
        floats(g.Empathy.data(), t.GroupCount);
    }
    return bytes;
}
