#pragma once

#include <cstddef>
#include <functional>
#include <memory>

#include <cairo.h>

#include "platform/sg/Geometry.h"

namespace tonvaro::sg {

// A sprite's picture as it was last laid onto the device's pixels: scaled,
// turned, smoothed at its sub-pixel place and faded, ready to be laid down
// again with no resampling. Most of a panel stands still from frame to frame
// while the sprites under a moving meter or light are drawn again, each time
// scaling its picture anew; from this cache such a repaint is a plain copy.
//
// The cached pixels are what the drawing puts down over a transparent
// surface: the source already brought through its clip and fade, laid over
// the target with the drawing's own operator (over or add, for which a
// transparent pixel changes nothing). Where the pixel library blends a
// smoothed source and its fade in one step it rounds once where the cache
// rounds twice: such pixels may come out up to three levels apart, which
// no eye tells. Pictures drawn at ever new places (a sliced picture's
// pieces, a moving meter) are never cached and cost nothing more than
// before. Main thread only.
class PieceComposite {
public:
    // What decides the pixels of one drawing besides the target.
    struct Key {
        cairo_matrix_t userToDevice{};
        Rect from, into;
        double alpha = 1;
        const void* source = nullptr;
        bool operator==(const Key& other) const;
    };

    // Lays the drawing down on `target` (its clip as it stands, with
    // `op`): from the cache when it holds this key, else by `draw`, which
    // draws into the context it is given in the current user space.
    void paint(cairo_t* target, const Key& key, cairo_operator_t op, const std::function<void(cairo_t*)>& draw);
    // Forgets the cached pixels (the picture or its tint changed).
    void clear();

    // Pixels kept by all caches together, and the most they may keep (0
    // keeps nothing: every drawing is drawn anew).
    static std::size_t bytesKept();
    static void setMaxBytesKept(std::size_t bytes);
    static constexpr std::size_t kDefaultMaxBytesKept = std::size_t(96) << 20;
    // A drawing is kept once it has been drawn so many times in a row the
    // same way: what changes every frame or two (step lights, a turning
    // knob) is never copied aside only to be thrown away.
    static constexpr int kDrawsBeforeKept = 2;
    // A drawing larger than this many device pixels is never kept.
    static constexpr long kMaxPixels = 1L << 20;

private:
    bool build(const std::function<void(cairo_t*)>& draw);

    Key last_;
    int timesSeen_ = 0;
    std::shared_ptr<cairo_surface_t> pixels_;
    int x_ = 0, y_ = 0;
};

}  // namespace tonvaro::sg
