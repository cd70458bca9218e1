// The engine's process-wide operations on the user pattern files, the part
// preset lists and the change notices of the shared container.
#include "engine/core/QBDSP.h"
#include "engine/store/ChangeNotices.h"
#include "engine/store/PartPresetLists.h"
#include "engine/store/PatternFiles.h"
#include "engine/store/TAVPresetManager.h"

namespace tonvaro {

namespace {

// The user presets another program rewrote. An unreadable file keeps the
// list this build already has.
void reloadUserPresetsIfFlagged(const ChangeNotices& notices) {
    if (!notices.presetsFlagged()) return;
    if (auto presets = PartPresetLists::readUserPresets()) {
        QBDSP::userPresetList = std::move(*presets);
        QBDSP::sortPresetsBank(0);
    }
    notices.answerPresetNotice();
}

// A "LIST" entry names a user pattern when it is a number 0-255.
std::optional<int32_t> listedPattern(const plist::Value& entry) {
    auto number = entry.number();
    if (!number || !(*number >= 0 && *number < PatternFiles::kUserPatterns)) return std::nullopt;
    return int32_t(*number);
}

}  // namespace

void QBDSP::loadUserPatterns() {
    if (!QBPatterns) return;
    const auto initial = PatternFiles::initialPattern();
    plist::Array patterns;
    patterns.reserve(PatternFiles::kUserPatterns);
    for (int32_t n = 0; n < PatternFiles::kUserPatterns; ++n)
        patterns.emplace_back(PatternFiles::userPatternOrInitial(n, initial));
    QBPatterns->importBank(0, patterns);
    // Every file has just been read: nothing flagged for this build is left to reload.
    ChangeNotices::forThisProcess().answerPatternNotice();
}

std::optional<plist::Array> QBDSP::reloadModifiedUserPatterns() {
    const ChangeNotices notices = ChangeNotices::forThisProcess();
    reloadUserPresetsIfFlagged(notices);
    if (!QBPatterns) return std::nullopt;
    auto listed = notices.flaggedPatterns();
    if (!listed) return std::nullopt;

    const auto initial = PatternFiles::initialPattern();
    std::size_t reloaded = 0;
    for (;;) {
        for (; reloaded < listed->size(); ++reloaded) {
            if (auto n = listedPattern((*listed)[reloaded]))
                QBPatterns->importPreset(*n, PatternFiles::userPatternOrInitial(*n, initial));
        }
        // A save announced while the files were read has lengthened the list.
        auto now = notices.flaggedPatterns();
        if (!now || now->size() <= reloaded) break;
        listed = std::move(now);
    }
    notices.answerPatternNotice();
    return listed;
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
