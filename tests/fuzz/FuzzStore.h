#pragma once

#include "platform/plist/Plist.h"
#include "engine/core/QBDSP.h"
#include "engine/store/ChangeNotices.h"
#include "engine/store/PatternFiles.h"
#include "engine/store/TAVFile.h"
#include "engine/store/TAVPresetManager.h"
#include "platform/files/ScratchDataRoot.h"

namespace tonvaro::fuzz {

// A scratch data root and a pattern store read from it (with the factory
// banks), in place for the life of the fuzzing process.
struct FuzzStore {
    explicit FuzzStore(Executable executable = Executable::MultiOutputPlugin) {
        ChangeNotices::setThisExecutable(executable);
        TAVFile::purgeOptions();
        QBPatterns = &store;
        QBDSP::loadUserPatterns();
        for (int32_t bank = 1; bank <= 4; ++bank)
            if (auto patterns = PatternFiles::factoryBank(bank)) store.importBank(bank, *patterns);
    }

    files::ScratchDataRoot root;
    TAVPresetManager store;
};

}  // namespace tonvaro::fuzz
