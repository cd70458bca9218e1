#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/SharedContent.h"
#include "engine/core/waitForRenderCycle.h"
#include "engine/store/ChangeNotices.h"
#include "engine/store/TAVFile.h"
#include "engine/store/TAVPresetManager.h"
#include "platform/files/Resources.h"
#include "plugin/TonvaroAudioUnit.h"
#include "platform/files/ScratchDataRoot.h"
#include "tests/support/TestHost.h"

namespace tonvaro::test {

// A fresh data root and pattern store, and a unit of the chosen build loaded
// by a test host.
class UnitTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process's own content (its pattern store with the factory
        // banks) is loaded once per process: loaded here into the store that
        // stands in for it, it would be gone for the tests after this one.
        files::setResourceFolderForTesting(TONVARO_BUILD_RESOURCE_DIR);
        loadProcessWideContent();
        files::resetResourceFolderForTesting();
        previousStore_ = QBPatterns;
        store_ = std::make_unique<TAVPresetManager>();
        QBPatterns = store_.get();
        ChangeNotices::setThisExecutable(Executable::MultiOutputPlugin);
        TAVFile::purgeOptions();
        QBDSP::loadUserPatterns();
    }
    void TearDown() override {
        hosts_.clear();
        units_.clear();
        TAVFile::purgeOptions();
        QBPatterns = previousStore_;
    }

    TonvaroAudioUnit& makeUnit(bool multiOutput = true) {
        units_.push_back(std::make_unique<TonvaroAudioUnit>(multiOutput));
        return *units_.back();
    }
    TestHost& hostFor(TonvaroAudioUnit& unit) {
        hosts_.push_back(std::make_unique<TestHost>(unit));
        return *hosts_.back();
    }
    static QBDSP& engineOf(TonvaroAudioUnit& unit) { return *unit.qbdsp(); }

    // Addresses waiting in the refresh ring, taken out.
    static std::vector<int32_t> drainRing(QBDSP& e) {
        std::vector<int32_t> addresses;
        for (int32_t a = 0; e.refreshUIParameter.read(a);) addresses.push_back(a);
        return addresses;
    }

    files::ScratchDataRoot root;

private:
    TAVPresetManager* previousStore_ = nullptr;
    std::unique_ptr<TAVPresetManager> store_;
    std::vector<std::unique_ptr<TonvaroAudioUnit>> units_;
    std::vector<std::unique_ptr<TestHost>> hosts_;
};

}  // namespace tonvaro::test
