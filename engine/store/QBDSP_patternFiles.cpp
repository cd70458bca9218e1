// The engine's process-wide operations on the user pattern files, the part
// preset lists and the change notices of the shared container.
#include <bitset>

#include "engine/core/QBDSP.h"
#include "engine/store/ChangeNotices.h"
#include "engine/store/PartPresetLists.h"
#include "engine/store/PatternFiles.h"
#include "engine/store/TAVPresetManager.h"

namespace tonvaro {

namespace {

// Rounds of re-reading saves announced while this build read the files: a
// program saving without pause could keep the reader busy for ever. What is
// still flagged after them stays flagged, for the next reload.
constexpr int kMaxReloadRounds = 8;

// The user presets another program rewrote. The flag is lowered before the
// file is read, so a change written meanwhile raises it again. An
// unreadable file keeps the list this build already has.
void reloadUserPresetsIfFlagged(const ChangeNotices& notices) {
    if (!notices.claimPresetNotice()) return;
    if (auto presets = PartPresetLists::readUserPresets()) {
        QBDSP::userPresetList = std::move(*presets);
        QBDSP::sortPresetsBank(0);
    }
}

// A "LIST" entry names a user pattern when it is a number 0-255.
std::optional<int32_t> listedPattern(const plist::Value& entry) {
    auto number = entry.number();
    if (!number || !(*number >= 0 && *number < PatternFiles::kUserPatterns)) return std::nullopt;
    return int32_t(*number);
}

// Reads each user pattern named in the list once.
void reloadListed(TAVPresetManager& store, const plist::Array& listed,
                  const std::optional<plist::Dictionary>& initial) {
    std::bitset<PatternFiles::kUserPatterns> done;
    for (const plist::Value& entry : listed) {
        auto n = listedPattern(entry);
        if (!n || done[size_t(*n)]) continue;
        done[size_t(*n)] = true;
        store.importPreset(*n, PatternFiles::userPatternOrInitial(*n, initial));
    }
}

// Claims the flagged saves and reads them, again while more are announced.
// Every listed entry of every round is in the result.
std::optional<plist::Array> reloadClaimed(TAVPresetManager& store, const ChangeNotices& notices,
                                          const std::optional<plist::Dictionary>& initial) {
    std::optional<plist::Array> all;
    for (int round = 0; round < kMaxReloadRounds; ++round) {
        auto listed = notices.claimFlaggedPatterns();
        if (!listed) break;
        reloadListed(store, *listed, initial);
        if (!all) all.emplace();
        all->insert(all->end(), listed->begin(), listed->end());
    }
    return all;
}

}  // namespace

void QBDSP::loadUserPatterns() {
    if (!QBPatterns) return;
    const ChangeNotices notices = ChangeNotices::forThisProcess();
    // Lowered before the files are read: whatever is saved from now on
    // raises it again and is read below.
    notices.answerPatternNotice();
    const auto initial = PatternFiles::initialPattern();
    plist::Array patterns;
    patterns.reserve(PatternFiles::kUserPatterns);
    for (int32_t n = 0; n < PatternFiles::kUserPatterns; ++n)
        patterns.emplace_back(PatternFiles::userPatternOrInitial(n, initial));
    QBPatterns->importBank(0, patterns);
    reloadClaimed(*QBPatterns, notices, initial);
}

std::optional<plist::Array> QBDSP::reloadModifiedUserPatterns() {
    const ChangeNotices notices = ChangeNotices::forThisProcess();
    reloadUserPresetsIfFlagged(notices);
    if (!QBPatterns) return std::nullopt;
    return reloadClaimed(*QBPatterns, notices, PatternFiles::initialPattern());
}

void QBDSP::sortPresetsBank(int list) {
    if (list < 0) return;
    if (list <= 255) {
        PartPresetLists::sortByName(userPresetList);
        return;
    }
    const int letter = list & 0xFF;
    plist::Dictionary* letters = oscPresetList.dictionary();
    if (!letters || letter > 3) return;
    auto it = letters->find(std::string(1, char('A' + letter)));
    if (it != letters->end()) PartPresetLists::sortByName(it->second);
}

std::string QBDSP::getPresetName(int code) {
    const TAVItem* name = QBPatterns ? QBPatterns->itemForKey(code, "XNAM") : nullptr;
    if (name && name->type == TAVItem::kString && name->stringValue) return *name->stringValue;
    return "Init";
}

}  // namespace tonvaro
