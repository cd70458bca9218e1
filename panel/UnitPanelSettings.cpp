/*
 * Converts between the unit's settings dictionary and the panel's state. Reading starts from the
 * struct's defaults and fills in a field only from an entry that is present and usable, so a null
 * dictionary simply gives the defaults. Writing takes the panel's own fields from the caller and
 * the rest from the engine. The two directions do not mirror each other: engine values such as
 * "Octave" are written here but not read back here, and "unitLoaded" is read but not written.
 */
#include "panel/UnitPanelSettings.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>

#include "engine/core/QBDSP.h"

namespace tonvaro {
namespace {

constexpr int kLastSelectionMode = 7;
constexpr int kTouchPadModeBits = 7;

const plist::Value* entryOf(const plist::Dictionary* d, const char* key) {
    if (!d) return nullptr;
    auto it = d->find(key);
    return it == d->end() ? nullptr : &it->second;
}

// A stored number as an integer (a real truncated, a boolean 0 or 1); none
// for a missing or non-numeric entry.
std::optional<int> integerOf(const plist::Value* value) {
    if (!value) return std::nullopt;
    if (auto flag = value->boolean()) return int(*flag);
    auto number = value->number();
    if (!number || std::isnan(*number)) return std::nullopt;
    // Clamping comes before the cast because converting a double outside int's range is undefined.
    // 2.9 becomes 2, and infinity becomes INT_MAX.
    return int(std::clamp(std::trunc(*number), double(INT_MIN), double(INT_MAX)));
}

bool flagOf(const plist::Value* value) { return integerOf(value).value_or(0) != 0; }

}  // namespace

bool isPadMode(int mode) { return mode >= 0 && mode <= 8 && mode != 4; }

UnitPanelSettings UnitPanelSettings::read(const plist::Dictionary* settings) {
    UnitPanelSettings s;
    // An out-of-range part is dropped, not clamped, so a stored 99 selects part 0 and not the last
    // one.
    if (auto part = integerOf(entryOf(settings, "CurrentPart")); part && *part >= 0 && *part < kParts)
        s.currentPart = *part;
    if (auto mode = integerOf(entryOf(settings, "CurrentMode")); mode && isPadMode(*mode)) s.padMode = *mode;
    if (auto bits = integerOf(entryOf(settings, "TPadMode")); bits && *bits >= 0 && *bits <= kTouchPadModeBits)
        s.tpadmode = *bits;
    // Any number other than 1 means page 0; only an entry without a number leaves the page unset.
    if (auto page = integerOf(entryOf(settings, "ScreenPage")); page) s.screenPage = *page == 1 ? 1 : 0;
    if (const plist::Value* y = entryOf(settings, "scroller_y")) {
        if (auto number = y->number(); number && std::isfinite(*number)) s.scrollerY = std::clamp(*number, 0.0, 1.0);
    }
    // Only the key's presence counts; even a stored false marks the unit as loaded.
    s.unitLoaded = entryOf(settings, "unitLoaded") != nullptr;
    s.stepEditor = flagOf(entryOf(settings, "editor"));
    // The step editor wins when both flags are stored, so at most one editor is ever reported
    // open.
    s.sampleEditor = !s.stepEditor && flagOf(entryOf(settings, "smpEditor"));
    if (auto mode = integerOf(entryOf(settings, "selMode")); mode && *mode >= 0 && *mode <= kLastSelectionMode)
        s.selectionMode = *mode;
    return s;
}

void writeUnitPanelSettings(const QBDSP& engine, const UnitPanelState& state, bool multiOutput,
                            plist::Dictionary& settings) {
    const global_settings& g = engine.globals;
    auto number = [&](const char* key, int64_t value) { settings[key] = plist::Value(value); };
    if (state.scrollerY) {
        settings["scroller_y"] = plist::Value(*state.scrollerY);
    } else {
        // The dictionary may still hold a position from an earlier save, which would come back if
        // it were not removed.
        settings.erase("scroller_y");
    }
    number("CurrentPart", engine.curPart);
    number("CurrentMode", state.padMode);
    number("Limiter", g.SLimiter);
    number("Octave", g.SOctave);
    number("ScreenPage", state.screenPage);
    number("PatLock", g.SPatLock);
    number("TPadMode", state.tpadmode);
    number("MidiMode", g.SMidiMode);
    number("FollowCursor", g.SFollowCursor);
    number("HostSync", g.SIAAHostSync);
    number("SkinPreset", g.SSkinPreset);
    number("Quantize", g.SQuantize);
    number("LoopStart", engine.LoopStart);
    number("LoopEnd", engine.LoopEnd);
    settings["editor"] = plist::Value(state.stepEditor);
    settings["smpEditor"] = plist::Value(state.sampleEditor);
    number("selMode", state.selectionMode);
    number("LearnMutes", g.SLearnMutes);
    number("LearnButtons", g.SLearnButtons);
    number("RelativeMidi", g.SRelativeMidi);
    number("MidiKnobMode", g.SMidiKnobMode);
    if (multiOutput) {
        // The element index is the part number, so the order must stay that of the parts.
        plist::Data busses(kParts);
        for (int p = 0; p < kParts; ++p) busses[size_t(p)] = engine.SBusAssign[p];
        settings["busses"] = plist::Value(std::move(busses));
    }
}

}  // namespace tonvaro
