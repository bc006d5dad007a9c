/*
 * Holds a picture's pixels, size and key, plus an opaque handle from the rendering backend and the
 * hook that destroys it. New pixels and destruction both release the handle, so no backend copy
 * outlives the pixels it was made from.
 */
#include "engine/resources/Texture2D.h"

#include <utility>

namespace engine {

Texture2D* Texture2D::createWithImage(Image image, const std::string& key) {
    auto* texture = new Texture2D();
    if (!texture->initWithImage(std::move(image), key)) {
        delete texture;
        return nullptr;
    }
    texture->autorelease();
    return texture;
}

bool Texture2D::initWithImage(Image image, const std::string& key) {
    key_ = key;
    return updateWithImage(std::move(image));
}

Texture2D::~Texture2D() {
    releaseBackendHandle();
}

bool Texture2D::updateWithImage(Image image) {
    // Tested before anything is released, so an empty image leaves the old pixels and handle in
    // use.
    if (image.empty()) return false;
    releaseBackendHandle();
    width_ = image.width();
    height_ = image.height();
    pixels_ = image.takePixels();
    return true;
}

void Texture2D::setBackendHandle(void* handle, BackendDestroyHook destroy) {
    // Setting the current handle again must not destroy it; only the hook changes.
    if (handle != backendHandle_) releaseBackendHandle();
    backendHandle_ = handle;
    destroyHook_ = std::move(destroy);
}

void Texture2D::releaseBackendHandle() {
    // The fields are cleared before the hook runs, so a hook that leads back here finds nothing to
    // destroy twice.
    void* handle = std::exchange(backendHandle_, nullptr);
    BackendDestroyHook hook = std::move(destroyHook_);
    destroyHook_ = nullptr;
    if (handle && hook) hook(handle);
}

}  // namespace engine
