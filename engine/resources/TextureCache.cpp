/*
 * Keeps textures by name and loads them either directly or through a worker thread that decodes in
 * request order. The worker only produces images; textures are created and callbacks run on the
 * render thread. Results get there through the render queue or, under a per-frame limit, through a
 * map that deliverFrameResults empties by id. The mutex guards the request queue, the flags and
 * the decoded results, while textures_ and callbacks_ have no lock and must stay on the render
 * thread.
 */
#include "engine/resources/TextureCache.h"

#include <cstdio>
#include <utility>

#include "engine/core/Director.h"

namespace engine {

TextureCache& TextureCache::instance() {
    static TextureCache cache;
    return cache;
}

TextureCache::TextureCache() = default;

TextureCache::~TextureCache() {
    reset();
}

Texture2D* TextureCache::addImage(const std::string& name) {
    if (Texture2D* cached = textureForKey(name)) return cached;
    Image image;
    if (!image.initWithImageFile(name)) {
        std::fprintf(stderr, "engine: cannot load texture '%s'\n", name.c_str());
        return nullptr;
    }
    auto* texture = new Texture2D();
    texture->initWithImage(std::move(image), name);
    textures_[name] = texture;  // the cache keeps the creation reference
    return texture;
}

void TextureCache::addImageAsync(const std::string& name, AsyncCallback callback) {
    std::uint64_t id = nextId_++;
    // Stored before the request is queued, so deliver can find the callback by its id however fast
    // the worker is.
    callbacks_[id] = Callback{name, std::move(callback)};
    startWorker();
    {
        std::lock_guard lock(mutex_);
        // Whether the picture is cached is looked up here because the worker must not touch
        // textures_.
        requests_.push_back(Request{id, name, textures_.count(name) != 0});
    }
    wake_.notify_one();
}

void TextureCache::startWorker() {
    // A joinable worker is already running. Shutdown joins it, so the next request starts a new
    // one.
    if (worker_.joinable()) return;
    stopping_ = false;
    worker_ = std::thread([this] { workerLoop(); });
}

void TextureCache::workerLoop() {
    for (;;) {
        Request request;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !requests_.empty(); });
            if (stopping_) return;
            request = std::move(requests_.front());
            requests_.pop_front();
            // Set under the same lock as the pop, so waitUntilIdle cannot see an empty queue while
            // a picture is still being decoded.
            busy_ = true;
        }
        Image image;
        // Decoding runs without the lock, so new requests can be queued meanwhile.
        if (!request.cached) image.initWithImageFile(request.name);
        std::unique_lock lock(mutex_);
        busy_ = false;
        if (stopping_) return;
        // Cached and missing pictures go through here too, so callbacks keep the request order.
        Result result{std::move(image), request.cached};
        if (perFrame_ == 0) {
            postResult(request.id, std::move(result));
        } else {
            decodedResults_.emplace(request.id, std::move(result));
            decoded_.notify_all();
        }
        // Idle means decoded and passed on; the callbacks may not have run yet.
        if (requests_.empty()) idle_.notify_all();
    }
}

// Call with mutex_ held, since it moves nextHandOver_. Keeping that number current lets per-frame
// delivery take over at the right id if a limit is set later.
void TextureCache::postResult(std::uint64_t id, Result result) {
    Director::instance().renderQueue().post(
        [this, id, cached = result.cached, image = std::move(result.image)]() mutable {
            deliver(id, std::move(image), cached);
        });
    nextHandOver_ = id + 1;
}

void TextureCache::setResultsPerFrame(unsigned perFrame) {
    std::lock_guard lock(mutex_);
    perFrame_ = perFrame;
    if (perFrame_ != 0) return;
    // The map is sorted by id, so the held results are posted in request order.
    for (auto& [id, result] : decodedResults_) postResult(id, std::move(result));
    decodedResults_.clear();
}

void TextureCache::deliverFrameResults() {
    // Requests made from here on, by this frame's callbacks and tasks, wait for a later frame.
    const std::uint64_t lastRequest = nextId_ - 1;
    // With a limit of 2 and five requests waiting, successive calls hand over two, two and one.
    for (unsigned handed = 0; handed < perFrame_; ++handed) {
        std::uint64_t id = 0;
        Result result;
        {
            std::unique_lock lock(mutex_);
            id = nextHandOver_;
            if (id > lastRequest) return;
            // The worker decodes in request order, so this wait is for the one picture in hand.
            decoded_.wait(lock, [&] { return stopping_ || decodedResults_.count(id) != 0; });
            if (stopping_) return;
            auto it = decodedResults_.find(id);
            result = std::move(it->second);
            decodedResults_.erase(it);
            nextHandOver_ = id + 1;
        }
        // Called without the lock, because a callback may ask for another picture and
        // addImageAsync locks the same mutex.
        deliver(id, std::move(result.image), result.cached);
    }
}

void TextureCache::deliver(std::uint64_t id, Image image, bool cachedWhenAsked) {
    auto it = callbacks_.find(id);
    if (it == callbacks_.end()) return;  // asked before a shutdown
    // The entry leaves the map before the callback runs, as the callback may add requests of its
    // own.
    Callback pending = std::move(it->second);
    callbacks_.erase(it);

    // The name may have been loaded since the request. That texture is then used and the decoded
    // image dropped, so two requests for one name share a texture.
    Texture2D* texture = textureForKey(pending.name);
    if (!texture && !image.empty()) {
        texture = new Texture2D();
        texture->initWithImage(std::move(image), pending.name);
        textures_[pending.name] = texture;
    } else if (!texture && cachedWhenAsked) {
        texture = addImage(pending.name);  // it was removed from the cache since the request
    } else if (!texture) {
        std::fprintf(stderr, "engine: cannot load texture '%s'\n", pending.name.c_str());
    }
    RefGuard guard(texture);  // the callback may remove it from the cache
    // A failed load still calls back, with a null texture.
    if (pending.callback) pending.callback(texture);
}

void TextureCache::waitUntilIdle() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return !worker_.joinable() || stopping_ || (requests_.empty() && !busy_); });
}

Texture2D* TextureCache::textureForKey(const std::string& name) const {
    auto it = textures_.find(name);
    return it == textures_.end() ? nullptr : it->second;
}

void TextureCache::removeTextureForKey(const std::string& name) {
    auto it = textures_.find(name);
    if (it == textures_.end()) return;
    Texture2D* texture = it->second;
    // The entry goes first, because the release may free the texture.
    textures_.erase(it);
    texture->release();
}

void TextureCache::removeTexture(Texture2D* texture) {
    for (auto it = textures_.begin(); it != textures_.end(); ++it) {
        if (it->second == texture) {
            textures_.erase(it);
            texture->release();
            return;
        }
    }
}

void TextureCache::removeUnusedTextures() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        // A count of one means that only the cache still holds the texture.
        if (it->second->referenceCount() == 1) {
            it->second->release();
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

void TextureCache::removeAllTextures() {
    std::map<std::string, Texture2D*> textures;
    // Emptied before the releases, so textures_ never holds a pointer to a freed texture.
    textures.swap(textures_);
    for (auto& [name, texture] : textures) texture->release();
}

void TextureCache::reloadAllTextures() {
    for (auto& [name, texture] : textures_) {
        Image image;
        // The texture objects stay the same and only their pixels change, so pointers held
        // elsewhere remain valid.
        if (image.initWithImageFile(name))
            texture->updateWithImage(std::move(image));
        else
            std::fprintf(stderr, "engine: cannot reload texture '%s', keeping its pixels\n", name.c_str());
    }
}

void TextureCache::shutdown() {
    {
        std::lock_guard lock(mutex_);
        // Set under the lock so the worker cannot miss it between testing its condition and going
        // to sleep.
        stopping_ = true;
        requests_.clear();
    }
    wake_.notify_all();
    idle_.notify_all();
    // Joined without the lock, which the worker needs in order to see the flag and finish.
    if (worker_.joinable()) worker_.join();
    {
        std::lock_guard lock(mutex_);
        // With the worker gone the flags are cleared, so later requests can start afresh.
        stopping_ = false;
        busy_ = false;
        decodedResults_.clear();
        nextHandOver_ = nextId_;  // the dropped requests are never handed over
    }
    std::map<std::uint64_t, Callback> dropped;
    dropped.swap(callbacks_);  // their captures may hold objects; released here, on the render thread
}

void TextureCache::reset() {
    shutdown();
    removeAllTextures();
    setResultsPerFrame(0);
}

}  // namespace engine
