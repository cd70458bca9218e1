#include "plugin/ui/TAVCache.h"

#include <gtest/gtest.h>

#include "SheetFixture.h"
#include "plugin/ui/DeviceScale.h"
#include "plugin/ui/TAVSprite.h"

namespace tonvaro {
namespace {

using test::FixtureFrame;
using test::SheetFolder;

TEST(TAVCacheStrings, ParseLeniently) {
    struct Case {
        const char* text;
        sg::Rect rect;
    };
    const Case cases[] = {
        {"{ {10 , 20} , {30,40} }", {10, 20, 30, 40}},
        {"2,4,50,50", {2, 4, 50, 50}},
        {"{{2, 4},{50,50}}", {2, 4, 50, 50}},
        {"{{1.5,-2e1},{+3,.5}}", {1.5, -20, 3, 0.5}},
        {"abc", {0, 0, 0, 0}},
        {"{{7,x9},{3}}", {7, 0, 3, 0}},
        {"{{1,2},{3,4},{5,6}}", {1, 2, 3, 4}},
        {"", {0, 0, 0, 0}},
        {"{{nan,inf},{1e999,--5}}", {0, 0, 0, 0}},
        {"{{0x10,12px},{-,4}}", {0, 12, 0, 4}},
    };
    for (const Case& c : cases) EXPECT_EQ(TAVCache::rectFromString(c.text), c.rect) << c.text;
    EXPECT_EQ(TAVCache::pointFromString("{ 3 , -4 }"), (sg::Point{3, -4}));
    EXPECT_EQ(TAVCache::pointFromString("{1,2,3}"), (sg::Point{1, 2}));
    EXPECT_EQ(TAVCache::pointFromString("{5}"), (sg::Point{5, 0}));
}

// Two small sheets: "Alpha" and "Beta" both hold "shared.png", at different
// places, so which sheet a frame came from shows in its size.
class TAVCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder.writeSheet("Alpha-hd", "Alpha-hd",
                          {{"shared.png", "{{0,0},{10,6}}", "{0,0}", "{10,6}"},
                           {"alpha.png", "{{10,0},{4,4}}", "{1,-1}", "{8,6}"}},
                          16, 16);
        folder.writeSheet("Beta-hd", "Beta-hd", {{"shared.png", "{{0,0},{12,12}}", "{0,0}", "{12,12}"}}, 16, 16);
        folder.writeSheet("Alpha-ipadhd", "Alpha-ipadhd", {{"shared.png", "{{0,0},{40,24}}", "{0,0}", "{40,24}"}},
                          64, 64);
    }
    SheetFolder folder;
    TAVCache& cache = TAVCache::sharedInstance();
};

TEST_F(TAVCacheTest, LoadingTheSameSheetAgainKeepsItsEntry) {
    cache.addTextureFromPlist("Alpha.plist");
    auto texture = cache.allTextures().at(0).texture;
    cache.addTextureFromPlist("Alpha");
    ASSERT_EQ(cache.allTextures().size(), 1u);
    EXPECT_EQ(cache.allTextures()[0].texture, texture);
    EXPECT_EQ(cache.allTextures()[0].filename, "Alpha");
    EXPECT_EQ(cache.allTextures()[0].plistpath, folder.path() / "Alpha-hd.plist");
}

TEST_F(TAVCacheTest, ScaleFactorChangeReplacesTheEntryWithTheDenserFile) {
    cache.addTextureFromPlist("Alpha.plist");
    cache.addTextureFromPlist("Beta.plist");
    setDeviceScaleFactor(2);
    cache.addTextureFromPlist("Alpha.plist");
    ASSERT_EQ(cache.allTextures().size(), 2u);
    EXPECT_EQ(cache.allTextures()[0].filename, "Beta");
    EXPECT_EQ(cache.allTextures()[1].plistpath, folder.path() / "Alpha-ipadhd.plist");
    // The denser file keeps the frame's size in points.
    auto sprite = TAVSprite::spriteWithImageNamed("shared.png");
    EXPECT_EQ(sprite->sprite().contentSize(), (sg::Size{12, 12}));  // Beta is first now
}

TEST_F(TAVCacheTest, FrameInTwoSheetsComesFromTheFirstLoaded) {
    cache.addTextureFromPlist("Alpha.plist");
    cache.addTextureFromPlist("Beta.plist");
    auto sprite = TAVSprite::spriteWithImageNamed("shared.png");
    EXPECT_EQ(sprite->sprite().contentSize(), (sg::Size{10, 6}));
    EXPECT_EQ(sprite->contentSize(), (sg::Size{10, 6}));
}

TEST_F(TAVCacheTest, FrameGivesSizesOffsetAndAUnitOfPointsAtDensityFour) {
    setDeviceScaleFactor(4);
    cache.addTextureFromPlist("Alpha.plist");
    auto sprite = TAVSprite::spriteWithImageNamed("shared.png");
    EXPECT_EQ(sprite->sprite().contentSize(), (sg::Size{10, 6}));
    EXPECT_EQ(sprite->sourceSize(), (sg::Size{10, 6}));

    setDeviceScaleFactor(1);
    cache.addTextureFromPlist("Alpha.plist");
    sprite->setSpriteFrame("alpha.png");
    EXPECT_EQ(sprite->sprite().contentSize(), (sg::Size{4, 4}));
    EXPECT_EQ(sprite->sourceSize(), (sg::Size{8, 6}));
    EXPECT_EQ(sprite->spriteOffset(), (sg::Point{1, -1}));
}

TEST_F(TAVCacheTest, UnknownNameKeepsThePictureAndNoNameClearsIt) {
    cache.addTextureFromPlist("Alpha.plist");
    auto sprite = TAVSprite::spriteWithImageNamed("alpha.png");
    sprite->setSpriteFrame("missing.png");
    EXPECT_TRUE(sprite->sprite().spriteFrame().has_value());
    EXPECT_EQ(sprite->sprite().contentSize(), (sg::Size{4, 4}));

    cache.setSpriteFrame(*sprite, std::nullopt);
    EXPECT_FALSE(sprite->sprite().spriteFrame().has_value());
    EXPECT_EQ(sprite->sprite().contentSize(), (sg::Size{}));

    auto fresh = TAVSprite::spriteWithImageNamed("missing.png");
    EXPECT_FALSE(fresh->sprite().spriteFrame().has_value());
    EXPECT_EQ(fresh->contentSize(), (sg::Size{}));
}

TEST_F(TAVCacheTest, PurgeForgetsEverySheet) {
    cache.addTextureFromPlist("Alpha.plist");
    cache.purgeTextures();
    EXPECT_TRUE(cache.allTextures().empty());
    EXPECT_FALSE(TAVSprite::spriteWithImageNamed("alpha.png")->sprite().spriteFrame().has_value());
}

// The sheet drawn at the panel's pixels, else a denser one, else the densest.
TEST_F(TAVCacheTest, PlistPathFollowsTheScaleFactor) {
    folder.writeSheet("Gamma-hd", "Gamma-hd", {{"g.png", "{{0,0},{4,4}}"}}, 8, 8);
    folder.writeSheet("Gamma-2x", "Gamma-2x", {{"g.png", "{{0,0},{8,8}}"}}, 16, 16);
    folder.writeSheet("Gamma-ipadhd", "Gamma-ipadhd", {{"g.png", "{{0,0},{16,16}}"}}, 32, 32);
    struct Case {
        float factor;
        const char* base;
        std::optional<const char*> file;
    };
    const Case cases[] = {
        {1, "Gamma", "Gamma-hd.plist"},   {2, "Gamma", "Gamma-2x.plist"},    {3, "Gamma", "Gamma-ipadhd.plist"},
        {4, "Gamma", "Gamma-ipadhd.plist"}, {8, "Gamma", "Gamma-ipadhd.plist"}, {2, "Alpha", "Alpha-ipadhd.plist"},
        {1, "Alpha", "Alpha-hd.plist"},   {4, "Beta", "Beta-hd.plist"},      {1, "Missing", std::nullopt},
    };
    for (const Case& c : cases) {
        setDeviceScaleFactor(c.factor);
        auto expected = c.file ? std::optional(folder.path() / *c.file) : std::nullopt;
        EXPECT_EQ(TAVCache::plistPathForBaseName(c.base), expected) << c.base << " at " << c.factor;
    }
}

TEST_F(TAVCacheTest, TheTwoPixelSheetKeepsFramesAtTheirSizeInPoints) {
    folder.writeSheet("Gamma-hd", "Gamma-hd", {{"g.png", "{{0,0},{4,4}}", "{0,0}", "{4,4}"}}, 8, 8);
    folder.writeSheet("Gamma-2x", "Gamma-2x", {{"g.png", "{{0,0},{8,8}}", "{0,0}", "{8,8}"}}, 16, 16);
    setDeviceScaleFactor(2);
    cache.addTextureFromPlist("Gamma.plist");
    ASSERT_EQ(cache.allTextures().size(), 1u);
    EXPECT_EQ(cache.allTextures()[0].plistpath, folder.path() / "Gamma-2x.plist");
    auto sprite = TAVSprite::spriteWithImageNamed("g.png");
    EXPECT_EQ(sprite->sprite().contentSize(), (sg::Size{4, 4}));
}

// Broken sheets are skipped; broken frame records leave the sprite as it was.
TEST_F(TAVCacheTest, MalformedSheetsAndFramesNeverLoadOrCrash) {
    folder.writeText("Garbage-hd.plist", "\x01\x02not a property list<<");
    folder.writeText("NoFrames-hd.plist",
                     "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>frames</key><string>x</string>"
                     "<key>metadata</key><dict><key>textureFileName</key><string>A.png</string></dict></dict></plist>");
    folder.writeSheet("NoImage-hd", "Nowhere", {{"noimage.png", "{{0,0},{4,4}}"}});
    folder.writeSheet("Escape-hd", "/etc/hostname", {{"escape.png", "{{0,0},{4,4}}"}});
    for (const char* name : {"Garbage", "NoFrames", "NoImage", "Missing", "Escape"}) cache.addTextureFromPlist(name);
    EXPECT_EQ(cache.allTextures().size(), 0u);

    folder.writeSheet("Broken-hd", "Broken-hd",
                      {{"outside.png", "{{100,100},{4,4}}"},
                       {"huge.png", "{{-5,-5},{1e12,1e12}}", "{0,0}", "{16,16}"},
                       {"empty.png", "abc"},
                       {"shortrect.png", "{{1,1}}"}},
                      16, 16);
    cache.addTextureFromPlist("Broken");
    ASSERT_EQ(cache.allTextures().size(), 1u);
    auto sprite = std::make_shared<TAVSprite>();
    for (const char* name : {"outside.png", "empty.png", "shortrect.png"}) {
        sprite->setSpriteFrame(name);
        EXPECT_FALSE(sprite->sprite().spriteFrame().has_value()) << name;
    }
    sprite->setSpriteFrame("huge.png");  // kept inside the image
    EXPECT_EQ(sprite->sprite().contentSize(), (sg::Size{16, 16}));
}

TEST_F(TAVCacheTest, AMissingFileDropsTheOldEntryOfItsName) {
    cache.addTextureFromPlist("Alpha");
    setDeviceScaleFactor(2);
    std::filesystem::remove(folder.path() / "Alpha-ipadhd.plist");
    std::filesystem::remove(folder.path() / "Alpha-hd.plist");
    cache.addTextureFromPlist("Alpha");
    EXPECT_TRUE(cache.allTextures().empty());
}

}  // namespace
}  // namespace tonvaro
