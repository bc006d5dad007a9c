#include "platform/sdl/SdlRenderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "engine/resources/Texture2D.h"
#include "platform/ImageDecoder.h"

namespace engine {

namespace {

// The blitters of SDL's software renderer have their fast paths for this format, on both sides.
constexpr Uint32 kPixelFormat = SDL_PIXELFORMAT_ARGB8888;

// How far apart two coordinates (uv, or vertex positions of one corner) may be and still be one.
constexpr float kEpsilon = 1e-3f;

SDL_BlendMode sdlBlend(BlendMode mode) {
    return mode == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
}

SDL_ScaleMode sdlScale(bool linear) {
    return linear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest;
}

Rect intersection(const Rect& a, const Rect& b) {
    float x0 = std::max(a.minX(), b.minX()), x1 = std::min(a.maxX(), b.maxX());
    float y0 = std::max(a.minY(), b.minY()), y1 = std::min(a.maxY(), b.maxY());
    return Rect(x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0));
}

}  // namespace

SdlRenderer::SdlRenderer() : offscreen_(true) {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, kDesignWidth, kDesignHeight, 32, kPixelFormat);
    if (!surface_) {
        std::fprintf(stderr, "[render] cannot make the offscreen surface: %s\n", SDL_GetError());
        return;
    }
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (!renderer_) {
        std::fprintf(stderr, "[render] cannot make the software renderer: %s\n", SDL_GetError());
        SDL_FreeSurface(surface_);
        surface_ = nullptr;
        return;
    }
    setOutputSize(kDesignWidth, kDesignHeight);
    SDL_SetRenderDrawBlendMode(renderer_, static_cast<SDL_BlendMode>(drawBlend_));
}

SdlRenderer::SdlRenderer(SDL_Window* window, bool software) : offscreen_(false) {
    if (!window) {
        std::fprintf(stderr, "[render] no window to draw into\n");
        return;
    }
    if (!software) renderer_ = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) {
        std::fprintf(stderr, "[render] cannot make a renderer for the window: %s\n", SDL_GetError());
        return;
    }
    SDL_SetRenderDrawBlendMode(renderer_, static_cast<SDL_BlendMode>(drawBlend_));
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    setOutputSize(w, h);
}

SdlRenderer::~SdlRenderer() {
    // Hand every GPU copy back through its texture, so no texture keeps a handle to a dead renderer.
    while (!uploads_.empty()) {
        const Texture2D* texture = uploads_.begin()->first;
        const_cast<Texture2D*>(texture)->setBackendHandle(nullptr, nullptr);
        uploads_.erase(texture);  // the hook has normally done it already
    }
    if (frame_) SDL_DestroyTexture(frame_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
}

void SdlRenderer::setOutputSize(int w, int h) {
    outputW_ = std::max(w, 1);
    outputH_ = std::max(h, 1);
    scaleX_ = static_cast<float>(outputW_) / kDesignWidth;
    scaleY_ = static_cast<float>(outputH_) / kDesignHeight;
    if (offscreen_) return;
    // The window's frame is drawn into a texture first so that it can still be read back after
    // it was presented.
    if (frame_) SDL_DestroyTexture(frame_);
    frame_ = nullptr;
    if (SDL_RenderTargetSupported(renderer_))
        frame_ = SDL_CreateTexture(renderer_, kPixelFormat, SDL_TEXTUREACCESS_TARGET, outputW_, outputH_);
    if (frame_)
        SDL_SetTextureBlendMode(frame_, SDL_BLENDMODE_NONE);
    else
        std::fprintf(stderr, "[render] no render target (%s); screenshots are off\n", SDL_GetError());
}

void SdlRenderer::beginFrame() {
    if (!renderer_) return;
    if (!offscreen_) {
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(renderer_, &w, &h);
        if (w != outputW_ || h != outputH_) setOutputSize(w, h);
        if (frame_) SDL_SetRenderTarget(renderer_, frame_);
    }
    clips_.clear();
    applyClip();
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
}

void SdlRenderer::endFrame() {
    if (!renderer_) return;
    // A push without its pop must not leak into the next frame.
    clips_.clear();
    applyClip();
    if (offscreen_) {
        SDL_RenderFlush(renderer_);
        return;
    }
    if (frame_) {
        SDL_SetRenderTarget(renderer_, nullptr);
        SDL_RenderCopy(renderer_, frame_, nullptr, nullptr);
    }
    SDL_RenderPresent(renderer_);
}

void SdlRenderer::drawTriangles(const Texture2D* texture, const std::vector<Vertex>& vertices,
                                BlendMode blend) {
    std::size_t count = vertices.size() - vertices.size() % 3;
    if (!renderer_ || count == 0 || clipEmpty_) return;

    Upload* upload = texture ? gpuTexture(texture) : nullptr;
    if (texture && !upload) texture = nullptr;  // could not upload: the colour alone

    // One-colour rectangles showing a rectangle of the picture (nearly everything) are copied:
    // SDL's software triangle filler samples nearest only, maps texels slightly off and is several
    // times slower than its blitters. Everything else is drawn as triangles, in the original order.
    vertices_.clear();
    const float height = static_cast<float>(kDesignHeight);
    for (std::size_t i = 0; i < count;) {
        if (i + 6 <= count && drawQuadAsCopy(texture, upload, blend, &vertices[i])) {
            i += 6;
            continue;
        }
        for (std::size_t end = i + 3; i < end; ++i) {
            const Vertex& v = vertices[i];
            SDL_Vertex out;
            out.position = {v.position.x * scaleX_, (height - v.position.y) * scaleY_};
            out.color = {v.color.r, v.color.g, v.color.b, v.color.a};
            out.tex_coord = {v.uv.x, v.uv.y};
            vertices_.push_back(out);
        }
    }
    flushTriangles(upload, blend);
}

void SdlRenderer::flushTriangles(Upload* upload, BlendMode blend) {
    if (vertices_.empty()) return;
    if (upload)
        setTextureBlend(*upload, sdlBlend(blend));
    else
        setDrawBlend(sdlBlend(blend));  // untextured geometry blends with the renderer's draw mode
    SDL_RenderGeometry(renderer_, upload ? upload->sdl : nullptr, vertices_.data(),
                       static_cast<int>(vertices_.size()), nullptr, 0);
    vertices_.clear();
}

void SdlRenderer::setDrawBlend(int mode) {
    if (mode == drawBlend_) return;
    drawBlend_ = mode;
    SDL_SetRenderDrawBlendMode(renderer_, static_cast<SDL_BlendMode>(mode));
}

void SdlRenderer::setTextureBlend(Upload& upload, int mode) {
    if (mode == upload.blend) return;
    upload.blend = mode;
    SDL_SetTextureBlendMode(upload.sdl, static_cast<SDL_BlendMode>(mode));
}

bool SdlRenderer::drawQuadAsCopy(const Texture2D* texture, Upload* upload, BlendMode blend,
                                 const Vertex* quad) {
    const Color4B& c = quad[0].color;
    for (int i = 1; i < 6; ++i)
        if (!(quad[i].color == c)) return false;

    // The corners in output pixels: A and D belong to one triangle each, B and C to both.
    struct Corner {
        float x, y, u, v;
    };
    auto corner = [&](int i) {
        const Vertex& p = quad[i];
        return Corner{p.position.x * scaleX_, (kDesignHeight - p.position.y) * scaleY_, p.uv.x, p.uv.y};
    };
    auto near = [](float a, float b, float eps = kEpsilon) { return std::fabs(a - b) <= eps; };
    int shared[2] = {-1, -1}, sharedCount = 0, firstMatch = -1;
    int unsharedFirst = 0 + 1 + 2, unsharedSecond = 3 + 4 + 5;  // minus the shared ones below
    for (int i = 0; i < 3; ++i)
        for (int j = 3; j < 6; ++j) {
            const Vertex &p = quad[i], &q = quad[j];
            if (near(p.position.x, q.position.x) && near(p.position.y, q.position.y) &&
                near(p.uv.x, q.uv.x) && near(p.uv.y, q.uv.y)) {
                // Two distinct corners in common, no more: anything else is not a plain quad.
                if (sharedCount == 2 || (sharedCount == 1 && (shared[0] == i || firstMatch == j)))
                    return false;
                firstMatch = sharedCount == 0 ? j : firstMatch;
                shared[sharedCount++] = i;
                unsharedFirst -= i;
                unsharedSecond -= j;
            }
        }
    if (sharedCount != 2) return false;
    Corner a = corner(unsharedFirst), b = corner(shared[0]), cc = corner(shared[1]),
           d = corner(unsharedSecond);

    // A rectangle: the diagonals AD and BC halve each other and AB is perpendicular to AC.
    float abx = b.x - a.x, aby = b.y - a.y, acx = cc.x - a.x, acy = cc.y - a.y;
    float ab = std::hypot(abx, aby), ac = std::hypot(acx, acy);
    if (ab < 0.01f || ac < 0.01f) return false;
    if (!near(a.x + d.x, b.x + cc.x, 0.01f) || !near(a.y + d.y, b.y + cc.y, 0.01f)) return false;
    if (std::fabs(abx * acx + aby * acy) > 1e-3f * ab * ac) return false;
    const bool upright = near(aby, 0, 0.01f) || near(abx, 0, 0.01f);
    // Opaque pixels over anything are a plain copy, several times faster in software than blending.
    const bool covers = blend == BlendMode::Alpha && c.a == 255;

    if (!upload) {
        if (!upright) return false;
        SDL_FRect dst{std::min(a.x, d.x), std::min(a.y, d.y), std::fabs(d.x - a.x), std::fabs(d.y - a.y)};
        flushTriangles(nullptr, blend);
        setDrawBlend(covers ? SDL_BLENDMODE_NONE : sdlBlend(blend));
        SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
        SDL_RenderFillRectF(renderer_, &dst);
        return true;
    }

    // The picture must sit square in the rectangle: u changes along one edge, v along the other.
    if (!near(a.u + d.u, b.u + cc.u) || !near(a.v + d.v, b.v + cc.v)) return false;
    float duB = b.u - a.u, dvB = b.v - a.v, duC = cc.u - a.u, dvC = cc.v - a.v;
    bool uAlongB = near(dvB, 0) && near(duC, 0) && !near(duB, 0) && !near(dvC, 0);
    bool uAlongC = near(duB, 0) && near(dvC, 0) && !near(dvB, 0) && !near(duC, 0);
    if (!uAlongB && !uAlongC) return false;
    // Screen directions of growing u and v, and the sizes along them.
    float du = uAlongB ? duB : duC, dv = uAlongB ? dvC : dvB;
    float ux = (uAlongB ? abx : acx) / (uAlongB ? ab : ac) * (du > 0 ? 1 : -1);
    float uy = (uAlongB ? aby : acy) / (uAlongB ? ab : ac) * (du > 0 ? 1 : -1);
    float vx = (uAlongB ? acx : abx) / (uAlongB ? ac : ab) * (dv > 0 ? 1 : -1);
    float vy = (uAlongB ? acy : aby) / (uAlongB ? ac : ab) * (dv > 0 ? 1 : -1);
    float width = uAlongB ? ab : ac, height = uAlongB ? ac : ab;

    // The texture's rectangle must be whole texels to be copied exactly.
    float tw = static_cast<float>(texture->pixelsWide()), th = static_cast<float>(texture->pixelsHigh());
    float x0 = std::min(a.u, a.u + du) * tw, x1 = std::max(a.u, a.u + du) * tw;
    float y0 = std::min(a.v, a.v + dv) * th, y1 = std::max(a.v, a.v + dv) * th;
    auto whole = [&](float f) { return near(f, std::round(f), 0.01f); };
    if (!whole(x0) || !whole(x1) || !whole(y0) || !whole(y1)) return false;
    SDL_Rect src{static_cast<int>(std::lround(x0)), static_cast<int>(std::lround(y0)),
                 static_cast<int>(std::lround(x1 - x0)), static_cast<int>(std::lround(y1 - y0))};
    if (src.w <= 0 || src.h <= 0) return false;

    // SDL turns the copy clockwise by the angle after flipping it: u runs along the turned x axis,
    // and v along the turned y axis unless the picture is mirrored.
    double angle = std::atan2(uy, ux) * 180.0 / std::numbers::pi;
    int flip = (vx * -uy + vy * ux) < 0 ? SDL_FLIP_VERTICAL : 0;
    if (std::fabs(std::fabs(angle) - 180) < 1e-3) angle = 0, flip ^= SDL_FLIP_HORIZONTAL | SDL_FLIP_VERTICAL;
    if (std::fabs(angle) < 1e-3) angle = 0;
    float cx = (a.x + d.x) / 2, cy = (a.y + d.y) / 2;
    SDL_FRect dst{cx - width / 2, cy - height / 2, width, height};
    // SDL's software copy of a scaled picture first scales it whole into a temporary surface of
    // the destination's size: a picture grown far past the output (a shock wave at 200 times its
    // size) would cost hundreds of megabytes a frame. Only the whole texels over the output go.
    if (angle == 0 && !flip && width * height > static_cast<float>(outputW_) * static_cast<float>(outputH_)) {
        const float perX = static_cast<float>(src.w) / dst.w, perY = static_cast<float>(src.h) / dst.h;
        const float left = std::max(dst.x, 0.0f), right = std::min(dst.x + dst.w, static_cast<float>(outputW_));
        const float top = std::max(dst.y, 0.0f), bottom = std::min(dst.y + dst.h, static_cast<float>(outputH_));
        if (left >= right || top >= bottom) return true;  // nothing of it is on the output
        auto texel = [](float at, int low, int high) {
            return std::clamp(static_cast<int>(at), low, high);
        };
        const int x0 = texel(std::floor(src.x + (left - dst.x) * perX), src.x, src.x + src.w);
        const int x1 = texel(std::ceil(src.x + (right - dst.x) * perX), src.x, src.x + src.w);
        const int y0 = texel(std::floor(src.y + (top - dst.y) * perY), src.y, src.y + src.h);
        const int y1 = texel(std::ceil(src.y + (bottom - dst.y) * perY), src.y, src.y + src.h);
        if (x1 <= x0 || y1 <= y0) return true;
        dst = {dst.x + (x0 - src.x) / perX, dst.y + (y0 - src.y) / perY, (x1 - x0) / perX, (y1 - y0) / perY};
        src = {x0, y0, x1 - x0, y1 - y0};
    }

    flushTriangles(upload, blend);
    // A turned copy leaves transparent corners, which only blending keeps off the frame.
    setTextureBlend(*upload, covers && upload->opaque && angle == 0 ? SDL_BLENDMODE_NONE : sdlBlend(blend));
    if (!(upload->tint == c)) {
        upload->tint = c;
        SDL_SetTextureColorMod(upload->sdl, c.r, c.g, c.b);
        SDL_SetTextureAlphaMod(upload->sdl, c.a);
    }
    if (angle != 0 || flip)
        SDL_RenderCopyExF(renderer_, upload->sdl, &src, &dst, angle, nullptr,
                          static_cast<SDL_RendererFlip>(flip));
    else
        SDL_RenderCopyF(renderer_, upload->sdl, &src, &dst);
    return true;
}

SdlRenderer::Upload* SdlRenderer::gpuTexture(const Texture2D* texture) {
    auto it = uploads_.find(texture);
    if (it == uploads_.end()) {
        int w = texture->pixelsWide(), h = texture->pixelsHigh();
        if (w <= 0 || h <= 0 || texture->pixels().size() < static_cast<std::size_t>(w) * h * 4)
            return nullptr;
        SDL_Texture* sdl = SDL_CreateTexture(renderer_, kPixelFormat, SDL_TEXTUREACCESS_STATIC, w, h);
        if (!sdl) {
            std::fprintf(stderr, "[render] cannot upload a %dx%d texture: %s\n", w, h, SDL_GetError());
            return nullptr;
        }
        std::vector<Uint32> converted(static_cast<std::size_t>(w) * h);
        SDL_ConvertPixels(w, h, SDL_PIXELFORMAT_RGBA32, texture->pixels().data(), w * 4, kPixelFormat,
                          converted.data(), w * 4);
        SDL_UpdateTexture(sdl, nullptr, converted.data(), w * 4);
        Upload upload;
        upload.sdl = sdl;
        upload.linear = texture->isLinearFiltering();
        const auto& pixels = texture->pixels();
        upload.opaque = true;
        for (std::size_t i = 3; i < pixels.size() && upload.opaque; i += 4) upload.opaque = pixels[i] == 255;
        SDL_SetTextureScaleMode(sdl, sdlScale(upload.linear));
        SDL_SetTextureBlendMode(sdl, static_cast<SDL_BlendMode>(upload.blend));
        it = uploads_.emplace(texture, upload).first;
        // The texture owns the copy from now on: it frees it through this hook when it dies or its
        // pixels change (the copy is then made again on the next draw). Parking it frees a copy
        // another renderer may have left there.
        const_cast<Texture2D*>(texture)->setBackendHandle(sdl, [this, texture](void* handle) {
            SDL_DestroyTexture(static_cast<SDL_Texture*>(handle));
            uploads_.erase(texture);
        });
        return &it->second;
    }
    Upload& upload = it->second;
    if (upload.linear != texture->isLinearFiltering()) {
        upload.linear = texture->isLinearFiltering();
        SDL_SetTextureScaleMode(upload.sdl, sdlScale(upload.linear));
    }
    return &upload;
}

void SdlRenderer::pushClip(const Rect& rect) {
    clips_.push_back(clips_.empty() ? rect : intersection(clips_.back(), rect));
    applyClip();
}

void SdlRenderer::popClip() {
    if (clips_.empty()) return;
    clips_.pop_back();
    applyClip();
}

void SdlRenderer::applyClip() {
    clipEmpty_ = false;
    if (!renderer_) return;
    if (clips_.empty()) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        return;
    }
    const Rect& r = clips_.back();
    const float height = static_cast<float>(kDesignHeight);
    int left = std::clamp(static_cast<int>(std::lround(r.minX() * scaleX_)), 0, outputW_);
    int right = std::clamp(static_cast<int>(std::lround(r.maxX() * scaleX_)), 0, outputW_);
    int top = std::clamp(static_cast<int>(std::lround((height - r.maxY()) * scaleY_)), 0, outputH_);
    int bottom = std::clamp(static_cast<int>(std::lround((height - r.minY()) * scaleY_)), 0, outputH_);
    // SDL takes an empty clip rectangle as "no clipping", so an empty one is handled here.
    if (right <= left || bottom <= top) {
        clipEmpty_ = true;
        return;
    }
    SDL_Rect clip{left, top, right - left, bottom - top};
    SDL_RenderSetClipRect(renderer_, &clip);
}

bool SdlRenderer::readFrame(const SDL_Rect* area, void* pixels, int pitch) {
    if (!renderer_) return false;
    if (offscreen_) {
        SDL_RenderFlush(renderer_);
        return SDL_RenderReadPixels(renderer_, area, kPixelFormat, pixels, pitch) == 0;
    }
    if (!frame_) return false;
    SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
    SDL_SetRenderTarget(renderer_, frame_);
    bool ok = SDL_RenderReadPixels(renderer_, area, kPixelFormat, pixels, pitch) == 0;
    SDL_SetRenderTarget(renderer_, previous);
    return ok;
}

Color4B SdlRenderer::readPixel(int x, int y) {
    if (x < 0 || y < 0 || x >= kDesignWidth || y >= kDesignHeight) return {};
    SDL_Rect pixel{x * outputW_ / kDesignWidth, y * outputH_ / kDesignHeight, 1, 1};
    Uint32 argb = 0;
    if (!readFrame(&pixel, &argb, 4)) return {};
    return {static_cast<uint8_t>(argb >> 16), static_cast<uint8_t>(argb >> 8), static_cast<uint8_t>(argb),
            static_cast<uint8_t>(argb >> 24)};
}

bool SdlRenderer::saveScreenshot(const std::string& path) {
    if (!renderer_) return false;
    SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormat(0, outputW_, outputH_, 32, kPixelFormat);
    if (!frame || !readFrame(nullptr, frame->pixels, frame->pitch)) {
        std::fprintf(stderr, "[render] cannot read the frame back: %s\n", SDL_GetError());
        SDL_FreeSurface(frame);
        return false;
    }
    // Screenshots are always the design size, opaque.
    SDL_Surface* shot =
        SDL_CreateRGBSurfaceWithFormat(0, kDesignWidth, kDesignHeight, 24, SDL_PIXELFORMAT_RGB24);
    bool ok = shot != nullptr;
    if (ok) {
        SDL_SetSurfaceBlendMode(frame, SDL_BLENDMODE_NONE);
        ok = (outputW_ == kDesignWidth && outputH_ == kDesignHeight
                  ? SDL_BlitSurface(frame, nullptr, shot, nullptr)
                  : SDL_BlitScaled(frame, nullptr, shot, nullptr)) == 0;
    }
    ok = ok && platform::writePng(path, shot->w, shot->h, static_cast<const std::uint8_t*>(shot->pixels),
                                  shot->pitch);
    SDL_FreeSurface(shot);
    SDL_FreeSurface(frame);
    return ok;
}

}  // namespace engine
