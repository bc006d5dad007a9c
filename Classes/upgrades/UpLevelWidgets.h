// Two small display nodes of the upgrade screen: the preview of the selected submarine and a row of
// level pips.
#pragma once

#include "engine/core/Geometry.h"
#include "engine/core/RefPtr.h"
#include "engine/resources/Texture2D.h"
#include "engine/scene/Node.h"

namespace engine {
class Sprite;
}

/// The preview: the not-selected card picture of one submarine, always drawn at the size of the
/// first picture it showed.
class gameHero : public engine::Node {
public:
    explicit gameHero(int index);
    /// Drops the picture it loaded last from the texture cache.
    ~gameHero() override;
    /// Builds the preview sprite (the first time) and shows the requested submarine.
    void onEnter() override;
    /// Shows submarine `index` (0..5); the shown one again reloads nothing.
    void setState(int index);

    int shownIndex() const { return shown_; }
    engine::Sprite* previewSprite() const { return sprite_; }

private:
    engine::Sprite* sprite_ = nullptr;
    int requested_ = 0;
    int shown_ = 0;
    engine::RefPtr<engine::Texture2D> loaded_;
};

/// A row of level pips: kind -1 gives five pips centred on the anchor (the third pip's left edge
/// there), any other kind six starting at it. Lit pips stay lit.
class Level : public engine::Node {
public:
    Level(int level, engine::Vec2 point, int kind);
    /// Drops both pip pictures from the texture cache.
    ~Level() override;
    /// Lays out the pips (the first time) and lights `level` of them.
    void onEnter() override;
    /// Lights the first n pips; the others are left as they are.
    void setLevel(int n);

    int pipCount() const { return kind_ == -1 ? 5 : 6; }
    /// The pip sprites, left to right; empty until the row entered the scene.
    engine::Sprite* pip(int i) const;
    bool isLit(int i) const;

private:
    engine::Sprite* fivePips_[5] = {};
    engine::Sprite* sixPips_[6] = {};
    int level_ = 0;
    engine::RefPtr<engine::Texture2D> unlit_;
    engine::RefPtr<engine::Texture2D> lit_;
    engine::Vec2 point_;
    int kind_ = 0;
    bool laidOut_ = false;
};
