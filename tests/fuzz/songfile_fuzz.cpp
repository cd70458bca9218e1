// Song files and the song catalogue: a stored song reads as a dictionary
// whose positions give fields within their ranges, and loading its positions
// in song mode stages a pattern the store holds (or none).
#include "app/SongFolder.h"
#include "engine/render/QBATM.h"
#include "engine/store/PatternCodes.h"
#include "engine/store/SongList.h"
#include "tests/fuzz/FuzzCheck.h"
#include "tests/fuzz/FuzzStore.h"

using namespace tonvaro;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static fuzz::FuzzStore store(Executable::App);
    static std::unique_ptr<QBDSP> engine = QBDSP::create();
    fuzz::require(SongFolder::ensureFolder(), "the song folder exists");
    fuzz::writeFile(SongFolder::folder() / "input.plist", data, size);
    fuzz::writeFile(SongFolder::folder() / SongFolder::kCatalogName, data, size);
    (void)SongFolder::readCatalog();

    std::optional<plist::Dictionary> song = SongFolder::readSong("input.plist");
    if (!song) return 0;
    fuzz::require(song->count("CHG") == 0, "no unsaved mark");
    const int positions = songs::positionCount(*song);
    fuzz::require(positions >= 0, "a position count");
    const float tempo = songs::ownTempo(*song);
    fuzz::require(std::isfinite(tempo) && tempo >= 0, "a finite tempo");
    for (int p = 0; p < std::min(positions, 64); ++p) {
        if (const plist::Dictionary* entry = songs::position(*song, p)) {
            const songs::SongPositionFields fields = songs::readPosition(*entry);
            fuzz::require(fields.startBar >= 1 && fields.startBar <= songs::kMaxSongBar, "start bar in range");
            fuzz::require(fields.endBar >= 0 && fields.endBar <= songs::kMaxSongBar, "end bar in range");
        }
    }

    Songs().assign(plist::Array{plist::Value(*song)});
    engine->globals.SSongMode = 1;
    for (int p = 0; p < std::min(positions, 4); ++p) {
        engine->loadDuduvaPattern(patterncodes::songPositionCode(0, p));
        const int32_t staged = engine->duduvaPatternSettings.song.pattern;
        fuzz::require(staged == -999 || staged == patterncodes::kOwnSlot || TAVPresetManager::isValidCode(staged),
                      "a staged pattern the store knows, or none");
        engine->switchPattern();
        engine->applyLoadedPatternSettings();
    }
    Songs().assign({});
    return 0;
}
