// The builders every screen lays itself out with: a label in the game's font, a picture that the
// texture cache forgets as soon as its node holds it, and the scene a screen's layer opens in; the
// font, the click and the balance icons they share.
#pragma once

#include <initializer_list>
#include <string>

#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

/// The font of every text the game draws.
inline constexpr const char* kGameFont = "FZY3JW.ttf";
/// The sound of every button the player presses.
inline constexpr const char* kClickSound = "soundfx/01Btn.ogg";
/// The icons beside the two balances and rewards: coins and SMKS gems.
inline constexpr const char* kCoinIcon = "Update/jb.png";
inline constexpr const char* kSmksIcon = "Update/nls.png";

/// A label of `text` at `size` points in the game's font, added to `parent` with its anchor at
/// `position`; null (and nothing added) when it cannot be made.
engine::Label* addLabel(engine::Node* parent, const std::string& text, float size, engine::Vec2 anchor,
                        engine::Vec2 position, int z = 0);
/// The same with a tag.
engine::Label* addLabel(engine::Node* parent, const std::string& text, float size, engine::Vec2 anchor,
                        engine::Vec2 position, int z, int tag);

/// How much wider `caption`, then `number` in decimal, then `suffix` reads at `size` points in the
/// game's font than the same with only the number's first digit: what a line laid out for a
/// one-digit number needs more. 0 for a one-digit number.
float widthPastOneDigit(const std::string& caption, int number, const std::string& suffix, float size);

/// A sprite of the picture `file` added to `parent` with its anchor at `position`; the picture is
/// dropped from the texture cache either way. Null when it cannot be loaded.
engine::Sprite* addPicture(engine::Node* parent, const char* file, engine::Vec2 anchor, engine::Vec2 position,
                           int z = 0);

/// Drops the pictures from the texture cache; the nodes made of them keep theirs.
void dropPictures(std::initializer_list<const char*> files);

/// A new scene holding a new `ScreenLayer` (made by its create()) as its only child, the scene
/// alone when the layer cannot be made; null when no scene can be made.
template <class ScreenLayer>
engine::Scene* sceneWith() {
    engine::Scene* scene = engine::Scene::create();
    if (!scene) return nullptr;
    if (ScreenLayer* layer = ScreenLayer::create()) scene->addChild(layer);
    return scene;
}
