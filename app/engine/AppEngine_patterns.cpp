// The app's builds of the user pattern storage: no own slot, and clearing
// every user pattern file at once.
#include <algorithm>
#include <filesystem>
#include <system_error>

#include "app/engine/AppEngine.h"
#include "app/UserPatternFileName.h"
#include "engine/store/ChangeNotices.h"
#include "engine/store/PatternCodes.h"
#include "engine/store/SampleCache.h"
#include "engine/store/TAVFile.h"

namespace tonvaro {

namespace {

// Deletes the user pattern files of the product folder; the numbers of the
// deleted ones. A file that cannot be deleted is left and not counted.
std::vector<int32_t> deletePatternFiles() {
    namespace fs = std::filesystem;
    const fs::path folder = TAVFile::pathToGroupsFile("", TAVFile::kProductFolder);
    std::vector<int32_t> deleted;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::optional<int32_t> number = userPatternNumberOfFileName(it->path().filename().string());
        std::error_code kind;
        if (!number || it->is_directory(kind)) continue;
        std::error_code removal;
        if (fs::remove(it->path(), removal)) deleted.push_back(*number);
    }
    std::ranges::sort(deleted);
    return deleted;
}

}  // namespace

bool AppEngine::savePattern(int32_t code) {
    if (code == patterncodes::kOwnSlot) return false;
    return QBDSP::savePattern(code);
}

bool AppEngine::initPattern(int32_t code) {
    if (code == patterncodes::kOwnSlot) return false;
    return QBDSP::initPattern(code);
}

std::vector<int32_t> AppEngine::deleteUserPatterns() {
    const std::vector<int32_t> deleted = deletePatternFiles();
    // Queued: the voices belong to the render thread. Samples still sounding
    // until then are spared by the clean-up below.
    safeAllSoundsOff();
    sampleCache->recalculateDiskReferences();
    sampleCache->deleteUnusedSamples();
    // The list becomes the deleted patterns; the record is created when there
    // is none, so running plug-ins never keep showing patterns that are gone.
    ChangeNotices::forThisProcess().announcePatternsReplaced(deleted);
    return deleted;
}

}  // namespace tonvaro
