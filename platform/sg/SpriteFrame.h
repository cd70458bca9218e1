#pragma once

#include <memory>

#include <cairo.h>

#include "platform/sg/Geometry.h"
#include "platform/sg/Texture.h"

namespace tonvaro::sg {

// A picture cut out of a texture: a sprite-sheet frame, or a whole texture.
struct SpriteFrame {
    std::shared_ptr<Texture> texture;
    // The region in texture pixels, y downward from the top edge, as it lies
    // in the texture.
    Rect pixelRect;
    // The region lies turned a quarter turn clockwise; drawing turns it back
    // by +90 degrees (counter-clockwise, y up).
    bool rotated = false;
    // Offset of the trimmed picture's centre from the untrimmed centre, in points.
    Point offset;
    // Size of the untrimmed picture, in points.
    Size sourceSize;

    // The whole texture as one frame.
    static SpriteFrame whole(std::shared_ptr<Texture> texture) {
        SpriteFrame frame;
        frame.sourceSize = texture->sizeInPoints();
        frame.pixelRect = {0, 0, double(texture->pixelWidth()), double(texture->pixelHeight())};
        frame.texture = std::move(texture);
        return frame;
    }

    // The region as an image surface of its own, cut once and shared by the
    // copies of this frame made afterwards (drawing reads no neighbour pixels).
    cairo_surface_t* regionSurface() const;

    // The trimmed picture's size in points, turned upright.
    Size trimmedSize() const {
        double s = texture ? texture->scale() : 1;
        return rotated ? Size{pixelRect.size.height / s, pixelRect.size.width / s}
                       : Size{pixelRect.size.width / s, pixelRect.size.height / s};
    }

private:
    mutable std::shared_ptr<cairo_surface_t> region_;
};

}  // namespace tonvaro::sg
