#include "platform/files/ReplacementJournal.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <system_error>

#include "platform/plist/AtomicWrite.h"
#include "platform/plist/Reader.h"
#include "platform/plist/Writer.h"

namespace tonvaro::files {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kCommitName = "commit.plist";
constexpr std::string_view kReplaceKey = "replace", kRemoveKey = "remove";

// Only plain names of the folder's own entries are ever moved or removed,
// whatever the commit record says.
bool isPlainName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && name != kCommitName &&
           name.find_first_of(std::string_view("/\0", 2)) == std::string_view::npos;
}

std::vector<std::string> namesUnder(const plist::Dictionary& record, std::string_view key) {
    std::vector<std::string> names;
    const auto list = record.find(std::string(key));
    const plist::Array* items = list == record.end() ? nullptr : list->second.array();
    for (std::size_t i = 0; items && i < items->size(); ++i)
        if (const std::string* name = (*items)[i].string(); name && isPlainName(*name)) names.push_back(*name);
    return names;
}

void flushFolder(const fs::path& folder) {
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

// The move itself: staged entries over the old ones, then the removals. An
// entry already moved by an earlier, interrupted run is no longer staged and
// stays as it is.
void apply(const fs::path& folder, const fs::path& journal, const plist::Dictionary& record) {
    const std::vector<std::string> replace = namesUnder(record, kReplaceKey);
    std::error_code ec;
    for (const std::string& name : replace) {
        const fs::path staged = journal / name, target = folder / name;
        if (fs::symlink_status(staged, ec).type() == fs::file_type::not_found) continue;
        // A folder cannot be renamed over a non-empty one.
        if (fs::symlink_status(target, ec).type() == fs::file_type::directory) fs::remove_all(target, ec);
        fs::rename(staged, target, ec);
    }
    for (const std::string& name : namesUnder(record, kRemoveKey))
        if (std::ranges::find(replace, name) == replace.end()) fs::remove_all(folder / name, ec);
    flushFolder(folder);
    // The record goes first: a journal without one is dropped, never replayed.
    fs::remove(journal / kCommitName, ec);
    fs::remove_all(journal, ec);
}

}  // namespace

ReplacementJournal::ReplacementJournal(fs::path folder, std::string name)
    : folder_(std::move(folder)), journal_(folder_ / name) {}

bool ReplacementJournal::begin(std::string* error) {
    std::error_code ec;
    fs::remove_all(journal_, ec);
    if (fs::create_directories(journal_, ec) && !ec) return true;
    if (error) *error = journal_.string() + ": " + ec.message();
    return false;
}

fs::path ReplacementJournal::staged(std::string_view name) const { return journal_ / fs::path(std::string(name)); }

bool ReplacementJournal::commit(const std::vector<std::string>& remove, std::string* error) {
    plist::Array replace, removed;
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator(journal_, ec)) {
        const std::string name = entry.path().filename().string();
        if (isPlainName(name) && !name.starts_with('.')) replace.emplace_back(name);
    }
    for (const std::string& name : remove)
        if (isPlainName(name)) removed.emplace_back(name);
    const plist::Dictionary record{{std::string(kReplaceKey), std::move(replace)},
                                   {std::string(kRemoveKey), std::move(removed)}};
    if (ec || !plist::writeFileAtomic(journal_ / kCommitName, record, error)) {
        if (ec && error) *error = journal_.string() + ": " + ec.message();
        abandon();
        return false;
    }
    apply(folder_, journal_, record);
    return true;
}

void ReplacementJournal::abandon() {
    std::error_code ec;
    fs::remove_all(journal_, ec);
}

void ReplacementJournal::recover(const fs::path& folder, const std::string& name) {
    const fs::path journal = folder / name;
    std::error_code ec;
    if (fs::symlink_status(journal, ec).type() != fs::file_type::directory) return;
    const std::optional<plist::Value> record = plist::readFile(journal / kCommitName);
    if (record && record->dictionary()) return apply(folder, journal, *record->dictionary());
    fs::remove_all(journal, ec);
}

}  // namespace tonvaro::files
