#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "platform/plist/Value.h"

namespace tonvaro::files {

// The app's own preferences (apart from the options the app shares with the
// plug-ins): a dictionary of keyed values kept in "Preferences.plist" at the
// data root. Read once, at the first use; a missing, damaged or foreign file
// reads as empty and is only replaced by the next `synchronize`. Main thread.
class UserDefaults {
public:
    explicit UserDefaults(std::filesystem::path file);

    const plist::Value* value(const std::string& key) const;
    const plist::Data* data(const std::string& key) const;
    void set(const std::string& key, plist::Value value);
    void remove(const std::string& key);
    // Writes the dictionary to its file atomically; false when it could not.
    bool synchronize(std::string* error = nullptr);

    // The app's defaults at the current data root, read anew whenever the
    // data root changes (tests point it elsewhere).
    static UserDefaults& standard();

    const std::filesystem::path& file() const { return file_; }

private:
    std::filesystem::path file_;
    plist::Dictionary values_;
};

}  // namespace tonvaro::files
