/*
 * Builds one section of the scrolling backdrop: a node full of sprites, carried sideways by a
 * Box2D body. initB creates the section and hands over to initBG, which has one of the deal
 * methods add the content for the kind and record its width in sectionWidth, then makes a body
 * with a box of that width. The random kind branches once more, into corals, treasures or a
 * passage of joined panels. setsudu changes the speed later.
 */
#include "hazards/BgSigle.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cstdlib>

#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "hazards/BackdropSprite.h"
#include "shell/NodeBuilders.h"
#include "shell/RandomUtils.h"
#include "shell/SaveStore.h"
#include "shell/VisibleRect.h"

namespace {

constexpr const char* kStartBasePicture = "backGround/Scene1/dovrakeljidi.png";
constexpr const char* kSandFrame = "shazi.png";
// By the far draw's parity.
constexpr const char* kFarPictures[] = {"backGround/Scene3/beijing.png", "backGround/Scene2/beijing.png"};
constexpr const char* kCoralFrames[] = {"shanhu1.png", "shanhu2.png", "shanhu3.png",
                                        "shanhu4.png", "shanhu5.png", "shanhu6.png"};
// These eight names fill the order array of dealSlots; a ninth would need a larger one.
constexpr const char* kTreasureFrames[] = {"baoxiang1.png", "baoxiang2.png", "baoxiang3.png",
                                           "jinzi.png",     "mugun1.png",    "shuijing.png",
                                           "jinzi2.png",    "shuijing2.png"};
constexpr const char* kPassageEntrance = "backGround/Scene4/rukou.png";
constexpr const char* kPassagePanels[] = {"backGround/Scene4/beijing.png", "backGround/Scene4/beijing2.png",
                                          "backGround/Scene4/beijing3.png", "backGround/Scene4/beijing4.png"};
constexpr const char* kPassageExit = "backGround/Scene4/chukou.png";
constexpr const char* kPassageItems[] = {"daoju1.png", "daoju2.png"};

// The best-distance board of the start base: every item anchored at its top-left corner, at
// fractions of the visible area.
constexpr float kBoardFontSize = 32;
// What a board item shows: a frame, or one of the three texts.
enum class BoardText { None, Caption, Distance, Coins };
// A row shows either a frame or a text: when frame is set, text is not read.
struct BoardPlace {
    const char* frame;
    BoardText text;
    float x, y;  // times W and H
    int z;
};
constexpr BoardPlace kBoard[] = {
    {"BestBG.png", BoardText::None, 0.859f, 0.906f, 2}, {nullptr, BoardText::Caption, 0.9f, 0.89f, 3},
    {nullptr, BoardText::Distance, 0.92f, 0.819f, 3},   {"bestJB.png", BoardText::None, 0.92f, 0.764f, 3},
    {nullptr, BoardText::Coins, 0.95f, 0.764f, 3},
};

// Layers within a section.
constexpr int kStartBaseZ = 1;
constexpr int kSandZ = 1;
constexpr int kFarZ = 1;
constexpr int kSlotItemZ = 3;
constexpr int kEntranceZ = 2;
constexpr int kPanelZ = 3;
constexpr int kPassageItemZ = 4;
constexpr int kExitZ = 3;

// The body: a sensor that reports nothing.
constexpr float kAngularDamping = 0.05f;
constexpr int kGroupIndex = -2;

// The largest kind deal1 builds: the top draws give 5, which has no builder.
constexpr int kLastRandomKind = 4;

engine::Size visibleSize() {
    return VisibleRect::getVisibleRect().size;
}

}  // namespace

// The section comes back autoreleased, so the caller must add it to a node or hold a reference to
// keep it. The texts and the number are used by the start base alone: text1 is the distance, text2
// the caption.
BgSigle* BgSigle::initB(BodyRegistry* bodies, int kind, engine::Vec2 position, float speed,
                        const std::string& text1, int number, const std::string& text2) {
    auto* section = new BgSigle(bodies, speed);
    section->autorelease();
    section->initBG(kind, position, text1, number, text2);
    return section;
}

BgSigle::BgSigle(BodyRegistry* bodies, float speed) : bodies(bodies), sectionSpeed(speed) {}

BgSigle::~BgSigle() {
    removeAllChildrenWithCleanup(true);
}

void BgSigle::initBG(int kind, engine::Vec2 position, const std::string& text1, int number,
                     const std::string& text2) {
    sectionKind = kind;
    switch (kind) {
        case kSectionStartBase:
            deal0(text1, number, text2);
            break;
        case kSectionRandom:
            deal1();
            break;
        case kSectionSand:
            dealsz();
            break;
        case kSectionFar:
            dealbg();
            break;
        // An unknown kind adds no content but still goes on to get a body.
        default:
            break;
    }

    // Content first: the box is as wide as what it carries.
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.allowSleep = true;
    def.position.Set(position.x / kPtmRatio, position.y / kPtmRatio);
    def.angle = 0;
    def.angularDamping = kAngularDamping;
    setPhysicisBody(bodies->createBody(def, this));
    b2Body* body = getBody();
    // Without a body the section keeps its content but gets no box and no velocity.
    if (!body) return;

    b2PolygonShape box;
    // SetAsBox takes half extents in metres: at 32 points to the metre, a section 1280 points wide
    // gives 20.
    box.SetAsBox(sectionWidth / 2 / kPtmRatio, visibleSize().height / 2 / kPtmRatio);
    b2FixtureDef fixture;
    fixture.shape = &box;
    fixture.isSensor = true;
    fixture.density = 0;
    fixture.friction = 0;
    fixture.restitution = 0;
    // Box2D's default filter looks at the groups first: two fixtures of the same negative group
    // never collide. For all others the empty category and mask refuse the contact.
    fixture.filter.categoryBits = 0;
    fixture.filter.maskBits = 0;
    fixture.filter.groupIndex = kGroupIndex;
    body->CreateFixture(&fixture);
    body->SetLinearVelocity(b2Vec2(sectionSpeed, 0));
}

// The speed is stored even when there is no body. The vertical velocity is set to 0 along with it.
void BgSigle::setsudu(float v) {
    sectionSpeed = v;
    if (b2Body* body = getBody()) body->SetLinearVelocity(b2Vec2(v, 0));
}

// The anchor is the bottom-left corner, so a position is a left edge and pictures can be chained
// by adding widths. The result is null when the package lacks the picture, so test it before
// reading a size.
engine::Sprite* BgSigle::addContent(const char* name, engine::Vec2 position, int z) {
    return addBackdropSprite(this, name, {0, 0}, position, z, true);
}

void BgSigle::deal0(const std::string& text1, int number, const std::string& text2) {
    const engine::Size size = visibleSize();
    if (engine::Sprite* base = addContent(kStartBasePicture, {0, 0}, kStartBaseZ))
        sectionWidth = base->contentSize().width;

    // The order has to follow the enumerators None, Caption, Distance, Coins, because the label
    // below picks its text by that index.
    const std::string texts[] = {"", text2, text1, itostring(number)};  // by BoardText
    for (const BoardPlace& place : kBoard) {
        // Fractions of the visible area, not of the base picture: in an area of 1000 by 600 the
        // first row's top-left corner lies at 859, 543.6.
        const engine::Vec2 at(place.x * size.width, place.y * size.height);
        if (place.frame) {
            addBackdropSprite(this, place.frame, {0, 1}, at, place.z, true);
            continue;
        }
        engine::Label* label =
            engine::Label::create(texts[static_cast<int>(place.text)], kGameFont, kBoardFontSize);
        if (!label) continue;
        label->setAnchorPoint({0, 1});
        label->setPosition(at);
        addChild(label, place.z);
    }
}

void BgSigle::deal1() {
    long r = lrand48();
    // f runs from 0 to 1, so the three kinds get about a third of the draws each. A draw of 0
    // gives 2; 1073741824 gives f 0.5, then 3.5, which is cut to 3.
    float f = static_cast<float>(r) / 2147483648.0f;
    // The largest draws come out as 5, which has no builder: they build a passage like 4.
    int kind = std::min(static_cast<int>(3 * f + 2), kLastRandomKind);
    switch (kind) {
        case 2:
            deal2();
            break;
        case 3:
            deal3();
            break;
        case 4:
            deal4();
            break;
    }
}

void BgSigle::deal2() {
    dealSlots(kCoralFrames, static_cast<int>(std::size(kCoralFrames)));
}

void BgSigle::deal3() {
    dealSlots(kTreasureFrames, static_cast<int>(std::size(kTreasureFrames)));
}

// Spreads the n pictures over n equal slots, with RandNum's order deciding which slot each one
// takes.
void BgSigle::dealSlots(const char* const* frames, int n) {
    const engine::Size size = visibleSize();
    const float w = size.width, h = size.height;
    sectionWidth = w;

    int order[8];
    for (int i = 0; i < n; ++i) order[i] = i;
    RandNum(order, n);

    for (int i = 0; i < n; ++i) {
        // The slots cover eight ninths of the width. At w 900 and n 8, slot 3 runs from 300 to
        // 400. x is the picture's left edge, so the art may reach beyond its slot.
        int k = order[i];
        // In single precision and in this order, so the slot ends fall where they always have.
        float from = static_cast<float>(k) * w * 8 / 9 / static_cast<float>(n);
        float to = static_cast<float>(k + 1) * w * 8 / 9 / static_cast<float>(n);
        int x = GetRanInteger(static_cast<int>(from), static_cast<int>(to));
        // The bounds are reversed, so this is always H/11; the draw is consumed all the same.
        int y = GetRanInteger(static_cast<int>(h / 11), static_cast<int>(h / 12));
        addContent(frames[i], {static_cast<float>(x), static_cast<float>(y)}, kSlotItemZ);
    }
}

void BgSigle::deal4() {
    const float h = visibleSize().height;
    float e = 0;
    if (engine::Sprite* entrance = addContent(kPassageEntrance, {0, 0}, kEntranceZ))
        e = entrance->contentSize().width;

    engine::Sprite* panels[std::size(kPassagePanels)] = {};
    // The panels go in at 0 first, because their places depend on the width of the first one,
    // known once it is loaded.
    for (std::size_t i = 0; i < std::size(kPassagePanels); ++i)
        panels[i] = addContent(kPassagePanels[i], {0, 0}, kPanelZ);
    // The first panel's width stands for all four, so they must be equally wide for the seams to
    // close.
    float b = panels[0] ? panels[0]->contentSize().width : 0;

    // Reseeds and consumes twenty draws; the order itself is not used.
    int scratch[] = {0, 1, 2, 3};
    // The call also shapes the draws after it: without it the two items below could land on other
    // panels.
    RandNum(scratch, static_cast<int>(std::size(scratch)));

    // Each seam overlaps by one point.
    float x[std::size(kPassagePanels)];
    for (std::size_t i = 0; i < std::size(kPassagePanels); ++i) {
        // With e 300 and b 500 the panels start at 299, 798, 1297 and 1796.
        x[i] =
            static_cast<float>(static_cast<int>(e - static_cast<float>(i + 1) + static_cast<float>(i) * b));
        if (panels[i]) panels[i]->setPosition(x[i], 0);
    }

    // The remainder picks the first or the second panel; the last two get no item.
    long r = lrand48();
    engine::Sprite* first = addContent(kPassageItems[0], {x[r % 2], h / 4}, kPassageItemZ);
    float firstWidth = first ? first->contentSize().width : 0;
    // A draw of its own, so both items may land on one panel. The second is moved right by the
    // first one's width: with the panel at 299 and a first item 60 wide, it starts at 359.
    long s = lrand48();
    addContent(kPassageItems[1], {x[s % 2] + firstWidth, h / 2}, kPassageItemZ);

    // The exit overlaps the last panel by a point as well: 1796 - 1 + 500 = 2295, and an exit 300
    // wide makes sectionWidth 2595.
    float exitX = x[3] - 1 + b;
    engine::Sprite* exit = addContent(kPassageExit, {exitX, 0}, kExitZ);
    sectionWidth = exitX + (exit ? exit->contentSize().width : 0);
}

void BgSigle::dealsz() {
    // A missing frame leaves sectionWidth as it was.
    if (engine::Sprite* sand = addContent(kSandFrame, {0, 0}, kSandZ))
        sectionWidth = sand->contentSize().width;
}

// The width is read from the picture that was drawn, so the two need not be equally wide.
void BgSigle::dealbg() {
    long r = lrand48();
    if (engine::Sprite* far = addContent(kFarPictures[r % 2], {0, 0}, kFarZ))
        sectionWidth = far->contentSize().width;
}
