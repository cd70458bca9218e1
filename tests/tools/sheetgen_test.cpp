/*
 * Reads the property list and PNG header of every required sheet at every scale, and checks the
 * frames against the catalogue, the image bounds, each other and the other scales. readSheet
 * collects what is wrong as text instead of failing, and the first test reports it. sheetFile
 * keeps each result, so the tests share one read per file. A record refused early never reaches
 * the frame map, so one bad record can fail several tests. The last test needs no files and checks
 * only the list of stroke codes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "platform/plist/Reader.h"
#include "tools/sheetgen/SheetCatalog.h"

// The sprite sheets the build generated into its resource folder, read the
// way the sheet loader reads them.
namespace tonvaro {
namespace {

using namespace sheetgen;

const std::filesystem::path kResources = TONVARO_BUILD_RESOURCE_DIR;

// The loader's number reading: braces dropped, pieces split at commas, each
// read leniently as a decimal number.
std::vector<double> numbersIn(const std::string& text) {
    // For example, "{{2,3},{50,60}}" becomes "2,3,50,60" and then the numbers 2, 3, 50 and 60.
    std::string stripped;
    for (char c : text) {
        if (c != '{' && c != '}') stripped += c;
    }
    std::vector<double> numbers;
    size_t start = 0;
    // The <= lets an empty last piece count too, so the result has one number more than the text
    // has commas; empty text gives a single 0.
    while (start <= stripped.size()) {
        size_t comma = stripped.find(',', start);
        if (comma == std::string::npos) comma = stripped.size();
        // A piece that doesn't start with a number reads as 0 and raises no error, so callers have
        // to check the count and the values.
        numbers.push_back(std::strtod(stripped.substr(start, comma - start).c_str(), nullptr));
        start = comma + 1;
    }
    return numbers;
}

// In pixels of the sheet image; x + width and y + height lie just past the last column and row.
struct PixelRect {
    int x, y, width, height;
};

// What one read of a sheet yielded. The frames can be incomplete whenever problems is not empty.
struct SheetFile {
    std::map<std::string, PixelRect> frames;
    int width = 0;   // of the PNG, from its header
    int height = 0;
    std::vector<std::string> problems;
};

// Width and height from a PNG's header chunk; nullopt when it is no PNG.
std::optional<std::pair<int, int>> pngSize(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    // Covers the 8 signature bytes, the first chunk's length (4), its type "IHDR" (4), and the
    // width and height (4 each), which therefore start at bytes 16 and 20.
    unsigned char header[24] = {};
    // A file shorter than 24 bytes fails here and counts as no PNG.
    if (!in.read(reinterpret_cast<char*>(header), sizeof header)) return std::nullopt;
    const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (!std::equal(signature, signature + 8, header) || std::string(header + 12, header + 16) != "IHDR") {
        return std::nullopt;
    }
    auto word = [&](int at) {
        // PNG stores numbers with the highest byte first: 00 00 04 00 is 1024. Each byte is
        // widened to unsigned before the shift, so a high top byte doesn't shift into the sign bit
        // of an int.
        return int(uint32_t(header[at]) << 24 | uint32_t(header[at + 1]) << 16 | uint32_t(header[at + 2]) << 8 |
                   uint32_t(header[at + 3]));
    };
    return std::pair{word(16), word(20)};
}

// Checks one frame record; a sound record is added to the sheet's frames.
void readFrameRecord(const std::string& name, const plist::Value& record, SheetFile& file) {
    const plist::Value* rect = record.find("textureRect");
    const plist::Value* source = record.find("spriteSourceSize");
    const plist::Value* offset = record.find("spriteOffset");
    const plist::Value* rotated = record.find("textureRotated");
    // Nothing can be measured without all four entries, so the frame is left out; the checks after
    // the rectangle only note a problem and still keep the frame.
    if (!rect || !rect->string() || !source || !source->string() || !offset || !offset->string() || !rotated) {
        file.problems.push_back(name + ": incomplete record");
        return;
    }
    std::vector<double> r = numbersIn(*rect->string());
    if (r.size() != 4 || r[2] <= 0 || r[3] <= 0) {
        file.problems.push_back(name + ": textureRect is no rectangle");
        return;
    }
    PixelRect placed{int(r[0]), int(r[1]), int(r[2]), int(r[3])};
    // A frame may touch the edge: x 974 with width 50 fits an image 1024 wide.
    if (placed.x < 0 || placed.y < 0 || placed.x + placed.width > file.width || placed.y + placed.height > file.height) {
        file.problems.push_back(name + ": lies outside the image");
    }
    // Untrimmed and unturned: the loader sizes sprites by the source size.
    if (numbersIn(*source->string()) != std::vector<double>{r[2], r[3]}) {
        file.problems.push_back(name + ": source size differs from the rectangle");
    }
    if (numbersIn(*offset->string()) != std::vector<double>{0, 0}) file.problems.push_back(name + ": offset");
    // Comparing with an optional that holds false also reports a value that is not a boolean at
    // all.
    if (rotated->boolean() != std::optional<bool>(false)) file.problems.push_back(name + ": rotated");
    file.frames[name] = placed;
}

SheetFile readSheet(const std::string& base) {
    SheetFile file;
    std::string error;
    std::optional<plist::Value> root = plist::readFile(kResources / (base + ".plist"), &error);
    // Each early return leaves the frame map empty, so the tests that look for names fail for this
    // sheet too.
    if (!root) {
        file.problems.push_back(error);
        return file;
    }
    const plist::Value* frames = root->find("frames");
    const plist::Value* metadata = root->find("metadata");
    const plist::Value* textureName = metadata ? metadata->find("textureFileName") : nullptr;
    if (!frames || !frames->dictionary() || !textureName || !textureName->string()) {
        file.problems.push_back("no frames or no texture file name");
        return file;
    }
    // A wrong name is noted, but the file it names is still the one measured.
    if (*textureName->string() != base + ".png") file.problems.push_back("texture " + *textureName->string());
    std::optional<std::pair<int, int>> size = pngSize(kResources / *textureName->string());
    if (!size) {
        file.problems.push_back("the texture is no readable PNG");
        return file;
    }
    // Must be set before the records are read: readFrameRecord checks bounds against it, and with
    // the initial 0 by 0 every frame would lie outside.
    std::tie(file.width, file.height) = *size;
    for (const auto& [name, record] : *frames->dictionary()) readFrameRecord(name, record, file);
    return file;
}

// Each sheet file is read once and shared by the tests.
const SheetFile& sheetFile(std::string_view sheet, const ScaleVariant& variant) {
    // A std::map doesn't move its elements when others are added, so references returned earlier
    // stay valid as the cache grows.
    static std::map<std::string, SheetFile> cache;
    std::string base = sheetFileBase(sheet, variant);
    auto found = cache.find(base);
    if (found == cache.end()) found = cache.emplace(base, readSheet(base)).first;
    return found->second;
}

// The strict comparisons let frames share an edge: one at x 0 with width 50 and one at x 50 do not
// overlap.
bool overlap(const PixelRect& a, const PixelRect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

TEST(SpriteSheets, EverySheetLoadsWithSoundRecords) {
    for (const SheetFrameNames& required : requiredSheets()) {
        for (const ScaleVariant& variant : kScaleVariants) {
            const SheetFile& file = sheetFile(required.sheet, variant);
            std::string problems;
            for (const std::string& problem : file.problems) problems += "\n  " + problem;
            EXPECT_TRUE(file.problems.empty()) << sheetFileBase(required.sheet, variant) << problems;
        }
    }
}

TEST(SpriteSheets, HoldExactlyTheCataloguedFrames) {
    for (const SheetFrameNames& required : requiredSheets()) {
        // A set drops repeated names, so a smaller size than the list's reveals a duplicate in the
        // catalogue.
        std::set<std::string> expected(required.frames.begin(), required.frames.end());
        EXPECT_EQ(expected.size(), required.frames.size()) << required.sheet << " lists a name twice";
        for (const ScaleVariant& variant : kScaleVariants) {
            std::set<std::string> written;
            for (const auto& [name, rect] : sheetFile(required.sheet, variant).frames) written.insert(name);
            // Equality catches both missing frames and extra ones.
            EXPECT_EQ(written, expected) << sheetFileBase(required.sheet, variant);
        }
    }
}

TEST(SpriteSheets, FramesDoNotOverlap) {
    for (const SheetFrameNames& required : requiredSheets()) {
        for (const ScaleVariant& variant : kScaleVariants) {
            const auto& frames = sheetFile(required.sheet, variant).frames;
            for (auto a = frames.begin(); a != frames.end(); ++a) {
                // Starting after a visits each pair once and never compares a frame with itself.
                for (auto b = std::next(a); b != frames.end(); ++b) {
                    EXPECT_FALSE(overlap(a->second, b->second))
                        << sheetFileBase(required.sheet, variant) << ": " << a->first << " and " << b->first;
                }
            }
        }
    }
}

// The loader divides pixel values by the device scale, so a frame must have
// the same size in points in every variant.
TEST(SpriteSheets, FrameSizesInPointsAgreeAcrossScales) {
    // The first variant serves as the reference, and its pixel sizes equal points only at scale 1.
    // A frame 50 wide there must be 100 wide at scale 2.
    ASSERT_EQ(kScaleVariants[0].scale, 1);
    for (const SheetFrameNames& required : requiredSheets()) {
        const auto& points = sheetFile(required.sheet, kScaleVariants[0]).frames;
        for (const ScaleVariant& variant : kScaleVariants) {
            for (const auto& [name, rect] : sheetFile(required.sheet, variant).frames) {
                auto single = points.find(name);
                ASSERT_NE(single, points.end()) << name;
                EXPECT_EQ(rect.width, single->second.width * variant.scale) << name << " at " << variant.scale << "x";
                EXPECT_EQ(rect.height, single->second.height * variant.scale) << name << " at " << variant.scale << "x";
            }
        }
    }
}

TEST(SpriteSheets, SolidBlockSquareIsFiftyPoints) {
    for (const ScaleVariant& variant : kScaleVariants) {
        const auto& frames = sheetFile(kTonvaroSheet, variant).frames;
        auto square = frames.find("square.png");
        ASSERT_NE(square, frames.end());
        EXPECT_EQ(square->second.width, 50 * variant.scale);
        EXPECT_EQ(square->second.height, 50 * variant.scale);
    }
}

// Knob layers turn and mirror about their centres, so the layers stacked on
// the knob's axis share one square size, as do all ring frames.
TEST(SpriteSheets, KnobLayersAndRingFramesAreSquareAndAlike) {
    const auto& knob = sheetFile(kTonvaroSheet, kScaleVariants[0]).frames;
    const auto& ring = sheetFile(kCircularSheet, kScaleVariants[0]).frames;
    // Fatal, because at() below would throw for a missing name.
    ASSERT_TRUE(knob.count("knob0.png") && ring.count("V0.png"));
    const PixelRect& plate = knob.at("knob0.png");
    EXPECT_EQ(plate.width, plate.height);
    for (const char* layer : {"knob1.png", "knob2.png", "knob2A.png", "knob0-2.png", "knob1-2.png", "knob2-2.png",
                              "knob2A-2.png", "knobshadow.png"}) {
        ASSERT_TRUE(knob.count(layer)) << layer;
        EXPECT_EQ(knob.at(layer).width, plate.width) << layer;
        EXPECT_EQ(knob.at(layer).height, plate.height) << layer;
    }
    const PixelRect& first = ring.at("V0.png");
    EXPECT_EQ(first.width, first.height);
    // Goes through the whole sheet, so any frame added to it must have this size as well.
    for (const auto& [name, rect] : ring) {
        EXPECT_EQ(rect.width, first.width) << name;
        EXPECT_EQ(rect.height, first.height) << name;
    }
}

TEST(SheetCatalog, StrokePicturesCoverEveryShownStrokeCode) {
    // Each start adds three codes, so 1, 5 and 9 give 1 to 3, 5 to 7 and 9 to 11. With the two
    // negative ones that makes 29, and their order must match too.
    std::vector<int> expected{-2, -1};
    for (int first : {1, 5, 9, 21, 25, 37, 41, 53, 57}) {
        for (int code = first; code < first + 3; ++code) expected.push_back(code);
    }
    EXPECT_EQ(strokeCodes(), expected);
}

}  // namespace
}  // namespace tonvaro
