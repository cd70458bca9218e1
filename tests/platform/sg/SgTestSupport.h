#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "platform/sg/Image.h"
#include "platform/sg/SpriteFrame.h"

namespace tonvaro::sg::test {

// A 20 × 20 pixel picture (at the given pixels per point) whose quadrants
// are red (upper left), green (upper right), blue (lower left) and white
// (lower right), so flips and turns show in probe pixels.
std::shared_ptr<Texture> quadrantTexture(double scale = 1);
// A 30 × 30 pixel frame: a 10-pixel black border around a white middle.
std::shared_ptr<Texture> framedTexture();
// A solid white 50 × 50 point square.
std::shared_ptr<Texture> whiteSquare(double scale = 1);

// How two images of the same size differ.
struct ImageDifference {
    int maxChannelDifference = 0;
    int differingPixels = 0;  // pixels with any channel off by more than 8
};
ImageDifference compareImages(const Image& a, const Image& b);

// The reference images' folder; references are written instead of compared
// when TONVARO_UPDATE_SG_REFERENCES is set to 1.
std::filesystem::path referencePath(const std::string& name);
bool updatingReferences();

}  // namespace tonvaro::sg::test
