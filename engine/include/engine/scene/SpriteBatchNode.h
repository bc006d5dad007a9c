// A parent for many sprites of one texture (a sheet), so they are drawn together. Its children
// must be sprites of that texture; anything else is refused.
#pragma once

#include <cstddef>
#include <string>

#include "engine/core/RefPtr.h"
#include "engine/resources/Texture2D.h"
#include "engine/scene/Node.h"

namespace engine {

class SpriteBatchNode : public Node {
public:
    static constexpr std::size_t kDefaultCapacity = 29;

    /// Null when the texture cannot be loaded.
    static SpriteBatchNode* create(const std::string& file, std::size_t capacity = kDefaultCapacity);
    bool initWithFile(const std::string& file, std::size_t capacity = kDefaultCapacity);
    bool initWithTexture(Texture2D* texture, std::size_t capacity = kDefaultCapacity);

    Texture2D* texture() const { return texture_; }
    /// How many children fit before it grows; doubles when more are added.
    std::size_t capacity() const { return capacity_; }

    using Node::addChild;
    /// Refuses (and logs) a child that is not a Sprite of this batch's texture.
    void addChild(Node* child, int zOrder, int tag) override;

    SpriteBatchNode();

private:
    RefPtr<Texture2D> texture_;
    std::size_t capacity_ = kDefaultCapacity;
};

}  // namespace engine
