#include "Labels.h"

#include "base/CodePage.h"
#include "Io.h"

#include <iostream>

namespace varnoleth::cli {

CommandLabels::CommandLabels(const std::string &path) : path_(path)
{
    if (!path_.empty())
        file_ = ReadLabels(ReadInputText(path_));
}

std::string CommandLabels::Beside(std::string_view name) const
{
    const std::string *label = path_.empty() ? nullptr : file_.labels.Find(name);
    return label == nullptr ? std::string() : " (" + *label + ")";
}

std::string CommandLabels::InMessage(std::string_view shown) const
{
    if (path_.empty() || file_.labels.Empty())
        return std::string(shown);
    // Quoted texts come in pairs of quotation marks; the text between a pair
    // is a group's name where it is one.
    std::string out;
    out.reserve(shown.size());
    std::size_t done = 0;
    for (std::size_t open = shown.find('"'); open != std::string_view::npos;) {
        const std::size_t close = shown.find('"', open + 1);
        if (close == std::string_view::npos)
            break;
        const std::string beside = Beside(Utf8ToCp1252(shown.substr(open + 1, close - open - 1)));
        if (!beside.empty()) {
            out.append(shown.substr(done, close + 1 - done));
            out.append(beside);
            done = close + 1;
        }
        open = shown.find('"', close + 1);
    }
    out.append(shown.substr(done));
    return out;
}

void CommandLabels::Saw(const GroupTable &table)
{
    if (path_.empty())
        return;
    for (std::uint32_t i = 0; i < table.GroupCount; ++i) {
        if (!table.Groups[i].Name.empty())
            seen_.insert(table.Groups[i].Name);
    }
}

void CommandLabels::Tell()
{
    if (path_.empty() || told_)
        return;
    told_ = true;
    CheckLabelNames(file_, [this](std::string_view name) { return seen_.count(std::string(name)) != 0; });
    std::string text;
    for (const LabelProblem &p : file_.problems)
        text += InputName(path_) + ":" + std::to_string(p.line) + ": warning: " + p.message + "\n";
    std::cerr << text << std::flush;
}

} // namespace varnoleth::cli
