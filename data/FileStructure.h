#pragma once
// The data core as the editor window uses it: the group table and the kinds of
// value a group has, the number text rules, the reader and writer of
// empathy.ini, and the errors they raise. Code inside data/ includes the
// header of the one thing it needs instead.

#include "base/DataErrors.h"
#include "format/EmpathyFile.h"
#include "numbers/NumberText.h"
#include "table/GroupTable.h"
#include "table/ValueKinds.h"
