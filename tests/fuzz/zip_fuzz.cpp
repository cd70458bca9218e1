// Zip archives: unzipping writes nothing outside its folder, leaves no link,
// and a refused archive leaves nothing behind.
#include "platform/files/ScratchDataRoot.h"
#include "platform/zip/Zip.h"
#include "tests/fuzz/FuzzCheck.h"

using namespace tonvaro;
namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static files::ScratchDataRoot root;
    const fs::path archive = root.path() / "input.zip";
    const fs::path sandbox = root.path() / "sandbox";
    const fs::path folder = sandbox / "into";
    fs::remove_all(sandbox);
    fs::create_directories(sandbox);
    fuzz::writeFile(archive, data, size);

    zip::UnzipLimits limits;
    limits.maxEntries = 64;
    limits.maxEntryBytes = 1 << 20;
    limits.maxTotalBytes = 4 << 20;
    std::string error;
    const bool unzipped = zip::unzipInto(archive, folder, limits, &error);
    fuzz::require(unzipped == error.empty(), "a refusal gives a reason, a success none");
    for (const fs::directory_entry& entry : fs::directory_iterator(sandbox))
        fuzz::require(entry.path() == folder, "nothing is written beside the folder");
    fuzz::require(fs::exists(root.path() / "input.zip"), "the archive itself is untouched");
    if (!unzipped) {
        fuzz::require(!fs::exists(folder) || fs::is_empty(folder), "a refused archive leaves nothing behind");
    } else {
        fuzz::require(fuzz::staysInside(folder), "everything stays inside the folder, no links");
    }
    return 0;
}
