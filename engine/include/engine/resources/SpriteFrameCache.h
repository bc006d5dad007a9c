// Named sprite frames, read from packed sheets (texture-packer plists, formats 0 to 3) or
// registered from code. The cache holds one reference to each frame.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/core/RefPtr.h"
#include "engine/resources/SpriteFrame.h"

namespace engine {

class PlistValue;

class SpriteFrameCache {
public:
    static SpriteFrameCache& instance();
    ~SpriteFrameCache();

    /// Reads the sheet and its texture (metadata's realTextureFileName or textureFileName, relative
    /// to the plist's folder; the plist's name with .png when neither is given). A sheet already
    /// read is not read again. False (and logged) when the plist or its texture cannot be loaded.
    bool addSpriteFramesWithFile(const std::string& plist);
    /// Registers (or replaces) a frame under the name.
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    /// By name or alias; null when unknown.
    SpriteFrame* spriteFrameByName(const std::string& name) const;

    /// Drops every frame.
    void removeSpriteFrames();
    /// Drops the frames that only the cache still holds.
    void removeUnusedSpriteFrames();
    /// Drops the frames named in the sheet; the sheet may then be read again.
    void removeSpriteFramesFromFile(const std::string& plist);
    std::size_t frameCount() const { return frames_.size(); }

    /// Back to a fresh process.
    void reset() { removeSpriteFrames(); }

private:
    SpriteFrameCache() = default;
    bool addFrames(const PlistValue& frames, int format, Texture2D* texture, std::vector<std::string>& names);
    void eraseFrame(std::map<std::string, RefPtr<SpriteFrame>>::iterator it);

    std::map<std::string, RefPtr<SpriteFrame>> frames_;
    std::map<std::string, std::string> aliases_;              // alias -> frame name
    std::map<std::string, std::vector<std::string>> sheets_;  // plist -> the frame names it added
};

}  // namespace engine
