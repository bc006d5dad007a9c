/*
 * Shows a submarine picture and a row of pips by swapping textures on sprites that are built once,
 * when the node first enters the scene. Each node keeps the value given to its constructor until
 * onEnter, which builds the sprites and then calls the node's own setter; later changes go through
 * that setter too. Both hold references to the textures they loaded, so the destructors can find
 * their entries in the shared cache.
 */
#include "upgrades/UpLevelWidgets.h"

#include <algorithm>
#include <string>

#include "engine/resources/TextureCache.h"
#include "engine/scene/Sprite.h"
#include "upgrades/UpgradeTables.h"

namespace {

constexpr int kPipGap = 10;

const char* unlitPicture(int kind) {
    return kind == -1 ? "Update/LvelnA.png" : "Update/LVA.png";
}
const char* litPicture(int kind) {
    return kind == -1 ? "Update/LvelnB.png" : "Update/LVB.png";
}

}  // namespace

// ---------------------------------------------------------------- preview

gameHero::gameHero(int index) : requested_(index) {}

gameHero::~gameHero() {
    if (loaded_) engine::TextureCache::instance().removeTexture(loaded_.get());
    removeAllChildrenWithCleanup(true);
}

void gameHero::onEnter() {
    Node::onEnter();
    if (sprite_) return;  // entering again keeps the one preview
    sprite_ = engine::Sprite::create(getString(0, 1, 0));
    if (!sprite_) return;
    sprite_->setAnchorPoint({0, 1});
    addChild(sprite_, 1);
    // The sprite was made from picture 0, so a request for 0 stops at the first check in setState,
    // while 3 loads picture 3.
    shown_ = 0;
    setState(requested_);
}

void gameHero::setState(int index) {
    if (index == shown_ || index < 0 || index > 5) return;
    shown_ = index;
    engine::TextureCache& textures = engine::TextureCache::instance();
    // The old picture leaves the cache before the next one loads, so browsing does not pile
    // pictures up there.
    if (loaded_) {
        textures.removeTexture(loaded_.get());
        loaded_.reset();
    }
    loaded_ = textures.addImage(getString(index, 1, 0));
    // Only the texture changes: every preview is drawn in the rectangle of the first picture.
    if (sprite_ && loaded_) sprite_->setTexture(loaded_.get());
}

// ---------------------------------------------------------------- pip row

Level::Level(int level, engine::Vec2 point, int kind) : level_(level), point_(point), kind_(kind) {}

Level::~Level() {
    // An entry is removed only while it still holds this row's own texture; one loaded later under
    // the same name stays.
    engine::TextureCache& textures = engine::TextureCache::instance();
    if (unlit_ && textures.textureForKey(unlitPicture(kind_)) == unlit_.get())
        textures.removeTexture(unlit_.get());
    if (lit_ && textures.textureForKey(litPicture(kind_)) == lit_.get()) textures.removeTexture(lit_.get());
    removeAllChildrenWithCleanup(true);
}

engine::Sprite* Level::pip(int i) const {
    if (i < 0 || i >= pipCount()) return nullptr;
    return kind_ == -1 ? fivePips_[i] : sixPips_[i];
}

bool Level::isLit(int i) const {
    engine::Sprite* sprite = pip(i);
    // No flag is kept per pip: being lit means showing the very texture that setLevel hands out.
    return sprite && lit_ && sprite->texture() == lit_.get();
}

void Level::onEnter() {
    Node::onEnter();
    if (laidOut_) return;
    laidOut_ = true;
    engine::TextureCache& textures = engine::TextureCache::instance();
    const std::string unlitFile = unlitPicture(kind_);
    unlit_ = textures.addImage(unlitFile);
    lit_ = textures.addImage(litPicture(kind_));
    for (int i = 0; i < pipCount(); ++i) {
        // Each pip loads its own copy of the unlit picture: it is dropped from the cache at once.
        engine::Sprite* sprite = engine::Sprite::create(unlitFile);
        textures.removeTextureForKey(unlitFile);
        if (!sprite) continue;
        sprite->setAnchorPoint({0, 1});
        const int w = static_cast<int>(sprite->boundingBox().size.width);
        // With pips 30 wide the step is 40: five start at -80, -40, 0, 40 and 80 from the point,
        // six at 0 to 200.
        const float x = kind_ == -1 ? point_.x + (i - 2) * (w + kPipGap) : point_.x + i * (w + kPipGap);
        sprite->setPosition(x, point_.y);
        addChild(sprite, 1);
        (kind_ == -1 ? fivePips_[i] : sixPips_[i]) = sprite;
    }
    setLevel(level_);
}

void Level::setLevel(int n) {
    level_ = n;
    // Before the pips are laid out the level is only stored; onEnter applies it at its end.
    if (!lit_) return;
    // The cap keeps a level of 9 to the pips there are, and zero or less lights none.
    for (int i = 0; i < std::min(n, pipCount()); ++i)
        if (engine::Sprite* sprite = pip(i)) sprite->setTexture(lit_.get());
}
