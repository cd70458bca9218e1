#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>

#include <pango/pango.h>

#include "platform/sg/Geometry.h"

namespace tonvaro::sg {

// A text laid out in one font, size and alignment, with its measures. Laying
// out is the costliest part of building a panel, and panels show the same
// captions many times over (sixteen mixer strips, a panel built again for a
// new window shape), so labels share one layout per text through the cache.
struct TextLayout {
    enum class Alignment { Left, Center, Right };

    TextLayout(std::string_view fontName, double fontSize, std::string_view text, Alignment alignment);
    ~TextLayout();
    TextLayout(const TextLayout&) = delete;
    TextLayout& operator=(const TextLayout&) = delete;

    PangoLayout* layout;
    // Widest line by the height of all lines, in points.
    Size textSize;
    // From the box's top to the first line's baseline.
    double baseline = 0;
    // Ink extents, y down from the box's top-left.
    Rect inkFromTop;
};

// The layouts in use, and a bounded number of unused ones kept for the next
// label that asks. Main thread only, like the text context.
class TextLayoutCache {
public:
    static TextLayoutCache& shared();

    std::shared_ptr<const TextLayout> layout(std::string_view fontName, double fontSize, std::string_view text,
                                             TextLayout::Alignment alignment);

    // Unused layouts beyond this many are let go.
    static constexpr std::size_t kKeptUnused = 4096;

private:
    using Key = std::tuple<std::string, double, std::string, TextLayout::Alignment>;
    std::map<Key, std::shared_ptr<const TextLayout>, std::less<>> layouts_;
};

}  // namespace tonvaro::sg
