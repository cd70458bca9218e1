#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/store/ChangeNotices.h"
#include "engine/store/TAVFile.h"
#include "engine/store/TAVPresetManager.h"
#include "platform/files/Resources.h"
#include "platform/plist/Plist.h"
#include "platform/files/ScratchDataRoot.h"

namespace tonvaro::test {

// A fresh data root, a fresh process store in QBPatterns, a bundle folder
// holding only what a test puts there, and this process as the multi-output
// plug-in. Everything is put back afterwards.
class PatternStoreFixture : public ::testing::Test {
protected:
    void SetUp() override {
        previousStore_ = QBPatterns;
        QBPatterns = store.get();
        std::filesystem::create_directories(bundle());
        files::setResourceFolderForTesting(bundle());
        ChangeNotices::setThisExecutable(Executable::MultiOutputPlugin);
        TAVFile::purgeOptions();
    }
    void TearDown() override {
        TAVFile::purgeOptions();
        files::resetResourceFolderForTesting();
        QBPatterns = previousStore_;
    }

    std::filesystem::path bundle() const { return data.path() / "bundle"; }
    std::filesystem::path productFolder() const { return data.path() / "group" / "Tonvaro"; }
    std::filesystem::path patternFile(const char* name) const { return productFolder() / name; }

    // The bundle's initial pattern: 17 entries, "_INIT" and "XNAM" among them.
    static plist::Dictionary initialPattern() {
        plist::Dictionary init{{"_INIT", true}, {"XNAM", "Init"}};
        for (int part = 0; part < 15; ++part) init[std::string(1, "0123456789ABCDEF"[part]) + "LVL"] = 0.5;
        return init;
    }
    void installInitialPattern() { writeBundle("Init", plist::Value(initialPattern())); }
    void writeBundle(const std::string& name, const plist::Value& value) {
        ASSERT_TRUE(plist::writeFileAtomic(bundle() / (name + ".plist"), value));
    }

    // Another program's write, straight to the shared folder.
    void writeShared(const std::string& name, const plist::Value& value) {
        std::filesystem::create_directories(productFolder());
        ASSERT_TRUE(plist::writeFileAtomic(productFolder() / name, value));
    }
    void writeSharedText(const std::string& name, const std::string& text) {
        std::filesystem::create_directories(productFolder());
        std::ofstream(productFolder() / name, std::ios::binary) << text;
    }
    std::string sharedText(const std::string& name) const {
        std::ifstream in(productFolder() / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    plist::Value optionsOnDisk() const {
        return plist::readFile(productFolder() / "Options.plist").value_or(plist::Value{});
    }

    files::ScratchDataRoot data;
    std::unique_ptr<TAVPresetManager> store = std::make_unique<TAVPresetManager>();

private:
    TAVPresetManager* previousStore_ = nullptr;
};

}  // namespace tonvaro::test
