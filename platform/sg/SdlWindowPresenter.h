#pragma once

#include <memory>
#include <string>

#include "platform/sg/WindowPresenter.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

namespace tonvaro::sg {

// Shows frames through SDL's software renderer: the damaged rectangles are
// uploaded to a texture and copied to the window's framebuffer. It serves
// every video driver, where the X11 one has a cheaper way of its own.
class SdlWindowPresenter final : public WindowPresenter {
public:
    // Null, with SDL's reason in `error`, when no renderer can be made.
    static std::unique_ptr<SdlWindowPresenter> create(SDL_Window* window, double scale, std::string* error);
    ~SdlWindowPresenter() override;
    SdlWindowPresenter(const SdlWindowPresenter&) = delete;
    SdlWindowPresenter& operator=(const SdlWindowPresenter&) = delete;

    void show(const Image& image, const cairo_region_t* damage) override;
    Image screenshot() const override;

private:
    SdlWindowPresenter(SDL_Window* window, SDL_Renderer* renderer, double scale);
    // A streaming texture of the image's size.
    bool fitTexture(const Image& image);

    SDL_Window* window_;
    SDL_Renderer* renderer_;
    SDL_Texture* texture_ = nullptr;
    int textureWidth_ = 0;
    int textureHeight_ = 0;
    double scale_;
};

}  // namespace tonvaro::sg
