#include "plugin/ui/TAVCache.h"

#include <cctype>
#include <charconv>
#include <cmath>

#include "platform/files/Resources.h"
#include "platform/plist/Reader.h"
#include "platform/sg/SpriteSheet.h"
#include "plugin/ui/DeviceScale.h"
#include "plugin/ui/TAVSprite.h"

namespace tonvaro {

namespace {

// The decimal number a piece starts with after white space, or 0; numbers
// that are not finite read as 0 too, so no sheet text can poison geometry.
double leadingNumber(std::string_view piece) {
    while (!piece.empty() && std::isspace(static_cast<unsigned char>(piece.front()))) piece.remove_prefix(1);
    bool negative = false;
    if (!piece.empty() && (piece.front() == '+' || piece.front() == '-')) {
        negative = piece.front() == '-';
        piece.remove_prefix(1);
        if (!piece.empty() && (piece.front() == '+' || piece.front() == '-')) return 0;
    }
    double value = 0;
    auto [end, error] = std::from_chars(piece.data(), piece.data() + piece.size(), value, std::chars_format::general);
    if (error != std::errc() || !std::isfinite(value)) return 0;
    return negative ? -value : value;
}

std::vector<double> numbersFromString(std::string_view text, std::size_t count) {
    std::string bare;
    for (char c : text)
        if (c != '{' && c != '}') bare += c;
    std::vector<double> numbers;
    std::string_view rest = bare;
    while (numbers.size() < count) {
        std::size_t comma = rest.find(',');
        numbers.push_back(leadingNumber(rest.substr(0, comma)));
        if (comma == std::string_view::npos) break;
        rest.remove_prefix(comma + 1);
    }
    numbers.resize(count, 0.0);
    return numbers;
}

std::string_view textOf(const plist::Value& record, std::string_view key) {
    const plist::Value* value = record.find(key);
    const std::string* text = value ? value->string() : nullptr;
    return text ? std::string_view(*text) : std::string_view();
}

bool flagOf(const plist::Value& record, std::string_view key) {
    const plist::Value* value = record.find(key);
    return value && value->boolean().value_or(false);
}

// The sheet whose frames hold a name, first loaded first.
std::pair<TAVCache::Entry*, const plist::Value*> findFrame(std::vector<TAVCache::Entry>& entries,
                                                           std::string_view name) {
    for (TAVCache::Entry& entry : entries)
        if (const plist::Value* record = entry.frames.find(name)) return {&entry, record};
    return {nullptr, nullptr};
}

// A frame cut before: a name is cut only in the first sheet that holds it,
// and sheets loaded later come after it.
const TAVCache::CutFrame* findCut(const std::vector<TAVCache::Entry>& entries, std::string_view name) {
    for (const TAVCache::Entry& entry : entries)
        if (auto cut = entry.cutFrames.find(name); cut != entry.cutFrames.end()) return &cut->second;
    return nullptr;
}

// The frame's region of the texture, kept inside the image; none when the
// record has no rectangle or the rectangle misses the image.
std::optional<sg::SpriteFrame> cutFrame(const TAVCache::Entry& entry, const plist::Value& record) {
    const plist::Value* rectValue = record.find("textureRect");
    if (!entry.texture || !rectValue || !rectValue->string()) return std::nullopt;
    sg::Rect image{0, 0, double(entry.texture->pixelWidth()), double(entry.texture->pixelHeight())};
    sg::Rect region = TAVCache::rectFromString(*rectValue->string()).intersected(image);
    if (region.isEmpty()) return std::nullopt;
    double s = entry.texture->scale();
    sg::SpriteFrame frame;
    frame.texture = entry.texture;
    frame.pixelRect = region;
    frame.sourceSize = {region.size.width / s, region.size.height / s};
    return frame;
}

}  // namespace

TAVCache& TAVCache::sharedInstance() {
    static TAVCache cache;
    return cache;
}

sg::Rect TAVCache::rectFromString(std::string_view text) {
    auto n = numbersFromString(text, 4);
    return {n[0], n[1], n[2], n[3]};
}

sg::Point TAVCache::pointFromString(std::string_view text) {
    auto n = numbersFromString(text, 2);
    return {n[0], n[1]};
}

// The sheet drawn at the pixels the panel is shown at costs least to draw:
// the least dense file not below the scale factor, else the densest there is.
std::optional<std::filesystem::path> TAVCache::plistPathForBaseName(std::string_view baseName) {
    const float factor = deviceScaleFactor();
    std::optional<std::filesystem::path> densest;
    for (const char* suffix : {"-hd", "-2x", "-ipadhd"}) {
        auto path = files::resourcePath(std::string(baseName) + suffix, "plist");
        if (!path) continue;
        if (sg::SpriteSheet::scaleOfFile(*path) >= factor) return path;
        densest = path;
    }
    return densest;
}

void TAVCache::addTextureFromPlist(std::string_view fileName) {
    std::string base(fileName.substr(0, fileName.find('.')));
    std::optional<std::filesystem::path> path = plistPathForBaseName(base);
    for (auto it = allTextures_.begin(); it != allTextures_.end(); ++it) {
        if (it->filename != base) continue;
        if (path && it->plistpath == *path) return;
        allTextures_.erase(it);
        break;
    }
    if (!path) return;
    std::optional<plist::Value> root = plist::readFile(*path);
    const plist::Value* frames = root ? root->find("frames") : nullptr;
    const plist::Value* metadata = root ? root->find("metadata") : nullptr;
    if (!frames || !frames->dictionary() || !metadata) return;
    std::filesystem::path imageName(textOf(*metadata, "textureFileName"));
    auto imagePath = files::resourcePath(imageName.stem().string(), "png");
    if (imageName.stem().empty() || !imagePath) return;
    // Frame values are pixels of the file read, so points follow its own
    // density: at a scale factor between the densities of the sheet files
    // the frames keep their size in points.
    auto texture = sg::Texture::fromPng(*imagePath, sg::SpriteSheet::scaleOfFile(*path));
    if (!texture) return;
    allTextures_.push_back({std::move(texture), *frames, std::move(base), *path, {}});
}

void TAVCache::setSpriteFrame(TAVSprite& sprite, std::optional<std::string_view> frameName) {
    if (!frameName) {
        sprite.sprite_->setSpriteFrame(std::nullopt);
        sprite.sprite_->setContentSize({});
        return;
    }
    const CutFrame* cut = findCut(allTextures_, *frameName);
    if (!cut) cut = cutOut(*frameName);
    if (!cut) return;
    const sg::SpriteFrame& frame = cut->frame;
    double s = frame.texture->scale();
    sprite.sprite_->setSpriteFrame(frame);
    sprite.sprite_->setContentSize(frame.sourceSize);
    sprite.setSpriteOffset({cut->offset.x / s, cut->offset.y / s});
    sprite.setSourceSize({cut->sourceSize.x / s, cut->sourceSize.y / s});
    if (sprite.mode() == TAVSprite::kModeNatural)
        sprite.setContentSize({cut->sourceSize.x / s, cut->sourceSize.y / s});
    sprite.setTextureRotated(cut->rotated);
}

// Cuts the named frame out of the first sheet that holds it, once: the
// region and the record's placement are shared by every sprite showing the
// frame, in this panel and in the next one built.
const TAVCache::CutFrame* TAVCache::cutOut(std::string_view frameName) {
    auto [entry, record] = findFrame(allTextures_, frameName);
    if (!entry) return nullptr;
    std::optional<sg::SpriteFrame> frame = cutFrame(*entry, *record);
    if (!frame) return nullptr;
    CutFrame cut{std::move(*frame), pointFromString(textOf(*record, "spriteOffset")),
                 pointFromString(textOf(*record, "spriteSourceSize")), flagOf(*record, "textureRotated")};
    auto kept = entry->cutFrames.emplace(std::string(frameName), std::move(cut)).first;
    kept->second.frame.regionSurface();
    return &kept->second;
}

}  // namespace tonvaro
