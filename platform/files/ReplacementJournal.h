#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tonvaro::files {

// Replaces several entries (files or folders) of one folder as one step. The
// new entries are written into a journal folder inside it; commit() then
// writes the list of names to replace and to remove (the commit point) and
// moves the new entries into place. A crash before the commit point leaves
// the old entries whole; after it, recover() at the next start finishes the
// move. Each step of the move can be run again, so a crash while recovering
// is recovered alike. Main thread.
class ReplacementJournal {
public:
    // The journal "<folder>/<name>"; `name` should be hidden, so that nothing
    // listing the folder takes it for content.
    ReplacementJournal(std::filesystem::path folder, std::string name);

    // A fresh, empty journal folder (what an earlier attempt left is dropped).
    bool begin(std::string* error = nullptr);
    // Where the new entry `name` is written before commit().
    std::filesystem::path staged(std::string_view name) const;
    // Moves every staged entry over the folder's entry of its name and
    // removes each entry of `remove` that was not staged. False, with the old
    // entries untouched and the journal dropped, when the commit point could
    // not be written.
    bool commit(const std::vector<std::string>& remove, std::string* error = nullptr);
    // Drops an uncommitted journal.
    void abandon();

    // Finishes a committed journal left by a crash, or drops an uncommitted one.
    static void recover(const std::filesystem::path& folder, const std::string& name);

private:
    std::filesystem::path folder_;
    std::filesystem::path journal_;
};

}  // namespace tonvaro::files
