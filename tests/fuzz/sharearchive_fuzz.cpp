// Share archives of songs, banks and patterns as the app imports them: the
// answer is one the callers know, the staging folder is gone afterwards, and
// nothing is written outside the data root's product folder.
#include "app/engine/AppEngine.h"
#include "app/ShareArchive.h"
#include "engine/store/SongList.h"
#include "tests/fuzz/FuzzCheck.h"
#include "tests/fuzz/FuzzStore.h"

using namespace tonvaro;
namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static fuzz::FuzzStore store(Executable::App);
    static std::unique_ptr<AppEngine> app = QBDSP::create<AppEngine>();
    if (size == 0) return 0;
    const fs::path inbox = store.root.path() / "inbox";
    fs::create_directories(inbox);
    const fs::path archive = inbox / "input.vq48";
    fuzz::writeFile(archive, data + 1, size - 1);

    int answer = 0;
    switch (data[0] % 3) {
        case 0: answer = app->importPattern(archive.string()); break;
        case 1: answer = app->importSong(archive.string(), data[0] / 3); break;
        case 2: answer = app->importBank(archive.string()); break;
    }
    fuzz::require(answer >= -1 && answer <= 2, "a known answer");
    fuzz::require(!fs::exists(ShareArchive::stagingFolder()), "the staging folder is gone");
    for (const fs::directory_entry& entry : fs::directory_iterator(store.root.path()))
        fuzz::require(entry.path() == inbox || entry.path().filename() == "group" || entry.path().filename() == "documents",
                      "nothing beside the data root's folders");
    fuzz::require(fuzz::staysInside(store.root.path()), "no links and nothing outside the data root");
    return 0;
}
