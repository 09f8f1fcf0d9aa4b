#pragma once
// How the command line's text reports name a group: "name", or "name" #2
// where several groups bear the name; the name as people see it (UTF-8,
// control characters escaped, a long one shortened: base/ShownText.h).

#include "base/ShownText.h"
#include "table/GroupMatch.h"

#include <string>

namespace varnoleth::cli {

inline std::string Label(const GroupRef &group)
{
    std::string label = ShownQuote(group.name);
    if (group.repeated)
        label += " #" + std::to_string(group.occurrence);
    return label;
}

} // namespace varnoleth::cli
