/*
 * Puts rendered frames into an SDL window and reads the window back as an image. show() uploads
 * the damaged rectangles to a streaming texture, copies each to its place in the window, then has
 * SDL display just those places. The texture is kept between frames and remade by fitTexture()
 * when the image size changes. The presenter owns the renderer and the texture, while the window
 * stays the caller's and must outlive it.
 */
#include "platform/sg/SdlWindowPresenter.h"

#include <vector>

#include <SDL2/SDL.h>

namespace tonvaro::sg {

std::unique_ptr<SdlWindowPresenter> SdlWindowPresenter::create(SDL_Window* window, double scale,
                                                               std::string* error) {
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer) {
        if (error) *error = SDL_GetError();
        return nullptr;
    }
    // The constructor is private, so std::make_unique could not call it.
    return std::unique_ptr<SdlWindowPresenter>(new SdlWindowPresenter(window, renderer, scale));
}

SdlWindowPresenter::SdlWindowPresenter(SDL_Window* window, SDL_Renderer* renderer, double scale)
    : window_(window), renderer_(renderer), scale_(scale) {}

SdlWindowPresenter::~SdlWindowPresenter() {
    // The texture goes first because destroying a renderer also frees its textures, which would
    // leave texture_ dangling.
    if (texture_) SDL_DestroyTexture(texture_);
    SDL_DestroyRenderer(renderer_);
}

bool SdlWindowPresenter::fitTexture(const Image& image) {
    if (texture_ && textureWidth_ == image.width() && textureHeight_ == image.height()) return true;
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, image.width(),
                                 image.height());
    // The size is stored even when creation failed; texture_ is then null, so the next call tries
    // again.
    textureWidth_ = image.width();
    textureHeight_ = image.height();
    return texture_ != nullptr;
}

void SdlWindowPresenter::show(const Image& image, const cairo_region_t* damage) {
    if (!fitTexture(image)) return;
    const unsigned char* data = cairo_image_surface_get_data(image.surface());
    const int stride = cairo_image_surface_get_stride(image.surface());
    // Only the damaged rectangles are copied and sent to the display: the
    // software renderer draws straight into the window's own surface.
    std::vector<SDL_Rect> shown;
    for (int i = 0, n = cairo_region_num_rectangles(damage); i < n; ++i) {
        cairo_rectangle_int_t r;
        cairo_region_get_rectangle(damage, i, &r);
        SDL_Rect area{r.x, r.y, r.width, r.height};
        // The source pointer is the rectangle's first pixel at 4 bytes each: with a stride of 400,
        // (10, 2) starts at byte 840. The pitch stays the full image stride.
        SDL_UpdateTexture(texture_, &area, data + r.y * stride + r.x * 4, stride);
        const cairo_rectangle_int_t to = windowRectangle(r, scale_);
        SDL_Rect target{to.x, to.y, to.width, to.height};
        SDL_RenderCopy(renderer_, texture_, &area, &target);
        shown.push_back(target);
    }
    // SDL may queue render commands, so they must reach the window surface before its rectangles
    // are displayed.
    SDL_RenderFlush(renderer_);
    SDL_UpdateWindowSurfaceRects(window_, shown.data(), int(shown.size()));
}

Image SdlWindowPresenter::screenshot() const {
    int width = 0, height = 0;
    SDL_GetRendererOutputSize(renderer_, &width, &height);
    Image image(width, height);
    cairo_surface_flush(image.surface());
    SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, cairo_image_surface_get_data(image.surface()),
                         cairo_image_surface_get_stride(image.surface()));
    // What a window shows is opaque, whatever alpha the read-back leaves.
    unsigned char* data = cairo_image_surface_get_data(image.surface());
    // Sets the top byte of each pixel, so 0x00336699 becomes 0xff336699.
    for (int y = 0; y < height; ++y) {
        auto row = reinterpret_cast<uint32_t*>(data + y * cairo_image_surface_get_stride(image.surface()));
        for (int x = 0; x < width; ++x) row[x] |= 0xff000000u;
    }
    // The pixels were written behind cairo's back, so cairo must be told before it uses the
    // surface again.
    cairo_surface_mark_dirty(image.surface());
    return image;
}

}  // namespace tonvaro::sg
