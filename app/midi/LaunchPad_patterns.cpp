// The Launchpad's patterns page: the 64 patterns of a bank page on the grid
// in their colours (in song mode the current song's positions), opened by a
// press; banks and pages on the buttons, 19 saves what changed; and the
// pattern colour select while 69 is held there.
#include <algorithm>
#include <cstdio>

#include "app/engine/AppEngine.h"
#include "app/midi/LaunchPad.h"
#include "app/midi/LaunchPadPanel.h"
#include "engine/store/PatternCodes.h"
#include "engine/store/SongList.h"
#include "engine/store/UndoMan.h"

namespace tonvaro {

namespace {

constexpr int kPatternsPerPage = 64, kUserPages = 4, kFactoryPages = 2, kBanks = 5;
constexpr int kMinPatternVelocity = 11;
constexpr const char* kBankHints[kBanks] = {"User Bank", "Factory Bank A", "Factory Bank B", "Factory Bank C",
                                            "Factory Bank D"};

bool blinkOn(int frame, int bit) { return (frame & (1 << bit)) != 0; }

int positionsOfSong(int song) { return Songs().positionCount(song).value_or(0); }

bool songChanged(int song) {
    return Songs().visitSong(song, [](const plist::Dictionary* entry) {
        return entry && entry->find("CHG") != entry->end();
    });
}

}  // namespace

int LaunchPad::pagesInBank() const { return patternBank_ == 0 ? kUserPages : kFactoryPages; }

int32_t LaunchPad::patternOfPad(int pad) const {
    const int row = pad / 10, column = pad % 10;
    const int index = (8 - row) * 8 + column - 1 + kPatternsPerPage * patternBankPage_;
    return int32_t(patternBank_ * 4096 + index);
}

bool LaunchPad::songPage() const { return engine_.globals.SSongMode != 0; }

void LaunchPad::openPatternsPage() {
    if (!panel_) return;
    const int32_t current = std::max(0, int(engine_.patternNumber));
    // In song mode the page shows song positions, not a bank.
    patternBank_ = songPage() ? 0 : std::clamp(int(current >> 12), 0, kBanks - 1);
    patternBankPage_ = std::min(int((current >> 6) & 31), pagesInBank() - 1);
    mode_ = kPatternsPage;
    showHint(songPage() ? "Song Patterns" : "Patterns Bank");
}

bool LaunchPad::patternChanged() const {
    if (songPage()) return songChanged(engine_.currentSong);
    const int32_t code = engine_.patternNumber;
    return engine_.undoMan && !engine_.undoMan->isFresh() && patterncodes::isUserSlot(code);
}

void LaunchPad::pressedInPatternsPage(int control) {
    if (control >= 101 && control <= 104) {
        const int page = control - 101;
        if (page >= pagesInBank()) return;
        patternBankPage_ = page;
        char hint[32];
        std::snprintf(hint, sizeof hint, "Bank page %d", page + 1);
        return showHint(hint);
    }
    if (control == 19) {
        // Saves only while lit: when there is something to save.
        if (panel_ && patternChanged()) panel_->writeButton();
        return;
    }
    if (control == 89) {
        mode_ = kPadsPage;
        return;
    }
    if (songPage()) return;  // the song has no banks and no colours
    switch (control) {
        case 70:
        case 80:
            patternBank_ = std::clamp(patternBank_ + (control == 70 ? 1 : -1), 0, kBanks - 1);
            patternBankPage_ = 0;
            return showHint(kBankHints[patternBank_]);
        case 69:
            if (patternBank_ != 0) return;
            pageBeforeColors_ = mode_;
            mode_ = kPatternColorPage;
            return showHint("Pattern Color Select");
        default: return;
    }
}

void LaunchPad::pressPattern(int pad, int velocity) {
    if (velocity < kMinPatternVelocity || !panel_) return;
    const int32_t code = patternOfPad(pad);
    if (songPage()) return pressSongPosition(code & 0xFFF);
    const int index = code & 0xFFF;
    // Every user slot opens; a factory bank only where a pattern is lit.
    if (patternBank_ != 0 && (index >= panel_->patternsInBank(patternBank_) || !panel_->patternExists(code))) return;
    panel_->openPattern(code);
}

void LaunchPad::pressSongPosition(int index) {
    const int song = engine_.currentSong;
    if (index < positionsOfSong(song)) panel_->openPattern(patterncodes::songPositionCode(song, index));
}

uint8_t* LaunchPad::currentPatternColor() {
    const int32_t code = engine_.patternNumber;
    const int bank = code >> 12, index = code & 0xFFF;
    if (code >= 0 && bank == 0 && index < kUserPatterns) return &patternColors_[size_t(index)];
    if (bank >= 1 && bank <= kFactoryBanks && index < kFactoryPatterns)
        return &patternColorsFactory_[size_t((bank - 1) * kFactoryPatterns + index)];
    return nullptr;
}

void LaunchPad::pressPatternColor(int pad) {
    // Colours 0-7 on the top row, 8-15 on the row below.
    const int row = pad / 10, column = pad % 10;
    if ((row != 8 && row != 7) || column < 1 || column > 8) return;
    if (uint8_t* color = currentPatternColor()) *color = uint8_t((8 - row) * 8 + column - 1);
}

void LaunchPad::displayPatternsPage() {
    stateNew_[19] = patternChanged() ? 2 : 0;
    if (songPage()) return displaySongPositions();
    const bool factory = patternBank_ != 0;
    const int count = panel_ ? panel_->patternsInBank(patternBank_) : 0;
    const int32_t current = engine_.patternNumber, pending = engine_.goToPattern;
    for (int row = 1; row <= 8; ++row)
        for (int column = 1; column <= 8; ++column) {
            const int pad = row * 10 + column;
            const int32_t code = patternOfPad(pad);
            int value = 0;
            if ((code & 0xFFF) < count && panel_->patternExists(code)) value = lpPatternPalette(patternColor(code));
            if (code == current && (frameCount_ & 0x1C) != 0) value = 3;
            if (code == pending && code != current && blinkOn(frameCount_, 2)) value = 3;
            stateNew_[size_t(pad)] = uint16_t(value);
        }
    stateNew_[70] = stateNew_[80] = factory ? 42 : 31;
    stateNew_[89] = 28;
    stateNew_[69] = factory ? 0 : kOffColor;
    for (int page = 0; page < 4; ++page) {
        int value = 0;
        if (page < pagesInBank()) value = page == patternBankPage_ ? (factory ? 40 : 28) : (factory ? 43 : 31);
        stateNew_[size_t(101 + page)] = uint16_t(value);
    }
    for (int control = 105; control <= 108; ++control) stateNew_[size_t(control)] = 0;
}

void LaunchPad::displaySongPositions() {
    const int song = engine_.currentSong, positions = positionsOfSong(song);
    // Positions of another song (or none) are neither playing nor pending.
    auto positionIn = [song](int32_t code) {
        return patterncodes::isSongPosition(code) && patterncodes::songOf(code) == song ? patterncodes::positionOf(code)
                                                                                        : -1;
    };
    const int playing = positionIn(engine_.patternNumber), pending = positionIn(engine_.goToPattern);
    for (int row = 1; row <= 8; ++row)
        for (int column = 1; column <= 8; ++column) {
            const int pad = row * 10 + column;
            const int index = patternOfPad(pad) & 0xFFF;
            int value = index < positions ? 49 : 0;
            if (index == playing) value = 3;
            if (index == pending && index != playing && blinkOn(frameCount_, 2)) value = 3;
            stateNew_[size_t(pad)] = uint16_t(value);
        }
    stateNew_[89] = 49;
    stateNew_[70] = stateNew_[80] = stateNew_[69] = 0;
    for (int page = 0; page < 4; ++page) stateNew_[size_t(101 + page)] = page == patternBankPage_ ? 28 : 31;
    for (int control = 105; control <= 108; ++control) stateNew_[size_t(control)] = 0;
}

void LaunchPad::displayPatternColorPage() {
    const uint8_t* current = currentPatternColor();
    for (int row = 1; row <= 8; ++row)
        for (int column = 1; column <= 8; ++column) stateNew_[size_t(row * 10 + column)] = 0;
    for (int color = 0; color < 16; ++color) {
        const int pad = (color < 8 ? 81 : 71) + color % 8;
        const bool dark = current && *current == color && !blinkOn(frameCount_, 2);
        stateNew_[size_t(pad)] = uint16_t(dark ? 0 : lpPatternPalette(color));
    }
    stateNew_[69] = 3;
}

}  // namespace tonvaro
