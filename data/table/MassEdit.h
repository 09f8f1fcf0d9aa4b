#pragma once
// "Set All To" and "Multiply All By": one number applied to one kind of value of
// every group at once. Shared by the window's Mass Edit page and the command line.

#include "GroupTable.h"
#include "ValueKinds.h"

#include <string_view>
#include <vector>

namespace varnoleth {

// Gives every group (deleted ones included) the number of text, narrowed to a
// single; for Empathy every ordered pair of groups, each group's rate towards
// itself included. With no groups nothing happens and the text is not read.
// Throws ConvertError for a text that is no number and OverflowError for a
// number beyond the single range, changing nothing; the error tells the kind
// and the number ("setting the empathy rates to 1e39 leaves ...").
void SetAll(GroupTable &table, ValueKind kind, std::string_view text);

// Multiplies every such value by the number of text in extended precision and
// narrows the product. All or nothing: when any product would overflow a single,
// OverflowError is thrown and no value has changed. The error tells the kind,
// the number and the first value whose product overflows ("... at the rate of
// group "A" towards group "B"").
void MultiplyAll(GroupTable &table, ValueKind kind, std::string_view text);

// Every value of the kind, in the order SetAll and MultiplyAll visit them: one
// per group, or for Empathy the rates row by row (group r's rate towards every
// group). What an undo of a mass edit keeps.
std::vector<float> ValuesOfKind(const GroupTable &table, ValueKind kind);

// Exchanges every value of the kind with values, in the same order, bit for bit:
// a second call puts the first call's values back. values must hold as many
// values as ValuesOfKind gives for this table; otherwise nothing changes and
// false is returned.
bool SwapValuesOfKind(GroupTable &table, ValueKind kind, std::vector<float> &values);

} // namespace varnoleth
