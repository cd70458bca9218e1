#include "SheetFixture.h"

#include <atomic>
#include <fstream>

#include <cairo.h>
#include <unistd.h>

#include "platform/files/Resources.h"
#include "platform/plist/Writer.h"
#include "platform/sg/Image.h"
#include "plugin/ui/DeviceScale.h"
#include "plugin/ui/TAVCache.h"

namespace tonvaro::test {

namespace {
std::atomic<int> folderCount{0};
}

SheetFolder::SheetFolder()
    : path_(std::filesystem::temp_directory_path() /
            ("tonvaro-sheets-" + std::to_string(getpid()) + "-" + std::to_string(folderCount++))) {
    std::filesystem::create_directories(path_);
    files::setResourceFolderForTesting(path_);
    setDeviceScaleFactor(1);
    TAVCache::sharedInstance().purgeTextures();
}

SheetFolder::~SheetFolder() {
    TAVCache::sharedInstance().purgeTextures();
    setDeviceScaleFactor(1);
    files::resetResourceFolderForTesting();
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

void SheetFolder::writeSheet(const std::string& file, const std::string& image,
                             const std::vector<FixtureFrame>& frames, int width, int height,
                             const std::vector<FixtureFill>& fills) {
    plist::Dictionary records;
    for (const FixtureFrame& f : frames) {
        plist::Dictionary record{{"textureRect", f.textureRect},
                                 {"spriteOffset", f.spriteOffset},
                                 {"textureRotated", f.rotated}};
        if (!f.spriteSourceSize.empty()) record["spriteSourceSize"] = f.spriteSourceSize;
        records[f.name] = plist::Value(std::move(record));
    }
    plist::Dictionary metadata{{"textureFileName", image + ".png"}};
    plist::Value root(plist::Dictionary{{"frames", plist::Value(std::move(records))},
                                        {"metadata", plist::Value(std::move(metadata))}});
    plist::writeFileAtomic(path_ / (file + ".plist"), root);
    if (width <= 0 || height <= 0) return;
    sg::Image picture(width, height);
    cairo_t* cr = cairo_create(picture.surface());
    for (const FixtureFill& fill : fills) {
        cairo_set_source_rgba(cr, fill.color.r, fill.color.g, fill.color.b, fill.color.a);
        cairo_rectangle(cr, fill.pixels.minX(), fill.pixels.minY(), fill.pixels.size.width, fill.pixels.size.height);
        cairo_fill(cr);
    }
    cairo_destroy(cr);
    picture.writePng(path_ / (image + ".png"));
}

void SheetFolder::writeText(const std::string& file, const std::string& text) {
    std::ofstream(path_ / file) << text;
}

}  // namespace tonvaro::test
