/*
 * Turns a list of frames into one sheet image plus the pixel rectangle of each frame. All frames
 * are rendered first, then their sizes are packed, the pictures copied to their places, and last
 * the edges extended by writing pixels directly. Frames, pictures, sizes and positions share one
 * index, so their order must stay the same throughout. A failed rendering or composition yields no
 * sheet.
 */
#include "tools/sheetgen/SheetBuilder.h"

#include <cstdint>
#include <cstring>

#include "tools/sheetgen/FrameRenderer.h"
#include "tools/sheetgen/SheetPacker.h"

namespace tonvaro::sheetgen {

namespace {

// Repeats the outermost pixels of the rectangle one pixel outward on all
// sides, corners included; the packer's padding leaves room for it.
void extrudeEdges(cairo_surface_t* sheet, const PlacedFrame& frame) {
    // Treats each pixel as 32 bits, as in the ARGB32 sheet, and writes outside the frame without a
    // bounds check, so at least one free pixel is needed on each side.
    unsigned char* data = cairo_image_surface_get_data(sheet);
    int stride = cairo_image_surface_get_stride(sheet);
    auto row = [&](int y) { return reinterpret_cast<uint32_t*>(data + y * stride); };
    for (int y = frame.y; y < frame.y + frame.height; ++y) {
        uint32_t* line = row(y);
        line[frame.x - 1] = line[frame.x];
        line[frame.x + frame.width] = line[frame.x + frame.width - 1];
    }
    // The sides must be done first: these rows start at x - 1 and span width + 2 pixels, so they
    // carry the side pixels along and fill the corners.
    size_t bytes = size_t(frame.width + 2) * sizeof(uint32_t);
    std::memcpy(row(frame.y - 1) + frame.x - 1, row(frame.y) + frame.x - 1, bytes);
    std::memcpy(row(frame.y + frame.height) + frame.x - 1, row(frame.y + frame.height - 1) + frame.x - 1, bytes);
}

}  // namespace

std::optional<BuiltSheet> buildSheet(const FrameList& frames, int scale, std::string* error) {
    std::vector<SurfacePtr> pictures;
    std::vector<PackSize> sizes;
    for (const Frame& frame : frames) {
        SurfacePtr picture = renderFrame(frame, scale, error);
        if (!picture) return std::nullopt;
        sizes.push_back({frame.width * scale, frame.height * scale});
        pictures.push_back(std::move(picture));
    }
    PackResult packing = packShelves(sizes, kFramePadding);

    BuiltSheet sheet{SurfacePtr(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, packing.width, packing.height)), {}};
    cairo_t* cr = cairo_create(sheet.image.get());
    // Copies colour and alpha as they are instead of blending them with the sheet.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    for (size_t i = 0; i < frames.size(); ++i) {
        PackPosition at = packing.positions[i];
        cairo_set_source_surface(cr, pictures[i].get(), at.x, at.y);
        cairo_rectangle(cr, at.x, at.y, sizes[i].width, sizes[i].height);
        cairo_fill(cr);
        sheet.frames.push_back({frames[i].name, at.x, at.y, sizes[i].width, sizes[i].height});
    }
    // A cairo context keeps its first error, so one check after the loop covers the drawing calls.
    // It has to be read before the context is destroyed.
    cairo_status_t status = cairo_status(cr);
    cairo_destroy(cr);
    if (status != CAIRO_STATUS_SUCCESS) {
        if (error) *error = std::string("composing the sheet: ") + cairo_status_to_string(status);
        return std::nullopt;
    }
    // Cairo must finish its pending drawing before the pixels are changed directly, and must be
    // told afterwards that they changed.
    cairo_surface_flush(sheet.image.get());
    for (const PlacedFrame& frame : sheet.frames) extrudeEdges(sheet.image.get(), frame);
    cairo_surface_mark_dirty(sheet.image.get());
    return sheet;
}

}  // namespace tonvaro::sheetgen
