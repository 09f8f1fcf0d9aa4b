/*
 * Records, for the groups passed to Ask, the line in a text that last set each of their values,
 * then answers GroupLine and Line from those records. Ask must come before Find or FindInFile.
 * Find gives each asked target an index once, then walks the text section by section. When a
 * section ends, it copies the lines that section held into the matching asked entry. Per-section
 * state is reset after every section, so no line carries into the next one.
 */
#include "ValueLines.h"

#include "base/DataErrors.h"
#include "files/WholeFile.h"
#include "LineParts.h"
#include "LineReader.h"

#include <unordered_map>
#include <vector>

namespace varnoleth {

void ValueLines::Ask(const GroupKey &group, ValueKind kind, std::string_view target)
{
    Lines &lines = asked_[group];
    if (kind == ValueKind::Empathy)
        lines.rates.emplace(std::string(target), 0);
}

void ValueLines::FindInFile(const std::string &path)
{
    const FileBytes bytes = ReadWholeFile(path);
    Find(bytes.View());
}

void ValueLines::Find(std::string_view text)
{
    LineReader lines(text);
    // Every target name asked about gets a number; a section keeps the line
    // of each such name's last rate line, and remembers which it set.
    std::unordered_map<std::string_view, std::uint32_t> targets;
    // A target name asked for several groups gets a single index; the keys are views into asked_'s
    // own strings.
    for (const auto &[group, lines] : asked_) {
        for (const auto &[target, line] : lines.rates)
            targets.emplace(target, static_cast<std::uint32_t>(targets.size()));
    }
    std::vector<std::uint64_t> rateLine(targets.size(), 0);
    std::vector<std::uint32_t> touched;

    bool inSection = false;
    std::string name;
    std::uint64_t groupLine = 0;
    std::array<std::uint64_t, EventKindCount> eventLine{};
    std::map<std::string, std::uint32_t, std::less<>> occurrences;

    // A section ends: its name is known now, and with it which group it is.
    auto endSection = [&] {
        if (inSection && !name.empty()) {
            // Only named sections are counted, so the second section named "x" matches
            // GroupKey{"x", 2}, and an unnamed one takes no number.
            const auto it = asked_.find(GroupKey{name, ++occurrences[name]});
            if (it != asked_.end()) {
                Lines &found = it->second;
                found.group = groupLine;
                found.events = eventLine;
                for (auto &[target, line] : found.rates)
                    line = rateLine[targets.find(target)->second];
            }
        }
        // Resetting only the touched indices keeps each section's cost to its own lines, not to
        // the number of targets.
        for (std::uint32_t t : touched)
            rateLine[t] = 0;
        touched.clear();
        name.clear();
        groupLine = 0;
        eventLine.fill(0);
    };

    LineParts parts;
    while (lines.Next(parts)) {
        if (parts.line == "[RepChangeEffects]") {
            endSection();
            inSection = true;
            continue;
        }
        if (!inSection || !parts.entry)
            continue;
        if (parts.key == "empathy_rate") {
            const auto it = targets.find(parts.name);
            if (it != targets.end()) {
                // 0 marks an index not yet set in this section, so each index enters touched once.
                if (rateLine[it->second] == 0)
                    touched.push_back(it->second);
                rateLine[it->second] = lines.LineNumber();
            }
        } else if (parts.key == "event") {
            for (std::size_t e = 0; e < EventKindCount; ++e) {
                if (parts.name == ValueKinds[e].name)
                    eventLine[e] = lines.LineNumber();
            }
        } else if (parts.key == "group") {
            name.assign(parts.value);
            groupLine = lines.LineNumber();
        }
    }
    // Closes the last section, which no later header ends.
    endSection();
}

std::uint64_t ValueLines::GroupLine(const GroupKey &group) const
{
    const auto it = asked_.find(group);
    return it == asked_.end() ? 0 : it->second.group;
}

std::uint64_t ValueLines::Line(const GroupKey &group, ValueKind kind, std::string_view target) const
{
    const auto it = asked_.find(group);
    if (it == asked_.end())
        return 0;
    const Lines &lines = it->second;
    std::uint64_t line = 0;
    if (kind != ValueKind::Empathy) {
        line = lines.events[static_cast<std::size_t>(kind)];
    } else {
        const auto rate = lines.rates.find(target);
        if (rate != lines.rates.end())
            line = rate->second;
    }
    return line != 0 ? line : lines.group;
}

} // namespace varnoleth
