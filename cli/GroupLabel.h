#pragma once
// How the command line's reports name a group: "name", or "name" #2 where
// several groups bear the name. Names are shown in UTF-8.

#include "base/CodePage.h"
#include "table/GroupMatch.h"

#include <string>

namespace varnoleth::cli {

inline std::string Label(const GroupRef &group)
{
    std::string label = "\"" + Cp1252ToUtf8(group.name) + "\"";
    if (group.repeated)
        label += " #" + std::to_string(group.occurrence);
    return label;
}

} // namespace varnoleth::cli
