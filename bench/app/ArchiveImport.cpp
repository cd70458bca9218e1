// Archive imports as the app runs them, outside the window, in the data root
// TONVARO_HOME names (scripts/bank-import-kills, scripts/hostile-archives):
//   tonvaro-archive-import prepare FOLDER       writes a bank of 256 patterns
//                                               named "New ..." and a song of
//                                               four of them to FOLDER
//                                               (new.bank.vq48, new.song.vq48),
//                                               then stores 256 named "Old ..."
//   tonvaro-archive-import bank|song|pattern ARCHIVE
//                                               imports the archive (a pattern
//                                               into user slot 0); the answer
//                                               and any reason on stdout
//   tonvaro-archive-import check                starts the app's engine (which
//                                               clears what a crash left) and
//                                               says whether the user patterns
//                                               are all old, all new or mixed;
//                                               exit 1 when mixed or when a
//                                               leftover remains
#include <cstdio>
#include <filesystem>
#include <string>

#include "app/engine/AppEngine.h"
#include "app/ShareArchive.h"
#include "engine/store/PatternFiles.h"
#include "engine/store/SongList.h"
#include "engine/store/TAVPresetManager.h"
#include "platform/files/DataFolders.h"
#include "platform/files/Leftovers.h"

using namespace tonvaro;
namespace fs = std::filesystem;

namespace {

constexpr int32_t kPatterns = TAVPresetManager::kUserPatterns;

void storeBank(const std::string& prefix) {
    plist::Dictionary pattern = PatternFiles::initialPattern().value_or(plist::Dictionary{});
    pattern.erase("_INIT");
    for (int32_t n = 0; n < kPatterns; ++n) {
        pattern["XNAM"] = prefix + " " + std::to_string(n);
        PatternFiles::writeUserPattern(n, pattern);
        QBPatterns->importPreset(n, pattern);
    }
}

int prepare(const fs::path& folder) {
    std::unique_ptr<AppEngine> app = QBDSP::create<AppEngine>();
    storeBank("New");
    plist::Array positions;
    for (int64_t n = 0; n < 4; ++n) positions.push_back(plist::Dictionary{{"#", n}, {"S", 1}, {"E", 2}});
    Songs().assign({plist::Value(plist::Dictionary{{"NAME", "New"}, {"LIST", positions}})});
    const std::optional<std::string> song = app->exportSong("New", 0);
    if (!song) return std::fprintf(stderr, "cannot export the song\n"), 1;
    fs::rename(*song, folder / "new.song.vq48");
    const std::optional<std::string> bank = app->exportBank("New");
    if (!bank) return std::fprintf(stderr, "cannot export the bank\n"), 1;
    fs::rename(*bank, folder / "new.bank.vq48");
    storeBank("Old");
    return 0;
}

int import(const std::string& kind, const fs::path& archive) {
    std::unique_ptr<AppEngine> app = QBDSP::create<AppEngine>();
    app->loadDuduvaPattern(0);
    app->switchPattern();
    const int result = kind == "bank"   ? app->importBank(archive.string())
                       : kind == "song" ? app->importSong(archive.string(), 0)
                                        : app->importPattern(archive.string());
    std::printf("%s import: %d %s\n", kind.c_str(), result, app->importRefusal().c_str());
    return result > 0 ? 0 : 1;
}

bool leftoversIn(const fs::path& folder) {
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        if (files::isAtomicWriteTemporary(it->path().filename().string())) return true;
    return false;
}

int check() {
    const fs::path journal = ShareArchive::productFolder() / ShareArchive::kBankJournalName;
    const bool committed = fs::exists(journal / "commit.plist"), started = fs::exists(journal);
    std::unique_ptr<AppEngine> app = QBDSP::create<AppEngine>();
    int old = 0, young = 0, other = 0;
    for (int32_t n = 0; n < kPatterns; ++n) {
        const std::optional<plist::Dictionary> pattern = PatternFiles::readUserPattern(n);
        const auto name = pattern ? pattern->find("XNAM") : plist::Dictionary::const_iterator{};
        const std::string* text = pattern && name != pattern->end() ? name->second.string() : nullptr;
        if (text && *text == "Old " + std::to_string(n)) ++old;
        else if (text && *text == "New " + std::to_string(n)) ++young;
        else ++other;
    }
    const bool journalLeft = fs::exists(journal);
    const bool staging = fs::exists(ShareArchive::stagingFolder());
    const bool temporaries = leftoversIn(files::dataRoot());
    const char* verdict = old == kPatterns ? "old" : young == kPatterns ? "new" : "MIXED";
    const char* found = committed ? ", committed import finished" : started ? ", uncommitted import dropped" : "";
    std::printf("%s (old %d, new %d, other %d%s)%s%s%s\n", verdict, old, young, other, found,
                journalLeft ? " journal left" : "", staging ? " staging left" : "",
                temporaries ? " temporary files left" : "");
    return (old == kPatterns || young == kPatterns) && !journalLeft && !staging && !temporaries ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "prepare" && argc == 3) return prepare(argv[2]);
    if ((mode == "bank" || mode == "song" || mode == "pattern") && argc == 3) return import(mode, argv[2]);
    if (mode == "check" && argc == 2) return check();
    std::fprintf(stderr, "usage: %s prepare ARCHIVE | bank|song|pattern ARCHIVE | check\n", argv[0]);
    return 2;
}
