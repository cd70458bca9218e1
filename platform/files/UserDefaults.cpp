#include "platform/files/UserDefaults.h"

#include <memory>

#include "platform/files/DataFolders.h"
#include "platform/plist/Reader.h"
#include "platform/plist/Writer.h"

namespace tonvaro::files {

UserDefaults::UserDefaults(std::filesystem::path file) : file_(std::move(file)) {
    std::error_code ignored;
    if (!std::filesystem::is_regular_file(file_, ignored)) return;
    auto stored = plist::readFile(file_);
    if (stored && stored->dictionary()) values_ = *stored->dictionary();
}

const plist::Value* UserDefaults::value(const std::string& key) const {
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
}

const plist::Data* UserDefaults::data(const std::string& key) const {
    const plist::Value* v = value(key);
    return v ? v->data() : nullptr;
}

void UserDefaults::set(const std::string& key, plist::Value value) { values_[key] = std::move(value); }

void UserDefaults::remove(const std::string& key) { values_.erase(key); }

bool UserDefaults::synchronize(std::string* error) {
    std::error_code ec;
    std::filesystem::create_directories(file_.parent_path(), ec);
    return plist::writeFileAtomic(file_, plist::Value(values_), error);
}

UserDefaults& UserDefaults::standard() {
    static std::unique_ptr<UserDefaults> defaults;
    const std::filesystem::path file = dataRoot() / "Preferences.plist";
    if (!defaults || defaults->file() != file) defaults = std::make_unique<UserDefaults>(file);
    return *defaults;
}

}  // namespace tonvaro::files
