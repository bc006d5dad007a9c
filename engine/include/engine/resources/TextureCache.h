// Loads pictures from the package once and shares them: textures by file name, synchronously or
// decoded on a worker thread with the result handed to the render thread.
//
// A windowed host takes each decoded picture on the next frame after the worker finished it. A
// headless run must not depend on how fast the worker is, so its host has the results handed over
// in request order, a fixed number per frame (setResultsPerFrame): the frame a picture arrives on
// then depends on the requests alone.
//
// The cache holds one reference to each texture it knows; removing a texture from the cache only
// drops that reference, so a sprite still drawing it keeps it alive.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include "engine/resources/Texture2D.h"

namespace engine {

class TextureCache {
public:
    /// Runs on the render thread with the texture, or null when the picture could not be loaded.
    using AsyncCallback = std::function<void(Texture2D* texture)>;

    static TextureCache& instance();
    ~TextureCache();

    /// The cached texture for the name, loading it first when needed; null (and logged) when the
    /// file is missing or not a picture.
    Texture2D* addImage(const std::string& name);
    /// Decodes on the worker thread; the callback runs on the render thread at the start of a later
    /// frame (never inside this call), in the order of the requests, also when the picture is
    /// already cached and also, with null, when it cannot be loaded.
    void addImageAsync(const std::string& name, AsyncCallback callback);

    /// Null when not cached.
    Texture2D* textureForKey(const std::string& name) const;
    void removeTextureForKey(const std::string& name);
    void removeTexture(Texture2D* texture);
    /// Drops the textures that only the cache still holds.
    void removeUnusedTextures();
    void removeAllTextures();
    /// Decodes every cached texture's file again into the same texture objects (after the GPU
    /// context was lost); a texture whose file is gone keeps its pixels.
    void reloadAllTextures();
    std::size_t textureCount() const { return textures_.size(); }

    /// How results reach the render thread. 0 (the default): each as soon as it is decoded, through
    /// the render-thread queue. N: at the start of each frame the director hands over the next N
    /// results in request order, waiting for the worker when one is not decoded yet; only requests
    /// made before that frame count. Results already decoded keep their order across a change.
    void setResultsPerFrame(unsigned perFrame);
    unsigned resultsPerFrame() const { return perFrame_; }
    /// The director's step at the start of each frame; does nothing when results are not counted.
    void deliverFrameResults();

    /// Blocks until the worker has decoded every request so far; with results as they come, the
    /// next frame delivers them all (tests, and loading screens that must not guess).
    void waitUntilIdle();
    /// Stops and joins the worker; requests not yet delivered are dropped, their callbacks never run.
    void shutdown();
    /// shutdown(), removeAllTextures() and results as they come: back to a fresh process.
    void reset();

private:
    struct Request {
        std::uint64_t id;
        std::string name;
        bool cached;  // already in the cache when asked: nothing to decode
    };
    struct Callback {
        std::string name;
        AsyncCallback callback;
    };
    struct Result {
        Image image;
        bool cached;
    };

    TextureCache();
    void startWorker();
    void workerLoop();
    void deliver(std::uint64_t id, Image image, bool cachedWhenAsked);
    /// Worker thread, under mutex_: hands a result to the render-thread queue.
    void postResult(std::uint64_t id, Result result);

    std::map<std::string, Texture2D*> textures_;

    // Render thread only: the callbacks of the requests in flight, by request id. Ids are never
    // reused, so a result that arrives after shutdown() finds no callback and is dropped.
    std::map<std::uint64_t, Callback> callbacks_;
    std::uint64_t nextId_ = 1;

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::condition_variable decoded_;
    std::deque<Request> requests_;
    // Counted results wait here for their frame, by request id.
    std::map<std::uint64_t, Result> decodedResults_;
    // The first request whose result has not been handed over yet (results leave in id order).
    std::uint64_t nextHandOver_ = 1;
    unsigned perFrame_ = 0;  // written on the render thread under mutex_, read by the worker under it
    bool busy_ = false;
    bool stopping_ = false;
    std::thread worker_;
};

}  // namespace engine
