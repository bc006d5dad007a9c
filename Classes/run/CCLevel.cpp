/*
 * Shows a rank as a row of pictures. The constructor only stores the rank and the origin; entering
 * the scene loads both textures and creates the sprites, and setLevel then swaps textures on those
 * same sprites.
 */
#include "run/CCLevel.h"

#include "engine/resources/TextureCache.h"
#include "engine/scene/Sprite.h"

namespace {
constexpr const char* kEmptyPip = "Update/LVA.png";
constexpr const char* kFilledPip = "Update/LVB.png";
constexpr int kPips = 6;
constexpr int kPipGap = 10;
}  // namespace

CCLevel* CCLevel::create(int filled, engine::Vec2 origin) {
    auto* row = new CCLevel(filled, origin);
    row->autorelease();
    return row;
}

CCLevel::CCLevel(int filled, engine::Vec2 origin) : n_(filled), origin_(origin) {}

CCLevel::~CCLevel() {
    engine::TextureCache& textures = engine::TextureCache::instance();
    textures.removeTextureForKey(kEmptyPip);
    textures.removeTextureForKey(kFilledPip);
}

void CCLevel::onEnter() {
    Node::onEnter();
    if (!pips_.empty()) return;  // entering again must not lay a second row
    engine::TextureCache& textures = engine::TextureCache::instance();
    empty_ = textures.addImage(kEmptyPip);
    filled_ = textures.addImage(kFilledPip);
    for (int i = 0; i < kPips; ++i) {
        engine::Sprite* pip = engine::Sprite::createWithTexture(empty_.get());
        if (!pip) return;
        pip->setAnchorPoint({0, 1});
        // The width is cut to a whole number: a pip 20.6 wide gives a step of 20 + 10 = 30.
        const int w = static_cast<int>(pip->boundingBox().size.width);
        pip->setPosition(origin_.x + i * (w + kPipGap), origin_.y);
        addChild(pip, 1);
        pips_.push_back(pip);
    }
    setLevel(n_);
}

// Called before the row has entered, this only stores the rank, which onEnter applies later. A
// rank above the row's length fills it all, and a negative one empties it.
void CCLevel::setLevel(int filled) {
    n_ = filled;
    for (int i = 0; i < static_cast<int>(pips_.size()); ++i)
        pips_[i]->setTexture(i < n_ ? filled_.get() : empty_.get());
}
