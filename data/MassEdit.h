#pragma once
// "Set All To" and "Multiply All By": one number applied to one kind of value of
// every group at once. Shared by the window's Mass Edit page and the command line.

#include "GroupTable.h"
#include "ValueKinds.h"

#include <string_view>

namespace varnoleth {

// Gives every group (deleted ones included) the number of text, narrowed to a
// single; for Empathy every ordered pair of groups, each group's rate towards
// itself included. With no groups nothing happens and the text is not read.
// Throws ConvertError for a text that is no number and OverflowError for a
// number beyond the single range, changing nothing.
void SetAll(GroupTable &table, ValueKind kind, std::string_view text);

// Multiplies every such value by the number of text in extended precision and
// narrows the product. All or nothing: when any product would overflow a single,
// OverflowError is thrown and no value has changed.
void MultiplyAll(GroupTable &table, ValueKind kind, std::string_view text);

} // namespace varnoleth
