#pragma once

#include "platform/plist/Value.h"

namespace tonvaro::plist {

// Three-way merge of dictionaries: applies to `current` the changes that
// turned `base` into `changed` (keys added, replaced or removed) and keeps
// every other key of `current`. Nested dictionaries changed on both sides are
// merged key by key; for any other value changed on both sides, `changed`
// wins. Used when several programs change one shared file: each applies only
// its own changes to what is on disk now.
Dictionary mergeChanges(const Dictionary& base, const Dictionary& changed, Dictionary current);

}  // namespace tonvaro::plist
