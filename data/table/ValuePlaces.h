#pragma once
// How a message names a group and a value of the table, for an error that
// tells where it arose: the command line and the window say it alike.

#include "GroupTable.h"
#include "ValueKinds.h"

#include <cstdint>
#include <string>

namespace varnoleth {

// group "A" (the name as a person sees it: ShownQuote), or, for a group without a name, the unnamed
// group of section 3.
std::string GroupLabel(const GroupTable &table, std::uint32_t group);

// Where a value of the kind is: for an event value its group (group "A"), for
// a rate the pair (the rate of group "A" towards group "B").
std::string ValuePlace(const GroupTable &table, ValueKind kind, std::uint32_t group, std::uint32_t towards);

// What an overflow of the change per destroyed object, group's
// object_destruction times its rate towards other, tells after the message.
std::string ChangeOverflowDetail(const GroupTable &table, std::uint32_t group, std::uint32_t other);

} // namespace varnoleth
