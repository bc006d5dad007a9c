/*
 * Creates labels and sprites, places them and hands them to the caller's parent node, which must
 * not be null. Creation is checked before the parent is touched, so a failure leaves the parent as
 * it was.
 */
#include "shell/NodeBuilders.h"

#include <algorithm>

#include "engine/resources/TextureCache.h"

engine::Label* addLabel(engine::Node* parent, const std::string& text, float size, engine::Vec2 anchor,
                        engine::Vec2 position, int z) {
    engine::Label* label = engine::Label::create(text, kGameFont, size);
    if (!label) return nullptr;
    label->setAnchorPoint(anchor);
    label->setPosition(position);
    parent->addChild(label, z);
    return label;
}

engine::Label* addLabel(engine::Node* parent, const std::string& text, float size, engine::Vec2 anchor,
                        engine::Vec2 position, int z, int tag) {
    // Passing z explicitly selects the overload without a tag.
    engine::Label* label = addLabel(parent, text, size, anchor, position, z);
    if (label) label->setTag(tag);
    return label;
}

// Measures two throwaway labels that are never added to a node. For caption "x", number 250 and
// suffix "m" it returns the width of "x250m" less that of "x2m", clamped so that it is not
// negative.
float widthPastOneDigit(const std::string& caption, int number, const std::string& suffix, float size) {
    const std::string digits = std::to_string(number);
    if (digits.size() < 2) return 0;
    engine::Label* full = engine::Label::create(caption + digits + suffix, kGameFont, size);
    engine::Label* oneDigit = engine::Label::create(caption + digits.substr(0, 1) + suffix, kGameFont, size);
    if (!full || !oneDigit) return 0;
    return std::max(0.0f, full->contentSize().width - oneDigit->contentSize().width);
}

engine::Sprite* addPicture(engine::Node* parent, const char* file, engine::Vec2 anchor, engine::Vec2 position,
                           int z) {
    engine::Sprite* sprite = engine::Sprite::create(file);
    // Placed before the null check so that a failed load is covered too. Another call for the same
    // file has to load the picture again.
    engine::TextureCache::instance().removeTextureForKey(file);
    if (!sprite) return nullptr;
    sprite->setAnchorPoint(anchor);
    sprite->setPosition(position);
    parent->addChild(sprite, z);
    return sprite;
}

void dropPictures(std::initializer_list<const char*> files) {
    for (const char* file : files) engine::TextureCache::instance().removeTextureForKey(file);
}
