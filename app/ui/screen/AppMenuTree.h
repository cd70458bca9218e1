#pragma once

#include "platform/plist/Value.h"

namespace tonvaro {

// The app's menus in the shared menu node form: "Part", "Pattern", "Utils"
// and "Song", in folder-number order. Unlike the plug-in's tree it sets the
// pattern tempo itself ("Tempo"), carries the pattern chain and the key,
// scale, arpeggiator and effect items, and keeps the app's settings out of
// the menus. Immutable; built once per process and never freed.
const plist::Array& appMenuTree();

}  // namespace tonvaro
