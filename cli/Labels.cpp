#include "Labels.h"

#include "Commands.h"
#include "files/FileSystem.h"
#include "format/NothingToRead.h"
#include "Io.h"

#include <iostream>

namespace varnoleth::cli {

CommandLabels::CommandLabels(const std::string &path) : path_(path)
{
    if (path_.empty())
        return;
    // A labels file that is not there is nothing to read, as any other input.
    if (path_ != "-") {
        const fs::PathInfo info = fs::Examine(path_);
        if (info.kind == fs::PathKind::Missing || info.kind == fs::PathKind::Directory)
            throw NothingToReadIn{path_, WhyNothingToRead(path_, LoadOutcome::NothingToRead)};
    }
    file_ = ReadLabels(ReadInputText(path_));
}

namespace {

// " (label)", or "" without a label.
std::string Parenthesised(const std::string *label) { return label == nullptr ? std::string() : " (" + *label + ")"; }

} // namespace

std::string CommandLabels::Beside(std::string_view name) const
{
    // A label holds no control character, but may hold marks that reorder text.
    return path_.empty() ? std::string() : ShownSystemText(Parenthesised(file_.labels.Find(name)));
}

std::string CommandLabels::Shown(std::string_view message, const QuoteMarks &quotes) const
{
    if (path_.empty() || file_.labels.Empty())
        return ShownMessage(message, quotes);
    // The message again with each label after its name, as the message's own
    // words, and the quotation marks moved along.
    std::string labelled;
    QuoteMarks moved;
    std::size_t done = 0;
    for (const QuoteMarks::Span &span : quotes) {
        labelled.append(message.substr(done, span.begin - done));
        moved.Add(labelled.size(), span.size);
        labelled.append(message.substr(span.begin, span.size));
        // shown as the message's words are: ShownMessage escapes it as it does them
        labelled.append(Parenthesised(file_.labels.Find(message.substr(span.begin + 1, span.size - 2))));
        done = span.begin + span.size;
    }
    labelled.append(message.substr(done));
    return ShownMessage(labelled, moved);
}

void CommandLabels::Saw(const GroupTable &table)
{
    if (path_.empty())
        return;
    for (std::uint32_t i : NamedGroupIndexes(table))
        seen_.insert(table.Groups[i].Name);
}

void CommandLabels::Tell()
{
    if (path_.empty() || told_)
        return;
    told_ = true;
    CheckLabelNames(file_, [this](std::string_view name) { return seen_.count(std::string(name)) != 0; });
    std::string text;
    for (const LabelProblem &p : file_.problems)
        text += ShownSystemText(InputName(path_)) + ":" + std::to_string(p.line) + ": warning: " + p.message + "\n";
    std::cerr << text << std::flush;
}

} // namespace varnoleth::cli
