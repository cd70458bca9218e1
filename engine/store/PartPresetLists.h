#pragma once

#include <optional>

#include "platform/plist/Value.h"

namespace tonvaro {

// The two part-preset lists: the factory presets of the bundle
// ("PartPresets": the keys "A" to "D", each an array of presets) and the
// user's presets ("presets.plist" in the shared product folder, written by
// the app). A preset's number is its place in its list sorted by "NAME".
class PartPresetLists {
public:
    PartPresetLists() = delete;

    // The factory presets; none when the resource is missing or holds no dictionary.
    static std::optional<plist::Value> readFactoryPresets();
    // The user's presets. A missing file is created holding an empty list (and
    // the list is empty); an existing file that cannot be read is left alone
    // (it may be the user's only copy) and gives none.
    static std::optional<plist::Value> readUserPresets();
    // Replaces "presets.plist" atomically; false (the file unchanged) when
    // it cannot be written.
    static bool writeUserPresets(const plist::Value& list);
    // Sorts an array of presets by "NAME" (byte-wise, so case-sensitive); a
    // preset without a name sorts as "". Other values are left as they are.
    static void sortByName(plist::Value& list);
};

}  // namespace tonvaro
