/*
 * Writes a built sheet as a PNG and a property list that describes where each frame lies in it.
 * Geometry goes into the list as brace-delimited text, built by two small helpers. The image is
 * encoded into memory first and only then handed to the atomic file writer, so an encoding error
 * leaves the target file untouched.
 */
#include "tools/sheetgen/SheetWriter.h"

#include <cstdint>
#include <vector>

#include "platform/plist/AtomicWrite.h"
#include "platform/plist/Writer.h"

namespace tonvaro::sheetgen {

namespace {

std::string sizeText(int width, int height) {
    return "{" + std::to_string(width) + "," + std::to_string(height) + "}";
}

// A frame at (2, 2) of 140 by 70 pixels becomes {{2,2},{140,70}}.
std::string rectText(const PlacedFrame& frame) {
    return "{{" + std::to_string(frame.x) + "," + std::to_string(frame.y) + "}," +
           sizeText(frame.width, frame.height) + "}";
}

// Cairo calls this repeatedly with successive pieces of the PNG, so it must append; `closure` is
// the byte vector passed by writePng.
cairo_status_t appendBytes(void* closure, const unsigned char* bytes, unsigned int length) {
    auto* out = static_cast<std::vector<uint8_t>*>(closure);
    out->insert(out->end(), bytes, bytes + length);
    return CAIRO_STATUS_SUCCESS;
}

bool writePng(cairo_surface_t* image, const std::filesystem::path& path, std::string* error) {
    std::vector<uint8_t> bytes;
    cairo_status_t status = cairo_surface_write_to_png_stream(image, appendBytes, &bytes);
    if (status != CAIRO_STATUS_SUCCESS) {
        if (error) *error = path.string() + ": " + cairo_status_to_string(status);
        return false;
    }
    return plist::writeBytesAtomic(path, bytes, error);
}

}  // namespace

plist::Value sheetPropertyList(const BuiltSheet& sheet, const std::string& textureFileName, int scale) {
    plist::Dictionary frames;
    for (const PlacedFrame& frame : sheet.frames) {
        // The name is the key, so names must be unique within a sheet. Source size and rectangle
        // size are the same because the frames are stored untrimmed.
        frames[frame.name] = plist::Dictionary{
            {"textureRect", rectText(frame)},
            {"spriteOffset", "{0,0}"},
            {"spriteSourceSize", sizeText(frame.width, frame.height)},
            {"textureRotated", false},
        };
    }
    plist::Dictionary metadata{
        {"textureFileName", textureFileName},
        {"size", sizeText(cairo_image_surface_get_width(sheet.image.get()),
                          cairo_image_surface_get_height(sheet.image.get()))},
        {"scale", scale},
    };
    return plist::Dictionary{{"frames", std::move(frames)}, {"metadata", std::move(metadata)}};
}

bool writeSheet(const BuiltSheet& sheet, const std::filesystem::path& folder, const std::string& fileBase, int scale,
                std::string* error) {
    // The list refers to the image by its bare file name, without the folder. The PNG is written
    // first, and if that fails the property list is not written.
    std::string pngName = fileBase + ".png";
    return writePng(sheet.image.get(), folder / pngName, error) &&
           plist::writeFileAtomic(folder / (fileBase + ".plist"), sheetPropertyList(sheet, pngName, scale), error);
}

}  // namespace tonvaro::sheetgen
