// Buttons for a Menu: an item reacts to select / unselect / activate, and the sprite and image
// items show a normal, selected or disabled picture according to that state.
#pragma once

#include <functional>
#include <string>

#include "engine/core/RefPtr.h"
#include "engine/scene/Node.h"

namespace engine {

/// What an item calls when it is activated; the sender is the item.
using MenuCallback = std::function<void(Ref* sender)>;

/// A member function of a target object called with the item that was activated.
using MenuHandler = void (Ref::*)(Ref* sender);

/// Converts `&Derived::method` into a MenuHandler (Ref must be a non-virtual base of Derived).
template <class T>
MenuHandler menuSelector(void (T::*method)(Ref*)) {
    return static_cast<MenuHandler>(method);
}

/// The base item: no picture, an enabled flag, a selected flag and the activation callback.
/// Its anchor is its centre, so its position is where its middle sits in the menu.
class MenuItem : public Node {
public:
    /// An item without picture (give it a content size to make it touchable).
    static MenuItem* create(MenuCallback callback = {});
    bool init() override { return initWithCallback({}); }
    bool initWithCallback(MenuCallback callback);
    /// The target is retained until it is replaced, the item is cleaned up, or the item dies.
    bool initWithTarget(Ref* target, MenuHandler handler);

    void setCallback(MenuCallback callback);
    /// Replaces any callback; a null target or handler leaves the item without one.
    void setTarget(Ref* target, MenuHandler handler);

    /// The finger is on the item.
    virtual void selected() { selected_ = true; }
    /// The finger left the item or was lifted.
    virtual void unselected() { selected_ = false; }
    /// Calls the callback (when enabled). The item and the target stay alive for the whole call,
    /// so the callback may remove the item, its menu or the whole screen.
    virtual void activate();
    bool isSelected() const { return selected_; }

    /// A disabled item ignores touches and activation.
    virtual void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }

    /// Drops the retained target too: the tree is being torn down, and the target is often the
    /// layer holding this item's menu, which would otherwise keep both alive in a cycle.
    void cleanup() override;

private:
    MenuCallback callback_;
    RefPtr<Ref> target_;
    MenuHandler handler_ = nullptr;
    bool enabled_ = true;
    bool selected_ = false;
};

/// An item showing one of up to three nodes (usually sprites), as children of the item.
/// The content size is the normal image's; the selected and disabled images are optional and
/// the normal image stands in for a missing one.
class MenuItemSprite : public MenuItem {
public:
    static MenuItemSprite* create(Node* normal, Node* selected, MenuCallback callback = {});
    static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled, MenuCallback callback);
    static MenuItemSprite* create(Node* normal, Node* selected, Ref* target, MenuHandler handler);
    static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled, Ref* target,
                                  MenuHandler handler);
    /// Fails without a normal image.
    bool initWithNodes(Node* normal, Node* selected, Node* disabled);

    /// Each replaces the current image (removing it from the item); null removes it. A node
    /// that already has another parent is refused.
    void setNormalImage(Node* image);
    void setSelectedImage(Node* image);
    void setDisabledImage(Node* image);
    Node* normalImage() const { return normalImage_; }
    Node* selectedImage() const { return selectedImage_; }
    Node* disabledImage() const { return disabledImage_; }

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

protected:
    void onChildRemoved(Node* child) override;

private:
    /// Puts `image` into `slot` as a child; false when the node belongs to someone else.
    bool replaceImage(Node*& slot, Node* image);
    /// Shows the one image that matches the state.
    void updateImages();

    Node* normalImage_ = nullptr;
    Node* selectedImage_ = nullptr;
    Node* disabledImage_ = nullptr;
};

/// A sprite item built from picture files loaded through the texture cache. An empty name means
/// no image; create fails when the normal picture cannot be loaded.
class MenuItemImage : public MenuItemSprite {
public:
    static MenuItemImage* create(const std::string& normal, const std::string& selected,
                                 MenuCallback callback = {});
    static MenuItemImage* create(const std::string& normal, const std::string& selected,
                                 const std::string& disabled, MenuCallback callback);
    static MenuItemImage* create(const std::string& normal, const std::string& selected, Ref* target,
                                 MenuHandler handler);
    static MenuItemImage* create(const std::string& normal, const std::string& selected,
                                 const std::string& disabled, Ref* target, MenuHandler handler);
    bool initWithFiles(const std::string& normal, const std::string& selected, const std::string& disabled);

    using MenuItemSprite::setDisabledImage;
    using MenuItemSprite::setNormalImage;
    using MenuItemSprite::setSelectedImage;
    /// Loads the picture and shows it in place of the current one; an unloadable file keeps the
    /// current image (and is logged), an empty name removes it.
    void setNormalImage(const std::string& file);
    void setSelectedImage(const std::string& file);
    void setDisabledImage(const std::string& file);
};

}  // namespace engine
