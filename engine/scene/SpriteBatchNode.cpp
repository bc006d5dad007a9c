/*
 * Groups sprites that share one texture: the texture is fixed at init, and addChild turns away
 * children that are not sprites of it. Capacity is a count that doubles as children are added.
 */
#include "engine/scene/SpriteBatchNode.h"

#include <cstdio>

#include "engine/resources/TextureCache.h"
#include "engine/scene/Sprite.h"

namespace engine {

SpriteBatchNode* SpriteBatchNode::create(const std::string& file, std::size_t capacity) {
    auto* batch = new SpriteBatchNode();
    if (!batch->initWithFile(file, capacity)) {
        delete batch;
        return nullptr;
    }
    batch->autorelease();
    return batch;
}

SpriteBatchNode::SpriteBatchNode() = default;

bool SpriteBatchNode::initWithFile(const std::string& file, std::size_t capacity) {
    return initWithTexture(TextureCache::instance().addImage(file), capacity);
}

bool SpriteBatchNode::initWithTexture(Texture2D* texture, std::size_t capacity) {
    if (!texture) return false;
    texture_ = texture;
    // Zero must not be stored, because the doubling loop in addChild would then never end.
    capacity_ = capacity > 0 ? capacity : kDefaultCapacity;
    return true;
}

void SpriteBatchNode::addChild(Node* child, int zOrder, int tag) {
    if (!child) return;
    auto* sprite = dynamic_cast<Sprite*>(child);
    if (!sprite || sprite->texture() != texture_) {
        std::fprintf(stderr, "engine: a batch node takes only sprites of its own texture, child ignored\n");
        return;
    }
    // The child is added before the count is compared, so a fifth child with a capacity of 4
    // raises it to 8.
    Node::addChild(child, zOrder, tag);
    while (childrenCount() > capacity_) capacity_ *= 2;
}

}  // namespace engine
