/*
 * Turns a name into a sprite and hangs it on a node; the table-row overload scales the row's
 * fractions by the visible size and then hands over to the first one.
 */
#include "hazards/BackdropSprite.h"

#include "engine/scene/Sprite.h"
#include "shell/VisibleRect.h"

engine::Sprite* addBackdropSprite(engine::Node* parent, const std::string& name, engine::Vec2 anchor,
                                  engine::Vec2 position, int z, bool aliased) {
    bool isPicture = name.find('/') != std::string::npos;
    engine::Sprite* sprite =
        isPicture ? engine::Sprite::create(name) : engine::Sprite::createWithSpriteFrameName(name);
    if (!sprite) return nullptr;
    if (aliased)
        if (engine::Texture2D* texture = sprite->texture()) texture->setAliasTexParameters();
    sprite->setAnchorPoint(anchor);
    sprite->setPosition(position);
    parent->addChild(sprite, z);
    return sprite;
}

engine::Sprite* addBackdropSprite(engine::Node* parent, const BackdropPlace& place, bool aliased) {
    // On a 960 by 640 view, a row at x 0.5 and y 0.25 lands at (480, 160).
    const engine::Size size = VisibleRect::getVisibleRect().size;
    return addBackdropSprite(parent, place.name, place.anchor, {place.x * size.width, place.y * size.height},
                             place.z, aliased);
}
