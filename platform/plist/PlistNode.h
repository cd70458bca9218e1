#pragma once

#include <plist/plist.h>

#include <memory>

#include "platform/plist/Value.h"

namespace tonvaro::plist::detail {

// Owns a libplist node tree.
struct NodeFree {
    void operator()(plist_t node) const { plist_free(node); }
};
using NodePtr = std::unique_ptr<void, NodeFree>;

// libplist 2.2 passes dates as whole seconds (toward zero) and microseconds,
// limited to the 32-bit second range around the reference date (1933-2069).
// The microseconds come without a sign, so a date in the second just before
// the reference date reads back with its fraction mirrored; XML keeps whole
// seconds only.
Date dateFromNode(plist_t node);
plist_t newDateNode(Date date);

}  // namespace tonvaro::plist::detail
