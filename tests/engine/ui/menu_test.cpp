// Menus and their items: which touches reach which item, what activation may do to the tree,
// and which picture an item shows.
#include "engine/ui/Menu.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/RefPtr.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/MenuItem.h"
#include "support/AssetFixture.h"
#include "support/Headless.h"

using namespace engine;
using testing_support::EngineTest;
using testing_support::stepFrames;
using testing_support::touchCancel;
using testing_support::touchDown;
using testing_support::touchMove;
using testing_support::touchUp;

namespace {

// A textureless sprite has a size and can be drawn, which is enough for hit tests and spares these
// tests any image files.
Sprite* box(float w, float h) {
    Sprite* s = Sprite::create();
    s->setTextureRect(Rect(0, 0, w, h));
    return s;
}

// A layer behind the menus that records whether a touch got past them.
class Backstop : public Layer {
public:
    // Touches are enabled once Layer::init has run. The layer then takes part in dispatch at
    // priority 0, after ordinary menus at -128 and before a ListMenu at 1.
    bool init() override {
        Layer::init();
        setTouchEnabled(true);
        return true;
    }
    // Claims whatever reaches it, so the counter tells whether something ahead of it swallowed the
    // touch.
    bool touchBegan(Touch*) override {
        ++began;
        return true;
    }
    int began = 0;
};

// The game's list menu registers behind ordinary layers.
class ListMenu : public Menu {
public:
    // Replaces the menu's own registration, so the usual -128 never applies. Lower numbers are
    // served first, which puts priority 1 behind layers at 0.
    void registerWithTouchDispatcher() override {
        Director::instance().touchDispatcher().addTargetedDelegate(this, 1, true);
    }
};

class MenuTest : public EngineTest {
protected:
    // The scene is already running when the layer is added, so whatever the tests attach below it
    // enters a live tree. Some tests call this again for each case; it replaces scene and layer
    // but leaves the activated list alone.
    void SetUp() override {
        EngineTest::SetUp();
        scene = Scene::create();
        testing_support::runScene(scene);
        layer = Layer::create();
        scene->addChild(layer);
    }

    /// A 40 x 20 item centred on (x, y) that logs its name when activated.
    MenuItemSprite* item(const std::string& name, float x, float y) {
        // The name is captured by value because the callback runs long after this call returns. It
        // also captures the fixture, which has to outlive the item.
        MenuItemSprite* it = MenuItemSprite::create(box(40, 20), box(40, 20),
                                                    [this, name](Ref*) { activated.push_back(name); });
        it->setPosition(x, y);
        return it;
    }

    /// A menu at the origin of the layer, as the game places them.
    Menu* menuWith(std::initializer_list<MenuItem*> items) {
        Menu* m = Menu::createWithItems(items);
        // With the menu at the origin, item positions equal layer coordinates, and screen
        // coordinates too as long as the layer isn't moved or scaled.
        m->setPosition(0, 0);
        layer->addChild(m);
        return m;
    }

    // Plain pointers that own nothing: the running tree keeps both objects alive, so they are
    // stale once the tree has been torn down.
    Scene* scene = nullptr;
    Layer* layer = nullptr;
    std::vector<std::string> activated;
};

using Names = std::vector<std::string>;

// ---------------------------------------------------------------- which touches activate

struct HitCase {
    const char* what;
    // Called after the menu is in the tree and before the touch, so each case changes a menu that
    // is already registered.
    std::function<void(Layer* layer, Menu* menu, MenuItem* item)> arrange;
    Vec2 point;
    bool hits;
};

TEST_F(MenuTest, TouchActivatesOnlyAVisibleEnabledItemUnderTheFinger) {
    // The item is 40 x 20 centred on (100, 100): it spans x 80..120, y 90..110.
    auto none = [](Layer*, Menu*, MenuItem*) {};
    // Layer point p ends up at 2p on the screen. The touch at (239, 219) therefore maps back to
    // (119.5, 109.5), just inside the item's corner at (120, 110), while (100, 100) maps back to
    // (50, 50), well outside.
    auto scaled = [](Layer* l, Menu*, MenuItem*) {
        l->setScale(2);
        l->setPosition(640, 360);
    };
    const HitCase cases[] = {
        {"centre", none, {100, 100}, true},
        {"bottom-left corner", none, {80, 90}, true},
        {"top-right corner", none, {120, 110}, true},
        {"just left of the item", none, {79.5f, 100}, false},
        {"just above the item", none, {100, 110.5f}, false},
        {"hidden menu", [](Layer*, Menu* m, MenuItem*) { m->setVisible(false); }, {100, 100}, false},
        {"hidden ancestor", [](Layer* l, Menu*, MenuItem*) { l->setVisible(false); }, {100, 100}, false},
        {"hidden item", [](Layer*, Menu*, MenuItem* i) { i->setVisible(false); }, {100, 100}, false},
        {"disabled item", [](Layer*, Menu*, MenuItem* i) { i->setEnabled(false); }, {100, 100}, false},
        {"disabled menu", [](Layer*, Menu* m, MenuItem*) { m->setEnabled(false); }, {100, 100}, false},
        {"parent moved", [](Layer* l, Menu*, MenuItem*) { l->setPosition(50, 0); }, {150, 100}, true},
        {"parent moved, old place",
         [](Layer* l, Menu*, MenuItem*) { l->setPosition(50, 0); },
         {100, 100},
         false},
        // Scaled twice about its centre, then moved so that its origin stays put: the item spans
        // x 160..240, y 180..220.
        {"parent scaled", scaled, {239, 219}, true},
        {"parent scaled, old place", scaled, {100, 100}, false},
    };
    for (const HitCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Builds a fresh scene and layer for every case, so no hidden node, moved layer or
        // registered delegate carries over from the one before.
        SetUp();
        Backstop* behind = createObject<Backstop>();
        // Added to the scene after the layer that holds the menu, yet the menu is still asked
        // first: priority decides, not the order in the tree.
        scene->addChild(behind);
        MenuItemSprite* it = item("play", 100, 100);
        Menu* menu = menuWith({it});
        c.arrange(layer, menu, it);

        touchDown(c.point.x, c.point.y);
        // Compares two truth values, so it also fails when a touch that should miss selects the
        // item.
        EXPECT_EQ(menu->selectedItem() == it, c.hits);
        EXPECT_EQ(behind->began, c.hits ? 0 : 1) << "the menu swallows the touches it claims";
        touchUp(c.point.x, c.point.y);
        EXPECT_EQ(activated, c.hits ? Names{"play"} : Names{});
        // The selection has to be gone after the touch ends, whether the item was activated or
        // never selected.
        EXPECT_FALSE(it->isSelected());
        TearDown();
        // Neither SetUp nor TearDown of this fixture empties the log, and a leftover name would
        // spoil the next comparison.
        activated.clear();
    }
}

TEST_F(MenuTest, TheSelectionFollowsTheFingerAndOnlyTheEndActivates) {
    // The items span x 80..120 and 180..220, both at y 90..110, so (150, 300) is clear of either
    // one.
    MenuItemSprite* a = item("a", 100, 100);
    MenuItemSprite* b = item("b", 200, 100);
    Menu* menu = menuWith({a, b});

    touchDown(100, 100);
    EXPECT_TRUE(a->isSelected());
    // The same finger slides from one item to the other: the old item must be unselected as the
    // new one is selected.
    touchMove(200, 100);
    EXPECT_FALSE(a->isSelected());
    EXPECT_TRUE(b->isSelected());
    EXPECT_EQ(menu->selectedItem(), b);
    touchMove(150, 300);  // off every item
    EXPECT_FALSE(b->isSelected());
    EXPECT_EQ(menu->selectedItem(), nullptr);
    EXPECT_TRUE(activated.empty());
    // The menu keeps tracking its touch while no item is selected, so sliding back onto an item
    // selects it again.
    touchMove(201, 101);
    touchUp(201, 101);
    EXPECT_EQ(activated, Names{"b"});
    EXPECT_FALSE(b->isSelected());

    // Lifted off every item: nothing.
    touchDown(100, 100);
    touchMove(150, 300);
    touchUp(150, 300);
    // The log accumulates over both gestures, so the single "b" is still the one from the first.
    EXPECT_EQ(activated, Names{"b"});
}

TEST_F(MenuTest, ACancelledTouchUnselectsWithoutActivating) {
    MenuItemSprite* a = item("a", 100, 100);
    Menu* menu = menuWith({a});
    touchDown(100, 100);
    touchCancel(100, 100);
    EXPECT_FALSE(a->isSelected());
    EXPECT_EQ(menu->selectedItem(), nullptr);
    EXPECT_TRUE(activated.empty());
    // The menu is free for the next touch.
    touchDown(100, 100);
    touchUp(100, 100);
    // A menu still holding on to the cancelled touch would turn this one away, just as it ignores
    // a second finger.
    EXPECT_EQ(activated, Names{"a"});
}

TEST_F(MenuTest, ASecondFingerIsIgnoredWhileTheFirstIsDown) {
    MenuItemSprite* a = item("a", 100, 100);
    MenuItemSprite* b = item("b", 200, 100);
    Menu* menu = menuWith({a, b});
    // The last argument tells the fingers apart. The second one goes down and up on b while the
    // first still holds a: it neither moves the selection nor activates anything.
    touchDown(100, 100, 0);
    touchDown(200, 100, 1);
    EXPECT_EQ(menu->selectedItem(), a);
    touchUp(200, 100, 1);
    touchUp(100, 100, 0);
    EXPECT_EQ(activated, Names{"a"});
}

TEST_F(MenuTest, HandlersCalledByHandWorkForAnUnregisteredMenu) {
    // A modal dialog forwards the touches it claimed to its own menu.
    MenuItemSprite* a = item("a", 100, 100);
    Menu* menu = menuWith({a});
    // Takes the menu out of dispatch, so the touch arrives through the direct calls below and
    // nowhere else.
    menu->setTouchEnabled(false);
    // Created with new, so the test owns one reference and gives it up with release() after the
    // last handler has returned.
    Touch* touch = new Touch(7);
    touch->setLocation({100, 100});
    // The return value is what a forwarding dialog would go by: true means the menu has claimed
    // the touch and expects its later moves and its end.
    EXPECT_TRUE(menu->touchBegan(touch));
    touch->setLocation({101, 99});
    menu->touchMoved(touch);
    menu->touchEnded(touch);
    touch->release();
    EXPECT_EQ(activated, Names{"a"});
}

// ---------------------------------------------------------------- registration

TEST_F(MenuTest, MenusRegisterAheadOfLayersAndASubclassMayRegisterOtherwise) {
    Menu* menu = menuWith({item("a", 100, 100)});
    EXPECT_EQ(menu->touchPriority(), -128);

    // Created without items, which is why b is added as an ordinary child. The priority is read
    // after the list has joined the running scene.
    ListMenu* list = createObject<ListMenu>();
    list->setPosition(0, 0);
    MenuItemSprite* b = item("b", 300, 300);
    list->addChild(b);
    layer->addChild(list);
    EXPECT_EQ(list->touchPriority(), 1);

    // A layer at priority 0 claims before the list menu does, and swallows.
    Backstop* front = createObject<Backstop>();
    // Sits between the two menus in priority. It gets the touch at (300, 300) ahead of the list,
    // but never sees the one at (100, 100), so its count stays at 1.
    scene->addChild(front);
    touchDown(300, 300);
    touchUp(300, 300);
    EXPECT_EQ(front->began, 1);
    EXPECT_TRUE(activated.empty());
    // But not before the ordinary menu.
    touchDown(100, 100);
    touchUp(100, 100);
    EXPECT_EQ(front->began, 1);
    EXPECT_EQ(activated, Names{"a"});
}

TEST_F(MenuTest, AMenuLeavingTheTreeUnregistersAndForgetsItsTouch) {
    MenuItemSprite* a = item("a", 100, 100);
    Menu* menu = menuWith({a});
    touchDown(100, 100);
    // Removal in the middle of a touch has to clear the selection and the registration at once.
    // Both checks come before the next frame step, because a and menu can't be read after it.
    menu->removeFromParent();
    EXPECT_FALSE(a->isSelected());
    EXPECT_FALSE(Director::instance().touchDispatcher().isRegistered(menu));
    stepFrames(1);  // the menu and its item are freed here
    // The rest of the gesture now finds no menu; a delegate entry left behind would lead to a
    // freed object.
    touchMove(100, 100);
    touchUp(100, 100);
    EXPECT_TRUE(activated.empty());
}

// ---------------------------------------------------------------- what activation may do

TEST_F(MenuTest, TheCallbackMayTearDownTheItemTheMenuOrTheWholeScreen) {
    struct TearCase {
        const char* what;
        std::function<void(MenuItem* sender, Layer* layer)> tear;
    };
    // The cases remove ever larger parts of the tree, from the item alone up to the scene's whole
    // content, while the item's activation is still on the call stack.
    const TearCase cases[] = {
        {"item", [](MenuItem* sender, Layer*) { sender->removeFromParent(); }},
        {"menu", [](MenuItem* sender, Layer*) { sender->parent()->removeFromParent(); }},
        {"layer", [](MenuItem*, Layer* l) { l->removeFromParent(); }},
        {"every child of the scene", [](MenuItem*, Layer* l) { l->parent()->removeAllChildren(); }},
    };
    // Dispatched, or forwarded by hand as a modal dialog does (then no dispatcher holds the menu).
    for (bool byHand : {false, true}) {
        for (const TearCase& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (byHand ? ", forwarded by hand" : ", dispatched"));
            SetUp();
            int calls = 0;
            Layer* screen = layer;
            // Captures by reference: calls, c and screen are locals of this loop body and outlive
            // the taps below.
            MenuItemSprite* it = MenuItemSprite::create(box(40, 20), nullptr, [&](Ref* sender) {
                ++calls;
                c.tear(static_cast<MenuItem*>(sender), screen);
                // Reading the sender after the teardown needs a reference held outside the tree
                // for the length of the activation. It also shows that the item was unselected by
                // the time the callback got here.
                EXPECT_FALSE(static_cast<MenuItem*>(sender)->isSelected());  // still alive
            });
            it->setPosition(100, 100);
            Menu* menu = menuWith({it});
            stepFrames(1);  // from here on only the tree holds the screen

            if (byHand) {
                menu->setTouchEnabled(false);
                Touch* touch = new Touch();
                touch->setLocation({100, 100});
                ASSERT_TRUE(menu->touchBegan(touch));
                // The callback may remove this very menu, and here no dispatcher keeps it alive,
                // so it has to survive until its own touchEnded returns.
                menu->touchEnded(touch);
                touch->release();
            } else {
                touchDown(100, 100);
                touchUp(100, 100);
            }
            // Lets a frame pass so that releases put off until then take effect before the second
            // tap.
            stepFrames(1);
            EXPECT_EQ(calls, 1);
            // Nothing left registered points at the freed screen.
            touchDown(100, 100);
            // The count stays at 1 for different reasons: in the "item" case the menu may remain
            // but has nothing to activate, in the others the menu itself has left the tree.
            touchUp(100, 100);
            EXPECT_EQ(calls, 1);
            TearDown();
        }
    }
}

// Counts its live instances, to see who keeps a target alive.
class Target : public Layer {
public:
    Target() { ++alive; }
    ~Target() override { --alive; }
    void onPlay(Ref* sender) { lastSender = sender, ++plays; }
    /// Closes the screen it belongs to, then still touches its own members.
    void onClose(Ref* sender) {
        // Drops the tree's reference, so the writes that follow are valid only while something
        // else, such as the running activation, holds this layer.
        removeFromParent();
        lastSender = sender;
        ++closes;
    }
    int closes = 0;
    // Shared by the tests using this class and never reset, so a target that leaks in one would
    // upset the counts of the next.
    static inline int alive = 0;
    int plays = 0;
    Ref* lastSender = nullptr;
};

TEST_F(MenuTest, AMemberHandlerKeepsItsTargetAliveUntilTheTreeIsTornDown) {
    Target* target = createObject<Target>();
    MenuItemSprite* it = MenuItemSprite::create(box(40, 20), nullptr, target, menuSelector(&Target::onPlay));
    it->setPosition(100, 100);
    Menu* menu = Menu::create(it, nullptr);
    menu->setPosition(0, 0);
    target->addChild(menu);  // the usual cycle: the target holds the menu that holds the item
    scene->addChild(target);
    // Lets go of the references left from creation, so that the tree and the handler alone decide
    // how long the target lives.
    stepFrames(1);
    ASSERT_EQ(Target::alive, 1);

    touchDown(100, 100);
    touchUp(100, 100);
    EXPECT_EQ(target->plays, 1);
    EXPECT_EQ(target->lastSender, it);

    // Removed with cleanup, the cycle is broken and the layer dies.
    target->removeFromParent();
    // The target is freed no later than this step, so the check reads the static counter and not
    // the pointer. A cycle left intact would keep the count at 1.
    stepFrames(1);
    EXPECT_EQ(Target::alive, 0);
}

TEST_F(MenuTest, AMemberHandlerMayCloseItsOwnScreen) {
    Target* target = createObject<Target>();
    MenuItemSprite* close =
        MenuItemSprite::create(box(40, 20), nullptr, target, menuSelector(&Target::onClose));
    close->setPosition(100, 100);
    Menu* menu = Menu::create(close);
    menu->setPosition(0, 0);
    target->addChild(menu);
    scene->addChild(target);
    stepFrames(1);

    touchDown(100, 100);
    touchUp(100, 100);  // under ASan: the handler runs to its end on a live target
    // No frame step comes before this check: the layer must be gone by the time touchUp returns.
    // That also rules out reading closes through target here.
    EXPECT_EQ(Target::alive, 0) << "freed once the handler has returned";
}

TEST_F(MenuTest, AMemberHandlerOutlivesItsCallersReference) {
    // Starts with one reference owned by the test. After setTarget the item holds its own, so
    // release() leaves the target alive and activate() can still call it.
    Target* target = new Target();
    MenuItem* it = MenuItem::create();
    it->setTarget(target, menuSelector(&Target::onPlay));
    target->release();
    EXPECT_EQ(Target::alive, 1);
    it->activate();
    EXPECT_EQ(target->plays, 1);
    // The item held the last reference, so the count falls to 0 right here, with no frame step
    // needed.
    it->setCallback(nullptr);  // replacing the handler lets the target go
    EXPECT_EQ(Target::alive, 0);
}

// ---------------------------------------------------------------- pictures by state

TEST_F(MenuTest, AnItemShowsThePictureOfItsState) {
    // Three different sizes, so the content size of 40x20 shows that the item measures itself by
    // the normal picture.
    Sprite* normal = box(40, 20);
    Sprite* selected = box(44, 24);
    Sprite* disabled = box(30, 10);
    MenuItemSprite* it = MenuItemSprite::create(normal, selected, disabled, MenuCallback());
    EXPECT_EQ(it->contentSize(), Size(40, 20));

    // Joins the names of the visible pictures, so two showing at once fail the comparison just as
    // the wrong one would.
    auto shown = [&] {
        std::string s;
        if (normal->isVisible()) s += "normal ";
        if (selected->isVisible()) s += "selected ";
        if (disabled->isVisible()) s += "disabled ";
        return s;
    };
    EXPECT_EQ(shown(), "normal ");
    it->selected();
    EXPECT_EQ(shown(), "selected ");
    it->unselected();
    EXPECT_EQ(shown(), "normal ");
    it->setEnabled(false);
    EXPECT_EQ(shown(), "disabled ");
    it->setEnabled(true);
    EXPECT_EQ(shown(), "normal ");

    // Without the optional pictures the normal one stands in.
    it->setSelectedImage(nullptr);
    it->setDisabledImage(nullptr);
    // Clearing a picture also takes it out of the item's children, which leaves the normal one.
    EXPECT_EQ(it->childrenCount(), 1u);
    it->selected();
    EXPECT_TRUE(normal->isVisible());
    it->setEnabled(false);
    EXPECT_TRUE(normal->isVisible());
}

TEST_F(MenuTest, ReplacingTheNormalPictureResizesTheItem) {
    Sprite* first = box(40, 20);
    MenuItemSprite* it = MenuItemSprite::create(first, nullptr);
    Sprite* second = box(80, 30);
    it->setNormalImage(second);
    EXPECT_EQ(it->contentSize(), Size(80, 30));
    // The replaced picture must be detached, or it would go on being drawn beneath the new one.
    EXPECT_EQ(first->parent(), nullptr);
    EXPECT_EQ(second->parent(), it);
    EXPECT_EQ(it->normalImage(), second);
    // A picture owned elsewhere is refused.
    Node* elsewhere = Node::create();
    Sprite* owned = box(10, 10);
    elsewhere->addChild(owned);
    // A node has one parent at a time. The setter leaves the slot empty and the picture with its
    // owner, where taking it over would pull it out of another part of the tree.
    it->setSelectedImage(owned);
    EXPECT_EQ(it->selectedImage(), nullptr);
    EXPECT_EQ(owned->parent(), elsewhere);
}

// Built on the asset fixture because these pictures are loaded from files that the test writes
// itself.
class MenuItemImageTest : public asset_fixture::AssetTest {};

TEST_F(MenuItemImageTest, PicturesComeFromFilesAndCanBeReplacedByName) {
    writePng("play.png", 60, 30, {255, 0, 0, 255});
    writePng("play_on.png", 60, 30, {0, 255, 0, 255});
    writePng("wide.png", 90, 40, {0, 0, 255, 255});

    MenuItemImage* it = MenuItemImage::create("play.png", "play_on.png", [](Ref*) {});
    ASSERT_NE(it, nullptr);
    EXPECT_EQ(it->contentSize(), Size(60, 30));
    ASSERT_NE(it->selectedImage(), nullptr);
    EXPECT_EQ(it->disabledImage(), nullptr);

    it->setNormalImage("wide.png");
    EXPECT_EQ(it->contentSize(), Size(90, 40));
    const RefPtr<Node> before = it->selectedImage();  // held: nothing new can take its address
    it->setSelectedImage("missing.png");
    EXPECT_EQ(it->selectedImage(), before.get()) << "an unloadable file keeps the current picture";
    it->setDisabledImage("play.png");
    ASSERT_NE(it->disabledImage(), nullptr);
    it->setEnabled(false);
    EXPECT_TRUE(it->disabledImage()->isVisible());
    EXPECT_FALSE(it->normalImage()->isVisible());

    EXPECT_EQ(MenuItemImage::create("missing.png", "play_on.png"), nullptr);
}

}  // namespace
