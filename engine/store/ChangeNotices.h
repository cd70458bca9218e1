#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "platform/plist/Value.h"

namespace tonvaro {

// The three programs that share the container.
enum class Executable { App, SingleOutputPlugin, MultiOutputPlugin };

// The flags in the shared options file by which the app and the two plug-in
// builds tell each other that user patterns or part presets changed on disk.
// "SyncPatterns" holds "LIST" (the changed pattern numbers) and one flag per
// program that still has to reload them ("TO_ST", "TO_AU", "TO_AU2");
// "PRES_TO_AU" and "PRES_TO_AU2" ask a plug-in to reload the part presets.
// Each program lowers only its own flags. Every change is one
// read-modify-write of the options file under its lock, so flags and list
// entries the others wrote meanwhile survive. A reader lowers its flag
// before it reads the files (claimFlaggedPatterns): a save announced while
// it reads raises the flag again, and is reloaded afterwards.
class ChangeNotices {
public:
    explicit ChangeNotices(Executable owner) : owner_(owner) {}

    // The notices of this process: the multi-output plug-in unless the
    // program said otherwise at start-up.
    static ChangeNotices forThisProcess();
    static void setThisExecutable(Executable executable);

    Executable owner() const { return owner_; }

    // The "LIST" entries as they stand, when this program's pattern flag is
    // raised and a list exists; none otherwise.
    std::optional<plist::Array> flaggedPatterns() const;
    // Lowers this program's pattern flag; the list goes once no flag is left.
    void answerPatternNotice() const;
    // In one step: the "LIST" entries, when this program's flag is raised and
    // a list exists, with the flag lowered (the list goes once no flag is
    // left); none, and nothing changed, otherwise. The caller then reads the
    // listed files.
    std::optional<plist::Array> claimFlaggedPatterns() const;
    // After saving user pattern 0-255: appends it to the list and raises the
    // other programs' flags.
    void announcePatternSaved(int32_t pattern) const;
    // The same for several patterns at once, in one write of the options
    // file; numbers outside 0-255 are left out, and nothing is written when
    // none is left.
    void announcePatternsSaved(std::span<const int32_t> patterns) const;
    // After every user pattern file was deleted: the list becomes exactly
    // these patterns (what was listed before is among them or was never a
    // file), the other programs' flags raised.
    void announcePatternsReplaced(std::span<const int32_t> patterns) const;

    // Whether this program is asked to reload the user part presets (never
    // the app, which writes them).
    bool presetsFlagged() const;
    void answerPresetNotice() const;
    // In one step: whether the preset flag was raised, lowering it; the
    // caller then reads the presets.
    bool claimPresetNotice() const;
    // After the app changed the user part presets: asks both plug-ins to
    // reload them. The plug-ins only read the presets and announce nothing.
    void announcePresetsChanged() const;

private:
    void announce(std::span<const int32_t> patterns, bool replaceList) const;

    Executable owner_;
};

}  // namespace tonvaro
