#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <cairo.h>

#include "engine/core/QBDSP.h"
#include "platform/sg/PieceComposite.h"
#include "plugin/TonvaroAudioUnit.h"
#include "plugin/ui/SKMainLayer.h"
#include "platform/files/ScratchDataRoot.h"
#include "tools/panelshot/PanelFixture.h"

namespace tonvaro::test {
namespace {

// The first pixel where two images of one size differ by more than a few
// levels in a channel, as "x,y", or empty. Drawing clipped to a damaged
// region may round a smoothed edge one level apart from a full repaint;
// a trace of something that moved differs by far more.
constexpr int kRoundingLevels = 3;
std::string firstDifference(const sg::Image& a, const sg::Image& b) {
    if (a.width() != b.width() || a.height() != b.height()) return "sizes differ";
    cairo_surface_flush(a.surface());
    cairo_surface_flush(b.surface());
    const int strideA = cairo_image_surface_get_stride(a.surface());
    const int strideB = cairo_image_surface_get_stride(b.surface());
    const unsigned char* pa = cairo_image_surface_get_data(a.surface());
    const unsigned char* pb = cairo_image_surface_get_data(b.surface());
    for (int y = 0; y < a.height(); ++y) {
        const unsigned char* rowA = pa + y * strideA;
        const unsigned char* rowB = pb + y * strideB;
        for (int i = 0; i < a.width() * 4; ++i)
            if (std::abs(int(rowA[i]) - int(rowB[i])) > kRoundingLevels)
                return std::to_string(i / 4) + "," + std::to_string(y);
    }
    return {};
}

// While a pattern plays, the step lights, meters and blinking buttons are
// repainted frame by frame in small damaged regions; after every frame the
// picture must be the one a full repaint draws, or traces of what moved
// (outlines on pad edges, lines through captions) pile up.
TEST(SKMainLayerRepaint, PartialRepaintsWhilePlayingLeaveNoTrace) {
    files::ScratchDataRoot root;
    for (double scale : {1.0, 2.0}) {
        auto fixture = PanelFixture::forState("panel", scale);
        ASSERT_TRUE(fixture);
        ASSERT_EQ(fixture->unit().qbdsp()->playMode, 1);
        fixture->render();
        for (int frame = 0; frame < 100; ++frame) {
            fixture->renderAudio(800);
            fixture->advanceFrame();
            const sg::Image& shown = fixture->render();
            const sg::Image fresh = fixture->renderFromScratch();
            const std::string at = firstDifference(shown, fresh);
            if (!at.empty() && std::getenv("TONVARO_REPAINT_DUMP")) {
                shown.writePng(std::string(std::getenv("TONVARO_REPAINT_DUMP")) + "/shown.png");
                fresh.writePng(std::string(std::getenv("TONVARO_REPAINT_DUMP")) + "/fresh.png");
            }
            ASSERT_EQ(at, "") << "scale " << scale << ", frame " << frame;
        }
    }
}

// How two images of one size differ: in how many bytes, and by how much
// at most.
struct Difference {
    std::size_t bytes = 0;
    int most = 0;
};
Difference differenceOf(const sg::Image& a, const sg::Image& b) {
    cairo_surface_flush(a.surface());
    cairo_surface_flush(b.surface());
    const int stride = cairo_image_surface_get_stride(a.surface());
    const unsigned char* pa = cairo_image_surface_get_data(a.surface());
    const unsigned char* pb = cairo_image_surface_get_data(b.surface());
    Difference d;
    for (int i = 0; i < stride * a.height(); ++i) {
        const int levels = std::abs(int(pa[i]) - int(pb[i]));
        d.bytes += levels != 0;
        d.most = std::max(d.most, levels);
    }
    return d;
}

// Sprites drawn again at the same place come from the pixels they put down
// before: the panel looks as when every sprite is scaled anew, in every
// state and at every scale, faded, tinted, turned and added lights
// included. Blending rounded in one step or in two may differ by a few
// levels in a few pixels; a sprite misplaced or cut differs by far more.
TEST(SKMainLayerRepaint, SpritesDrawnFromTheirKeptPixelsLookAsDrawnAnew) {
    files::ScratchDataRoot root;
    for (const char* state : {"panel", "mixer", "wide", "single", "skin5"}) {
        for (double scale : {1.0, 2.0, 4.0}) {
            auto fixture = PanelFixture::forState(state, scale);
            ASSERT_TRUE(fixture) << state;
            sg::PieceComposite::setMaxBytesKept(0);
            const sg::Image anew = fixture->renderFromScratch();
            sg::PieceComposite::setMaxBytesKept(sg::PieceComposite::kDefaultMaxBytesKept);
            fixture->renderFromScratch();  // each sprite seen again: now kept
            const sg::Image kept = fixture->renderFromScratch();
            ASSERT_GT(sg::PieceComposite::bytesKept(), 0u);
            ASSERT_EQ(anew.width(), kept.width());
            const Difference d = differenceOf(anew, kept);
            EXPECT_LE(d.most, kRoundingLevels) << state << " at scale " << scale;
            EXPECT_LT(d.bytes * 100, std::size_t(anew.width()) * std::size_t(anew.height()) * 4)
                << state << " at scale " << scale << ": more than 1 % of the picture differs";
        }
    }
}

// A panel built again (the host window took a new shape and back) lays its
// first frame down from the pixels the panel before it kept: it keeps
// nothing new, and looks the same.
TEST(SKMainLayerRepaint, APanelBuiltAgainDrawsFromWhatThePanelBeforeKept) {
    files::ScratchDataRoot root;
    for (const char* state : {"mixer", "wide"}) {
        const sg::Image before = PanelFixture::forState(state, 2)->renderFromScratch();
        const std::size_t kept = sg::PieceComposite::bytesKept();
        ASSERT_GT(kept, 0u) << state;
        const sg::Image again = PanelFixture::forState(state, 2)->renderFromScratch();
        EXPECT_EQ(sg::PieceComposite::bytesKept(), kept) << state;
        EXPECT_EQ(firstDifference(before, again), "") << state;
    }
}

}  // namespace
}  // namespace tonvaro::test
