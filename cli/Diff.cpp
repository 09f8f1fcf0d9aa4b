// varnoleth-cli diff: two files compared by group name and pair, as a save
// writes them (TableDiff.h), in a stable order, or as JSON; written difference
// by difference as the comparison finds them, so two tables whose every value
// differs cost no more memory than the tables.

#include "base/CodePage.h"
#include "base/ShownText.h"
#include "Commands.h"
#include "files/JsonWriter.h"
#include "format/EmpathyFile.h"
#include "GroupLabel.h"
#include "Io.h"
#include "Labels.h"
#include "table/TableDiff.h"

namespace varnoleth::cli {

namespace {

class TextDiff : public DiffListener {
public:
    // names: the labels shown beside the group names.
    TextDiff(TextSink &sink, const GroupTable &a, const std::string &nameA, const std::string &nameB,
             const CommandLabels &names)
        : out_(sink), labels_(a.GroupCount), onlyInA_("only in " + ShownSystemText(nameA) + ": "),
          onlyInB_("only in " + ShownSystemText(nameB) + ": "), names_(names)
    {
    }

    void OnlyInA(const GroupRef &group) override { Line(onlyInA_, Label(group) + names_.Beside(group.name)); }
    void OnlyInB(const GroupRef &group) override { Line(onlyInB_, Label(group) + names_.Beside(group.name)); }
    void Changed(const GroupRef &group, ValueKind kind, const GroupRef *target, std::string_view before,
                 std::string_view after) override
    {
        out_.Put(LabelOf(group));
        out_.Put(": ");
        if (target != nullptr) {
            out_.Put(Info(kind).fileKey);
            out_.Put(" towards ");
            out_.Put(LabelOf(*target));
        } else {
            out_.Put(Info(kind).name);
        }
        out_.Put(" ");
        out_.Put(before);
        out_.Put(" -> ");
        out_.Put(after);
        out_.Put("\n");
    }

    void Finish() { out_.Flush(); }

private:
    void Line(std::string_view a, std::string_view b)
    {
        out_.Put(a);
        out_.Put(b);
        out_.Put("\n");
    }
    // Groups of A are named again and again: each label is made once.
    const std::string &LabelOf(const GroupRef &group)
    {
        std::string &label = labels_[group.index];
        if (label.empty())
            label = Label(group) + names_.Beside(group.name);
        return label;
    }

    PieceWriter out_;
    std::vector<std::string> labels_;
    std::string onlyInA_, onlyInB_;
    const CommandLabels &names_;
};

// {"a", "b", "same", "only_in_a", "only_in_b", "changes"}, each item on a line of its own.
class JsonDiff : public DiffListener {
public:
    // nameA, nameB: how the files are named (a path, or <stdin>).
    JsonDiff(TextSink &sink, const GroupTable &a, const std::string &nameA, const std::string &nameB, bool same)
        : json_(sink), parts_(a.GroupCount), towards_(a.GroupCount)
    {
        json_.BeginObject();
        json_.Key("a");
        json_.String(nameA);
        json_.Key("b");
        json_.String(nameB);
        json_.Key("same");
        json_.Bool(same);
    }

    void OnlyInA(const GroupRef &group) override { Item(OnlyA, group); }
    void OnlyInB(const GroupRef &group) override { Item(OnlyB, group); }
    void Changed(const GroupRef &group, ValueKind kind, const GroupRef *target, std::string_view before,
                 std::string_view after) override
    {
        Reach(Changes);
        PieceWriter &out = json_.RawValue();
        out.Put("{");
        out.Put(Part(parts_, group, "\"group\": ", "\"occurrence\": "));
        out.Put(", \"value\": \"");
        out.Put(target != nullptr ? Info(kind).fileKey : Info(kind).name);
        out.Put("\"");
        if (target != nullptr) {
            out.Put(", ");
            out.Put(Part(towards_, *target, "\"towards\": ", "\"towards_occurrence\": "));
        }
        out.Put(", \"old\": ");
        out.Put(JsonNumberOfText(before));
        out.Put(", \"new\": ");
        out.Put(JsonNumberOfText(after));
        out.Put("}");
    }

    void Finish()
    {
        Reach(End);
        json_.EndObject();
        json_.Finish();
    }

private:
    enum Phase { Start, OnlyA, OnlyB, Changes, End };
    static constexpr const char *Keys[] = {"", "only_in_a", "only_in_b", "changes"};

    // Closes the lists before phase and opens those up to it, empty ones included.
    void Reach(Phase phase)
    {
        while (phase_ < phase) {
            if (phase_ != Start)
                json_.EndArray();
            phase_ = static_cast<Phase>(phase_ + 1);
            if (phase_ != End) {
                json_.Key(Keys[phase_]);
                json_.BeginArray();
            }
        }
    }

    void Item(Phase phase, const GroupRef &group)
    {
        Reach(phase);
        json_.BeginObject(true);
        json_.Key("group");
        json_.CodePageString(group.name);
        json_.Key("occurrence");
        json_.Integer(group.occurrence);
        json_.EndObject();
    }

    // "group": "name", "occurrence": k of a group of A, made once.
    static const std::string &Part(std::vector<std::string> &made, const GroupRef &group, const char *nameKey,
                                   const char *occurrenceKey)
    {
        std::string &part = made[group.index];
        if (part.empty()) {
            part = nameKey;
            AppendJsonString(part, TableTextToUtf8(group.name));
            part.append(", ").append(occurrenceKey).append(std::to_string(group.occurrence));
        }
        return part;
    }

    JsonWriter json_;
    Phase phase_ = Start;
    std::vector<std::string> parts_, towards_;
};

} // namespace

int Diff(const std::string &a, const std::string &b, bool json, const std::string &labelsFile)
{
    return Run(Trouble, [&] {
        CommandLabels labels(labelsFile);
        GroupTable tableA, tableB;
        std::string why;
        if (LoadInput(a, tableA, nullptr, why) == LoadOutcome::NothingToRead)
            return NothingIn(a, why);
        if (LoadInput(b, tableB, nullptr, why) == LoadOutcome::NothingToRead)
            return NothingIn(b, why);
        labels.Saw(tableA);
        labels.Saw(tableB);
        labels.Tell();
        const bool same = SameTables(tableA, tableB);
        WriteOutput("-", [&](TextSink &sink) {
            if (json) {
                JsonDiff out(sink, tableA, InputName(a), InputName(b), same);
                CompareTables(tableA, tableB, out);
                out.Finish();
            } else {
                TextDiff out(sink, tableA, InputName(a), InputName(b), labels);
                CompareTables(tableA, tableB, out);
                out.Finish();
            }
        });
        return static_cast<int>(same ? Success : Found);
    });
}

} // namespace varnoleth::cli
