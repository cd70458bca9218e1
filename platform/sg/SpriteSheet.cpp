#include "platform/sg/SpriteSheet.h"

#include <array>
#include <utility>

#include "platform/plist/Reader.h"
#include "platform/plist/Value.h"
#include "platform/sg/SheetText.h"

namespace tonvaro::sg {

namespace {

constexpr std::array<std::pair<double, std::string_view>, 3> kDensities{{
    {1, "-hd"},
    {2, "-2x"},
    {4, "-ipadhd"},
}};

std::string textOf(const plist::Value& record, std::string_view key) {
    const plist::Value* value = record.find(key);
    const std::string* text = value ? value->string() : nullptr;
    return text ? *text : std::string();
}

bool flagOf(const plist::Value& record, std::string_view key) {
    const plist::Value* value = record.find(key);
    return value && value->boolean().value_or(false);
}

std::optional<SpriteFrame> frameFromRecord(const plist::Value& record, const std::shared_ptr<Texture>& texture) {
    if (!record.find("textureRect")) return std::nullopt;
    double s = texture->scale();
    SpriteFrame frame;
    frame.texture = texture;
    frame.pixelRect = rectFromSheetText(textOf(record, "textureRect"));
    frame.rotated = flagOf(record, "textureRotated");
    Point offset = pointFromSheetText(textOf(record, "spriteOffset"));
    frame.offset = {offset.x / s, offset.y / s};
    Size source = sizeFromSheetText(textOf(record, "spriteSourceSize"));
    frame.sourceSize = source.width > 0 && source.height > 0 ? Size{source.width / s, source.height / s}
                                                              : frame.trimmedSize();
    frame.regionSurface();
    return frame;
}

}  // namespace

std::optional<std::filesystem::path> SpriteSheet::pathFor(const std::filesystem::path& folder,
                                                          std::string_view baseName, double scaleFactor) {
    auto fileOf = [&](std::string_view suffix) {
        return folder / (std::string(baseName) + std::string(suffix) + ".plist");
    };
    for (auto it = kDensities.rbegin(); it != kDensities.rend(); ++it)
        if (it->first <= scaleFactor && std::filesystem::exists(fileOf(it->second))) return fileOf(it->second);
    for (const auto& [scale, suffix] : kDensities)
        if (scale > scaleFactor && std::filesystem::exists(fileOf(suffix))) return fileOf(suffix);
    return std::nullopt;
}

double SpriteSheet::scaleOfFile(const std::filesystem::path& plistPath) {
    std::string stem = plistPath.stem().string();
    for (const auto& [scale, suffix] : kDensities)
        if (stem.size() > suffix.size() && stem.ends_with(suffix)) return scale;
    return 1;
}

std::optional<SpriteSheet> SpriteSheet::load(const std::filesystem::path& plistPath, std::string* error) {
    std::optional<plist::Value> root = plist::readFile(plistPath, error);
    if (!root) return std::nullopt;
    const plist::Value* metadata = root->find("metadata");
    const plist::Value* frames = root->find("frames");
    std::string imageName = metadata ? textOf(*metadata, "textureFileName") : std::string();
    if (imageName.empty() || !frames || !frames->dictionary()) {
        if (error) *error = plistPath.string() + ": no frames or no texture file name";
        return std::nullopt;
    }
    double scale = scaleOfFile(plistPath);
    if (const plist::Value* declared = metadata->find("scale"); declared && declared->number() > 0)
        scale = *declared->number();
    std::filesystem::path imagePath = plistPath.parent_path() / std::filesystem::path(imageName).stem();
    imagePath += ".png";
    SpriteSheet sheet;
    sheet.path_ = plistPath;
    sheet.texture_ = Texture::fromPng(imagePath, scale);
    if (!sheet.texture_) {
        if (error) *error = imagePath.string() + ": cannot read the sheet image";
        return std::nullopt;
    }
    for (const auto& [name, record] : *frames->dictionary())
        if (auto frame = frameFromRecord(record, sheet.texture_)) sheet.frames_.emplace(name, std::move(*frame));
    return sheet;
}

const SpriteFrame* SpriteSheet::frame(std::string_view name) const {
    auto it = frames_.find(name);
    return it == frames_.end() ? nullptr : &it->second;
}

}  // namespace tonvaro::sg
