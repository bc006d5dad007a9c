/*
 * Provides menu items that run an action when activated and show one of up to three images. An
 * item calls either a callback or a handler on a target object, and setting one clears the other.
 * The image items keep their pictures as children and remember them in three slots; changes of
 * selection, enabling or children lead to updateImages, which decides the one to show. The
 * file-based items load sprites and pass them through the same slots.
 */
#include "engine/ui/MenuItem.h"

#include <cstdio>

#include "engine/scene/Sprite.h"

namespace engine {

// ---------------------------------------------------------------- MenuItem

MenuItem* MenuItem::create(MenuCallback callback) {
    auto* item = new MenuItem();
    item->initWithCallback(std::move(callback));
    return static_cast<MenuItem*>(item->autorelease());
}

bool MenuItem::initWithCallback(MenuCallback callback) {
    setAnchorPoint({0.5f, 0.5f});
    setCallback(std::move(callback));
    return true;
}

bool MenuItem::initWithTarget(Ref* target, MenuHandler handler) {
    setAnchorPoint({0.5f, 0.5f});
    setTarget(target, handler);
    return true;
}

// Clearing the target matters because activate looks at the target and handler first and would
// never reach the callback.
void MenuItem::setCallback(MenuCallback callback) {
    target_ = nullptr;
    handler_ = nullptr;
    callback_ = std::move(callback);
}

void MenuItem::setTarget(Ref* target, MenuHandler handler) {
    callback_ = nullptr;
    // Half a pair is useless, so if either part is null both are stored as null and activation
    // does nothing.
    if (!target || !handler) target = nullptr, handler = nullptr;
    target_ = target;
    handler_ = handler;
}

void MenuItem::activate() {
    if (!enabled_) return;
    // The called code may release this item, so a reference is held until activate returns.
    RefGuard keepSelf(this);
    if (target_ && handler_) {
        // Copies: the handler may replace the target or clean this item up.
        Ref* target = target_;
        MenuHandler handler = handler_;
        RefGuard keepTarget(target);
        (target->*handler)(this);
    } else if (callback_) {
        // A copy is called because the callback may set a new one on this item, which would
        // destroy the function while it is running.
        MenuCallback callback = callback_;
        callback(this);
    }
}

// An item built with a target does nothing when activated after this, since setTarget has already
// emptied the callback.
void MenuItem::cleanup() {
    Node::cleanup();
    target_ = nullptr;
    handler_ = nullptr;
}

// ---------------------------------------------------------------- MenuItemSprite

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, MenuCallback callback) {
    return create(normal, selected, nullptr, std::move(callback));
}

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled, MenuCallback callback) {
    auto* item = new MenuItemSprite();
    // The action is set first and the images second; if the images are refused, the item is
    // deleted and the caller gets null.
    if (item->initWithCallback(std::move(callback)) && item->initWithNodes(normal, selected, disabled))
        return static_cast<MenuItemSprite*>(item->autorelease());
    delete item;
    return nullptr;
}

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Ref* target, MenuHandler handler) {
    return create(normal, selected, nullptr, target, handler);
}

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled, Ref* target,
                                       MenuHandler handler) {
    auto* item = new MenuItemSprite();
    if (item->initWithTarget(target, handler) && item->initWithNodes(normal, selected, disabled))
        return static_cast<MenuItemSprite*>(item->autorelease());
    delete item;
    return nullptr;
}

// The normal image is required, the other two are optional. replaceImage refuses a node that
// already has a parent and leaves the slot empty, so the final comparison reports such a refusal
// as failure. One node cannot fill two slots either: after the first it has this item as its
// parent.
bool MenuItemSprite::initWithNodes(Node* normal, Node* selected, Node* disabled) {
    if (!normal) return false;
    setNormalImage(normal);
    setSelectedImage(selected);
    setDisabledImage(disabled);
    return normalImage_ == normal;
}

// Takes the slot by reference, so one routine serves the three members. Returns true when the slot
// holds the requested image afterwards, including when nothing had to change; a null image empties
// the slot.
bool MenuItemSprite::replaceImage(Node*& slot, Node* image) {
    // This test must come before the parent check, because an image already in the slot has this
    // item as its parent and would be refused.
    if (image == slot) return true;
    if (image && image->parent()) {
        std::fprintf(stderr, "engine: menu item image already has a parent, ignored\n");
        return false;
    }
    Node* old = slot;
    // The slot changes first, so removing the old image does not clear the new one.
    slot = image;
    if (image) {
        // A zero anchor puts the image's lower left corner at its position, in line with the
        // content box that setNormalImage copies from it.
        image->setAnchorPoint({0, 0});
        addChild(image);
    }
    if (old) removeChild(old, true);
    // The new image has to be shown or hidden to suit the present state, and losing the old one
    // may bring back the normal image.
    updateImages();
    return true;
}

// The item takes the normal image's size, which is also its touch area in a menu. Passing the
// current image again refreshes the size; a refused or null image leaves it alone.
void MenuItemSprite::setNormalImage(Node* image) {
    if (replaceImage(normalImage_, image) && image) setContentSize(image->contentSize());
}

void MenuItemSprite::setSelectedImage(Node* image) {
    replaceImage(selectedImage_, image);
}

void MenuItemSprite::setDisabledImage(Node* image) {
    replaceImage(disabledImage_, image);
}

void MenuItemSprite::selected() {
    // The base class goes first, because updateImages reads the state it changes.
    MenuItem::selected();
    updateImages();
}

void MenuItemSprite::unselected() {
    MenuItem::unselected();
    updateImages();
}

void MenuItemSprite::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    updateImages();
}

// Also covers images removed from outside through the node interface: the slot is emptied, so no
// pointer to a removed child remains in it.
void MenuItemSprite::onChildRemoved(Node* child) {
    for (Node** slot : {&normalImage_, &selectedImage_, &disabledImage_})
        if (*slot == child) *slot = nullptr;
    updateImages();
}

// Disabled takes precedence over selected, and a missing image falls back to the normal one. A
// disabled item without a disabled image therefore shows the normal image even while it is
// selected.
void MenuItemSprite::updateImages() {
    Node* shown = normalImage_;
    if (!isEnabled()) {
        if (disabledImage_) shown = disabledImage_;
    } else if (isSelected()) {
        if (selectedImage_) shown = selectedImage_;
    }
    // Exactly the chosen image is made visible, so pictures left over from an earlier state do not
    // overlap it.
    for (Node* image : {normalImage_, selectedImage_, disabledImage_})
        if (image) image->setVisible(image == shown);
}

// ---------------------------------------------------------------- MenuItemImage

namespace {
// An empty name is "no image"; an unloadable one is logged and also gives none.
Sprite* loadImage(const std::string& file) {
    if (file.empty()) return nullptr;
    Sprite* sprite = Sprite::create(file);
    if (!sprite) std::fprintf(stderr, "engine: menu item image '%s' cannot be loaded\n", file.c_str());
    return sprite;
}
}  // namespace

MenuItemImage* MenuItemImage::create(const std::string& normal, const std::string& selected,
                                     MenuCallback callback) {
    return create(normal, selected, std::string(), std::move(callback));
}

MenuItemImage* MenuItemImage::create(const std::string& normal, const std::string& selected,
                                     const std::string& disabled, MenuCallback callback) {
    auto* item = new MenuItemImage();
    if (item->initWithCallback(std::move(callback)) && item->initWithFiles(normal, selected, disabled))
        return static_cast<MenuItemImage*>(item->autorelease());
    delete item;
    return nullptr;
}

MenuItemImage* MenuItemImage::create(const std::string& normal, const std::string& selected, Ref* target,
                                     MenuHandler handler) {
    return create(normal, selected, std::string(), target, handler);
}

MenuItemImage* MenuItemImage::create(const std::string& normal, const std::string& selected,
                                     const std::string& disabled, Ref* target, MenuHandler handler) {
    auto* item = new MenuItemImage();
    if (item->initWithTarget(target, handler) && item->initWithFiles(normal, selected, disabled))
        return static_cast<MenuItemImage*>(item->autorelease());
    delete item;
    return nullptr;
}

bool MenuItemImage::initWithFiles(const std::string& normal, const std::string& selected,
                                  const std::string& disabled) {
    // A normal image that cannot be loaded arrives as null and makes the whole init fail; a
    // missing selected or disabled image only leaves its slot empty.
    return initWithNodes(loadImage(normal), loadImage(selected), loadImage(disabled));
}

void MenuItemImage::setNormalImage(const std::string& file) {
    Sprite* sprite = loadImage(file);
    // A failed load keeps the current image, while an empty name removes it on purpose.
    if (sprite || file.empty()) setNormalImage(static_cast<Node*>(sprite));
}

void MenuItemImage::setSelectedImage(const std::string& file) {
    Sprite* sprite = loadImage(file);
    // Same rule as for the normal image: clear on an empty name, keep on a failed load.
    if (sprite || file.empty()) setSelectedImage(static_cast<Node*>(sprite));
}

void MenuItemImage::setDisabledImage(const std::string& file) {
    Sprite* sprite = loadImage(file);
    // Once this slot is empty, a disabled item shows its normal image.
    if (sprite || file.empty()) setDisabledImage(static_cast<Node*>(sprite));
}

}  // namespace engine
