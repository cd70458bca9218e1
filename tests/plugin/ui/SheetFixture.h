#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/files/Resources.h"
#include "platform/sg/Color.h"
#include "platform/sg/Geometry.h"
#include "plugin/ui/DeviceScale.h"
#include "plugin/ui/TAVCache.h"

namespace tonvaro::test {

// A frame record of a fixture sheet, in pixels as the sheet writes them.
struct FixtureFrame {
    std::string name;
    std::string textureRect;  // "{{x,y},{w,h}}"
    std::string spriteOffset = "{0,0}";
    std::string spriteSourceSize = {};  // empty: the frame's own size
    bool rotated = false;
};

// A filled pixel rectangle of a fixture image (x, y from the top-left).
struct FixtureFill {
    sg::Rect pixels;
    sg::Color color;
};

// A throw-away resource folder for sheets written by a test. While it lives
// it is the bundle resource folder, the shared sheet cache starts and ends
// empty and the device scale factor is 1.
class SheetFolder {
public:
    SheetFolder();
    ~SheetFolder();
    SheetFolder(const SheetFolder&) = delete;
    SheetFolder& operator=(const SheetFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // Writes FILE.plist naming IMAGE.png and, unless empty, IMAGE.png of
    // the given pixel size with the fills.
    void writeSheet(const std::string& file, const std::string& image, const std::vector<FixtureFrame>& frames,
                    int width = 0, int height = 0, const std::vector<FixtureFill>& fills = {});
    void writeText(const std::string& file, const std::string& text);

private:
    std::filesystem::path path_;
};

// The generated "Tonvaro" sheet, read the way the panel reads it.
class GeneratedSheetTest : public ::testing::Test {
protected:
    void SetUp() override {
        files::setResourceFolderForTesting(TONVARO_BUILD_RESOURCE_DIR);
        setDeviceScaleFactor(4);
        TAVCache::sharedInstance().purgeTextures();
        TAVCache::sharedInstance().addTextureFromPlist("Tonvaro.plist");
    }
    void TearDown() override {
        TAVCache::sharedInstance().purgeTextures();
        setDeviceScaleFactor(1);
        files::resetResourceFolderForTesting();
    }
};

}  // namespace tonvaro::test
