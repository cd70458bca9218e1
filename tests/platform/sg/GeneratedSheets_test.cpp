/*
 * Loads the generated sprite sheets from the build's resource directory and checks them against
 * the frame lists of the sheet catalogue, then renders one frame to check its size and colour. For
 * each sheet the path is looked up by name and scale, the sheet is loaded from it, and frames are
 * fetched by name.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/sg/Scene.h"
#include "platform/sg/SceneRenderer.h"
#include "platform/sg/Sprite.h"
#include "platform/sg/SpriteSheet.h"
#include "tools/sheetgen/SheetCatalog.h"

namespace tonvaro::sg {
namespace {

// The sheets the build generated, loaded the way the panel loads them.
TEST(GeneratedSheets, LoadAtEveryScaleAndResolveEveryFrame) {
    const std::filesystem::path resources = TONVARO_BUILD_RESOURCE_DIR;
    struct Sheet {
        std::string_view name;
        std::vector<std::string> frames;
    };
    const Sheet sheets[] = {
        {sheetgen::kTonvaroSheet, sheetgen::tonvaroSheetFrames()},
        {sheetgen::kCircularSheet, sheetgen::circularSheetFrames()},
        {sheetgen::kBackgroundSheet, sheetgen::backgroundSheetFrames()},
    };
    for (double scale : {1.0, 4.0}) {
        for (const Sheet& sheet : sheets) {
            SCOPED_TRACE(std::string(sheet.name) + " at " + std::to_string(scale));
            auto path = SpriteSheet::pathFor(resources, sheet.name, scale);
            // A missing or unreadable sheet ends the whole test here, since nothing after it could
            // be checked.
            ASSERT_TRUE(path);
            std::string error;
            auto loaded = SpriteSheet::load(*path, &error);
            ASSERT_TRUE(loaded) << error;
            EXPECT_EQ(loaded->scale(), scale);
            // Each missing frame is reported by name and the loop goes on, so one run lists them
            // all.
            for (const std::string& frame : sheet.frames) EXPECT_NE(loaded->frame(frame), nullptr) << frame;
        }
    }
}

TEST(GeneratedSheets, SquareIsFiftyPointsOfOpaqueWhite) {
    auto path = SpriteSheet::pathFor(TONVARO_BUILD_RESOURCE_DIR, sheetgen::kTonvaroSheet, 4.0);
    ASSERT_TRUE(path);
    auto sheet = SpriteSheet::load(*path);
    ASSERT_TRUE(sheet);
    const SpriteFrame* square = sheet->frame("square.png");
    ASSERT_NE(square, nullptr);

    // At 4 pixels per point the 60-point scene is 240 pixels wide. The sprite, centred at 30,
    // spans points 5 to 55, which is pixels 20 to 220. The probes at 22 and 217 lie just inside
    // its corners, so a frame that is too small or has soft edges would fail.
    auto scene = std::make_shared<Scene>(Size{60, 60}, 4.0);
    auto sprite = std::make_shared<Sprite>(*square);
    sprite->setPosition({30, 30});
    scene->addChild(sprite);
    EXPECT_EQ(sprite->contentSize(), (Size{50, 50}));
    SceneRenderer renderer(scene);
    renderer.render();
    const Image& image = renderer.image();
    for (auto [x, y] : {std::pair{120, 120}, std::pair{22, 22}, std::pair{217, 217}}) {
        EXPECT_EQ(image.pixel(x, y), (Pixel{255, 255, 255, 255})) << x << "," << y;
    }
}

}  // namespace
}  // namespace tonvaro::sg
