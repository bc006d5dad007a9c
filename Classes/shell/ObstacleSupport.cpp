/*
 * Gives obstacle code its sprite frames, their sizes and a clock-based reseed of the shared
 * generator.
 */
#include "shell/ObstacleSupport.h"

#include <cstdlib>

#include "engine/core/Clock.h"
#include "engine/core/RefPtr.h"
#include "engine/resources/SpriteFrameCache.h"
#include "engine/scene/Sprite.h"
#include "shell/Globals.h"

engine::SpriteFrameCache& barrierFrames() {
    return Barrierframecache ? *Barrierframecache : engine::SpriteFrameCache::instance();
}

engine::Size frameSize(engine::SpriteFrameCache& frames, const std::string& name) {
    engine::SpriteFrame* frame = frames.spriteFrameByName(name);
    // A missing frame leaves the pointer null, which the next line turns into a zero size.
    engine::RefPtr<engine::Sprite> sprite = frame ? engine::Sprite::createWithSpriteFrame(frame) : nullptr;
    return sprite ? sprite->boundingBox().size : engine::Size();
}

void reseedWithCurrentSecond() {
    // Two reseeds within the same second restart the same lrand48 sequence.
    srand48(static_cast<long>(static_cast<unsigned>(engine::currentTime())));
}
