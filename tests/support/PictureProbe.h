#pragma once

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <system_error>

#include "platform/sg/Color.h"
#include "platform/sg/Image.h"
#include "platform/sg/Node.h"
#include "platform/sg/SceneRenderer.h"

// Pixel probes for the pictures tests draw, and the folder the pictures go to
// for a developer to open.
namespace tonvaro::sg {
inline std::ostream& operator<<(std::ostream& out, const Pixel& p) {
    return out << "rgb(" << int(p.r) << ", " << int(p.g) << ", " << int(p.b) << ")";
}
}  // namespace tonvaro::sg

namespace tonvaro::test {

// A folder of the system's temporary folder, shared by the test programs:
// pictures never go into the source or the build tree.
inline std::filesystem::path pictureFolder() {
    const auto folder = std::filesystem::temp_directory_path() / "tonvaro-test-pictures";
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    return folder;
}

// The device pixel under a scene point.
inline sg::Pixel pixelAt(const sg::SceneRenderer& renderer, sg::Point inScene) {
    const sg::Point device = renderer.sceneToDevice().apply(inScene);
    const sg::Image& image = renderer.image();
    const int x = std::clamp(int(std::floor(device.x)), 0, image.width() - 1);
    const int y = std::clamp(int(std::floor(device.y)), 0, image.height() - 1);
    return image.pixel(x, y);
}

// The device pixel under a point of a node, as the renderer drew it.
inline sg::Pixel pixelUnder(const sg::SceneRenderer& renderer, const sg::Node& node, sg::Point inNode) {
    return pixelAt(renderer, node.convertToScene(inNode));
}

// The middle of a node's frame, in scene points.
inline sg::Point centreInScene(const sg::Node& node) {
    const sg::Rect frame = node.frame();
    const sg::Point centre{frame.midX(), frame.midY()};
    return node.parent() ? node.parent()->convertToScene(centre) : centre;
}

// A colour seen through an opacity over what lies beneath.
inline sg::Color over(sg::Color top, double opacity, sg::Pixel beneath) {
    const auto mix = [&](double t, uint8_t b) { return opacity * t + (1 - opacity) * (b / 255.0); };
    return {mix(top.r, beneath.r), mix(top.g, beneath.g), mix(top.b, beneath.b), 1};
}

// The largest difference of one colour channel, 0 to 255.
inline int channelDistance(sg::Pixel p, sg::Color c) {
    const auto d = [](uint8_t have, double want) { return std::abs(int(have) - int(std::lround(want * 255))); };
    return std::max({d(p.r, c.r), d(p.g, c.g), d(p.b, c.b)});
}
inline int channelDistance(sg::Pixel a, sg::Pixel b) {
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

// Perceived brightness, 0 to 255.
inline double brightness(sg::Pixel p) { return 0.299 * p.r + 0.587 * p.g + 0.114 * p.b; }

}  // namespace tonvaro::test
