#include "engine/store/ChangeNotices.h"

#include <array>
#include <atomic>

#include "engine/store/TAVFile.h"

namespace tonvaro {

namespace {

constexpr const char* kSyncPatterns = "SyncPatterns";
constexpr const char* kList = "LIST";

constexpr std::array<Executable, 3> kExecutables{Executable::App, Executable::SingleOutputPlugin,
                                                 Executable::MultiOutputPlugin};

std::atomic<Executable>& thisExecutable() {
    static std::atomic<Executable> executable{Executable::MultiOutputPlugin};
    return executable;
}

const char* patternFlag(Executable executable) {
    switch (executable) {
        case Executable::App: return "TO_ST";
        case Executable::SingleOutputPlugin: return "TO_AU";
        case Executable::MultiOutputPlugin: return "TO_AU2";
    }
    return "";
}

// Null for the app: it writes the part presets and is never asked to reload them.
const char* presetFlag(Executable executable) {
    switch (executable) {
        case Executable::App: return nullptr;
        case Executable::SingleOutputPlugin: return "PRES_TO_AU";
        case Executable::MultiOutputPlugin: return "PRES_TO_AU2";
    }
    return nullptr;
}

// The options as the file holds them now. A cache read long ago would carry
// an old "LIST" that would replace the one another program has since grown.
plist::Dictionary& currentOptions() {
    TAVFile::synchronizeOptions();
    return TAVFile::globalOptions();
}

const plist::Dictionary* syncPatterns(const plist::Dictionary& options) {
    auto it = options.find(kSyncPatterns);
    return it == options.end() ? nullptr : it->second.dictionary();
}

}  // namespace

ChangeNotices ChangeNotices::forThisProcess() { return ChangeNotices(thisExecutable().load()); }

void ChangeNotices::setThisExecutable(Executable executable) { thisExecutable() = executable; }

std::optional<plist::Array> ChangeNotices::flaggedPatterns() const {
    const plist::Dictionary* notice = syncPatterns(currentOptions());
    if (!notice || !notice->contains(patternFlag(owner_))) return std::nullopt;
    auto list = notice->find(kList);
    if (list == notice->end() || !list->second.isArray()) return std::nullopt;
    return *list->second.array();
}

namespace {

// Lowers the flag in the options' notice; the list goes with the last flag.
void lowerPatternFlag(plist::Dictionary& options, const char* flag) {
    const plist::Dictionary* stored = syncPatterns(options);
    if (!stored) return;
    plist::Dictionary notice = *stored;
    notice.erase(flag);
    if (notice.size() == 1) notice.erase(kList);  // no program is left to read it
    options[kSyncPatterns] = std::move(notice);
}

}  // namespace

void ChangeNotices::answerPatternNotice() const {
    const char* flag = patternFlag(owner_);
    TAVFile::updateOptions([flag](plist::Dictionary& options) { lowerPatternFlag(options, flag); });
}

std::optional<plist::Array> ChangeNotices::claimFlaggedPatterns() const {
    const char* flag = patternFlag(owner_);
    std::optional<plist::Array> claimed;
    // Nothing to claim reads without writing.
    const plist::Dictionary* seen = syncPatterns(currentOptions());
    if (!seen || !seen->contains(flag)) return std::nullopt;
    TAVFile::updateOptions([&](plist::Dictionary& options) {
        const plist::Dictionary* notice = syncPatterns(options);
        if (!notice || !notice->contains(flag)) return;
        auto list = notice->find(kList);
        if (list == notice->end() || !list->second.isArray()) return;
        claimed = *list->second.array();
        lowerPatternFlag(options, flag);
    });
    return claimed;
}

void ChangeNotices::announcePatternSaved(int32_t pattern) const { announcePatternsSaved({&pattern, 1}); }

void ChangeNotices::announcePatternsSaved(std::span<const int32_t> patterns) const { announce(patterns, false); }

void ChangeNotices::announcePatternsReplaced(std::span<const int32_t> patterns) const { announce(patterns, true); }

void ChangeNotices::announce(std::span<const int32_t> patterns, bool replaceList) const {
    plist::Array announced;
    for (int32_t pattern : patterns)
        if (pattern >= 0 && pattern <= 255) announced.emplace_back(int64_t(pattern));
    if (announced.empty()) return;
    TAVFile::updateOptions([&](plist::Dictionary& options) {
        const plist::Dictionary* stored = syncPatterns(options);
        plist::Dictionary notice = stored ? *stored : plist::Dictionary{};
        plist::Value& list = notice[kList];
        if (!list.isArray() || replaceList) list = plist::Array{};
        list.array()->insert(list.array()->end(), announced.begin(), announced.end());
        for (Executable other : kExecutables)
            if (other != owner_) notice[patternFlag(other)] = int64_t(1);
        options[kSyncPatterns] = std::move(notice);
    });
}

bool ChangeNotices::presetsFlagged() const {
    const char* flag = presetFlag(owner_);
    return flag && currentOptions().contains(flag);
}

void ChangeNotices::answerPresetNotice() const { claimPresetNotice(); }

bool ChangeNotices::claimPresetNotice() const {
    const char* flag = presetFlag(owner_);
    if (!flag || !currentOptions().contains(flag)) return false;
    bool claimed = false;
    TAVFile::updateOptions([&](plist::Dictionary& options) { claimed = options.erase(flag) > 0; });
    return claimed;
}

void ChangeNotices::announcePresetsChanged() const {
    if (owner_ != Executable::App) return;
    TAVFile::updateOptions([](plist::Dictionary& options) {
        for (Executable plugin : {Executable::SingleOutputPlugin, Executable::MultiOutputPlugin})
            options[presetFlag(plugin)] = true;
    });
}

}  // namespace tonvaro
