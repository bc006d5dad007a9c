// The row of six rank pips on the pause dialog: the first n filled, the rest empty. The row holds
// its two pip pictures itself, from entering the scene until it is destroyed.
#pragma once

#include <vector>

#include "engine/core/Geometry.h"
#include "engine/core/RefPtr.h"
#include "engine/resources/Texture2D.h"
#include "engine/scene/Node.h"

namespace engine {
class Sprite;
}

class CCLevel : public engine::Node {
public:
    /// A new autoreleased row of `filled` filled pips (0 to 6) whose first pip's top-left corner
    /// sits at `origin`, in the row's own space.
    static CCLevel* create(int filled, engine::Vec2 origin);
    CCLevel(int filled, engine::Vec2 origin);
    /// Drops both pip pictures from the texture cache.
    ~CCLevel() override;

    /// Loads the pip pictures and lays out the six pips, the first time only.
    void onEnter() override;
    /// Fills the first `filled` pips and empties the others.
    void setLevel(int filled);

    /// The six pips, left to right; empty until the row has entered the scene.
    const std::vector<engine::Sprite*>& pips() const { return pips_; }

private:
    int n_;
    engine::Vec2 origin_;
    std::vector<engine::Sprite*> pips_;
    engine::RefPtr<engine::Texture2D> empty_;
    engine::RefPtr<engine::Texture2D> filled_;
};
