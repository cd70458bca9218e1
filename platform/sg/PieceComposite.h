#pragma once

#include <cstddef>
#include <functional>
#include <memory>

#include <cairo.h>

#include "platform/sg/Geometry.h"

namespace tonvaro::sg {

struct KeptPixels;

// A drawing's device shift split into whole pixels and the part of a pixel
// (in steps of 1/4096) that decides how its edges are smoothed.
struct PiecePlacement {
    long wholeX = 0, wholeY = 0;
    long partX = 0, partY = 0;
};

// A sprite's picture as it was last laid onto the device's pixels: scaled,
// turned, smoothed at its sub-pixel place and faded, ready to be laid down
// again with no resampling. Most of a panel stands still from frame to frame
// while the sprites under a moving meter or light are drawn again, each time
// scaling its picture anew; from this cache such a repaint is a plain copy.
//
// The cached pixels are what the drawing puts down unfaded over a
// transparent surface: the source already brought through its clip, laid
// over the target with the drawing's own fade and operator (over or add,
// for which a transparent pixel changes nothing). A light that only fades
// in and out is thus a plain copy on every frame. Where the pixel library
// blends a smoothed source and its fade in one step it rounds once where
// the cache rounds twice: such pixels may come out up to three levels
// apart, which no eye tells. Pictures drawn at ever new places (a sliced
// picture's pieces, a moving meter) are never cached and cost nothing more
// than before.
//
// Kept pixels are shared: any drawing of the same picture piece in the same
// way, up to a shift by whole device pixels, takes them. A panel built again
// for a new window shape thus lays its first frame down from what the panel
// before it kept, instead of resampling every picture at once. Main thread
// only.
class PieceComposite {
public:
    // What decides the pixels of one drawing besides the target: the
    // picture's, and the fade they are laid down with.
    struct Key {
        cairo_matrix_t userToDevice{};
        Rect from, into;
        double alpha = 1;
        cairo_surface_t* source = nullptr;
        bool samePicture(const Key& other) const;  // all but the fade
    };
    // Draws the picture into the context it is given, in the current user
    // space, with the given fade.
    using Draw = std::function<void(cairo_t*, double alpha)>;

    // Lays the drawing down on `target` (its clip as it stands, with
    // `op`): from the cache when it holds this picture, else by `draw`.
    void paint(cairo_t* target, const Key& key, cairo_operator_t op, const Draw& draw);
    // Forgets the cached pixels (the picture or its tint changed): the next
    // drawing is a first one.
    void clear();

    // Pixels kept by all caches together, and the most they may keep (0
    // keeps nothing: every drawing is drawn anew). Kept pixels no drawing
    // uses go first when the limit is reached.
    static std::size_t bytesKept();
    static void setMaxBytesKept(std::size_t bytes);
    static constexpr std::size_t kDefaultMaxBytesKept = std::size_t(96) << 20;
    // A picture's first drawing is kept at once; once it has changed, it is
    // kept again when it has been drawn so many times in a row the same
    // way: what changes every frame or two (step lights, a turning knob) is
    // never copied aside only to be thrown away.
    static constexpr int kDrawsBeforeKept = 2;
    // A drawing larger than this many device pixels is never kept.
    static constexpr long kMaxPixels = 1L << 20;

private:
    void keep(const Draw& draw);

    Key last_;
    PiecePlacement place_;  // of last_
    int timesSeen_ = 0;
    bool drawn_ = false;
    std::shared_ptr<const KeptPixels> pixels_;
};

}  // namespace tonvaro::sg
