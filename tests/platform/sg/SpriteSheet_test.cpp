#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "SgTestSupport.h"
#include "platform/plist/Writer.h"
#include "platform/sg/SheetText.h"
#include "platform/sg/SpriteSheetCache.h"

namespace tonvaro::sg {
namespace {

TEST(SheetText, ReadsRectanglesAndPointsLeniently) {
    struct Case {
        const char* text;
        Rect rect;
    };
    const Case cases[] = {
        {"{{2, 4},{50,50}}", {2, 4, 50, 50}},
        {"2,4,50,50", {2, 4, 50, 50}},
        {"{ {10 , 20} , {30,40} }", {10, 20, 30, 40}},
        {"{{abc,1.5},{3e1,-2}}", {0, 1.5, 30, -2}},
        {"{{7,8}}", {7, 8, 0, 0}},
        {"{{1,2},{3,4},{5,6}}", {1, 2, 3, 4}},
    };
    for (const Case& k : cases) EXPECT_EQ(rectFromSheetText(k.text), k.rect) << k.text;
    EXPECT_EQ(pointFromSheetText("{-3,4.25}"), (Point{-3, 4.25}));
    EXPECT_EQ(sizeFromSheetText("{40,20}"), (Size{40, 20}));
}

// Writes BASE-SUFFIX.plist and .png into a temporary folder: a 40-pixel
// quadrant picture drawn at `scale`, holding the frames listed.
class SheetFolder : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = std::filesystem::temp_directory_path() /
                  ("tonvaro-sg-sheets-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    void writeSheet(const std::string& base, const std::string& suffix, int scale,
                    const plist::Dictionary& frames) {
        auto texture = test::quadrantTexture(scale);
        std::string file = base + suffix;
        cairo_surface_write_to_png(texture->surface(), (folder_ / (file + ".png")).c_str());
        plist::Dictionary metadata{{"textureFileName", file + ".png"}};
        ASSERT_TRUE(plist::writeFileAtomic(folder_ / (file + ".plist"),
                                           plist::Dictionary{{"frames", frames}, {"metadata", metadata}}));
    }

    static plist::Value record(const std::string& rect, bool rotated = false, const std::string& offset = "{0,0}",
                               const std::string& source = "") {
        plist::Dictionary r{{"textureRect", rect}, {"spriteOffset", offset}, {"textureRotated", rotated}};
        if (!source.empty()) r["spriteSourceSize"] = source;
        return r;
    }

    std::filesystem::path folder_;
};

TEST_F(SheetFolder, PicksTheFileForTheScaleFactorAndReadsFramesInPoints) {
    writeSheet("Knobs", "-hd", 1, {{"a.png", record("{{0,0},{10,10}}")}});
    writeSheet("Knobs", "-2x", 2, {{"a.png", record("{{0,0},{20,20}}")}});
    writeSheet("Knobs", "-ipadhd", 4,
               {{"a.png", record("{{0,0},{40,40}}")},
                {"trimmed.png", record("{{40,0},{40,20}}", false, "{4,-8}", "{80,80}")},
                {"turned.png", record("{{0,40},{40,20}}", true)}});

    EXPECT_EQ(SpriteSheet::pathFor(folder_, "Knobs", 1)->filename(), "Knobs-hd.plist");
    EXPECT_EQ(SpriteSheet::pathFor(folder_, "Knobs", 3)->filename(), "Knobs-2x.plist");
    EXPECT_EQ(SpriteSheet::pathFor(folder_, "Knobs", 4)->filename(), "Knobs-ipadhd.plist");
    EXPECT_FALSE(SpriteSheet::pathFor(folder_, "Missing", 2));

    std::string error;
    auto sheet = SpriteSheet::load(folder_ / "Knobs-ipadhd.plist", &error);
    ASSERT_TRUE(sheet) << error;
    EXPECT_EQ(sheet->scale(), 4);
    EXPECT_EQ(sheet->frame("a.png")->sourceSize, (Size{10, 10}));
    const SpriteFrame* trimmed = sheet->frame("trimmed.png");
    EXPECT_EQ(trimmed->trimmedSize(), (Size{10, 5}));
    EXPECT_EQ(trimmed->sourceSize, (Size{20, 20}));
    EXPECT_EQ(trimmed->offset, (Point{1, -2}));
    const SpriteFrame* turned = sheet->frame("turned.png");
    EXPECT_TRUE(turned->rotated);
    EXPECT_EQ(turned->trimmedSize(), (Size{5, 10}));  // upright it is taller than wide
    EXPECT_EQ(sheet->frame("none.png"), nullptr);
}

TEST_F(SheetFolder, CacheTakesFirstLoadedFramesAndReloadsOnAScaleChange) {
    writeSheet("Tonvaro", "-hd", 1, {{"square.png", record("{{0,0},{10,10}}")}});
    writeSheet("Circular", "-hd", 1,
               {{"square.png", record("{{10,0},{10,10}}")}, {"V1.png", record("{{0,10},{10,10}}")}});
    writeSheet("Circular", "-2x", 2, {{"V1.png", record("{{0,20},{20,20}}")}});

    SpriteSheetCache cache(folder_, 1);
    EXPECT_TRUE(cache.addSheet("Tonvaro.plist"));
    EXPECT_TRUE(cache.addSheet("Circular.plist"));
    EXPECT_TRUE(cache.addSheet("Circular"));  // same file: no second entry
    EXPECT_EQ(cache.sheetCount(), 2u);
    EXPECT_EQ(cache.frame("square.png")->pixelRect.minX(), 0);  // from the first sheet
    EXPECT_EQ(cache.frame("V1.png")->texture->scale(), 1);

    cache.setScaleFactor(2);
    EXPECT_TRUE(cache.addSheet("Circular.plist"));
    EXPECT_EQ(cache.sheetCount(), 2u);
    EXPECT_EQ(cache.frame("V1.png")->texture->scale(), 2);
    EXPECT_FALSE(cache.frame("nothing.png"));

    std::string error;
    EXPECT_FALSE(cache.addSheet("Background.plist", &error));
    EXPECT_NE(error.find("Background"), std::string::npos);
    cache.purge();
    EXPECT_FALSE(cache.frame("square.png"));
}

TEST_F(SheetFolder, AnUnreadableSheetLoadsNothing) {
    std::filesystem::path broken = folder_ / "Broken-hd.plist";
    { std::ofstream(broken) << "not a property list"; }
    EXPECT_FALSE(SpriteSheet::load(broken));
    writeSheet("NoImage", "-hd", 1, {{"a.png", record("{{0,0},{10,10}}")}});
    std::filesystem::remove(folder_ / "NoImage-hd.png");
    std::string error;
    EXPECT_FALSE(SpriteSheet::load(folder_ / "NoImage-hd.plist", &error));
    EXPECT_NE(error.find("NoImage-hd.png"), std::string::npos);
}

}  // namespace
}  // namespace tonvaro::sg
