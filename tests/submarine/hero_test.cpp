// The submarine: the picture and hull of each of the six kinds, its body and fixtures, its damaged
// and whole looks, drawing where its body is, and being built only once.
#include "submarine/Hero.h"

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "engine/core/RefPtr.h"
#include "engine/resources/TextureCache.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "submarine/BodyFollower.h"
#include "submarine/BodyRegistry.h"
#include "support/AssetFixture.h"

using testing_support::runScene;
using testing_support::stepFrames;

namespace {

struct Point {
    float x, y;
};
using Polygon = std::vector<Point>;

// The hulls in metres, counter-clockwise from the bow.
const std::vector<Polygon> kHulls = {
    {{1.25, 0.140625},
     {0.578125, 0.546875},
     {-0.15625, 0.546875},
     {-1.265625, -0.0625},
     {-1.21875, -0.75},
     {-0.15625, -0.9375},
     {0.6875, -0.9375},
     {1.28125, -0.609375}},
    {{1.21875, 0.475},
     {0.5375, 0.7875},
     {-0.890625, 0.7875},
     {-1.44375, -0.0375},
     {-0.90625, -0.75625},
     {1.084375, -0.75625},
     {1.421875, -0.084375}},
    {{1.375, 0.365625},
     {0.625, 0.696875},
     {-0.084375, 0.696875},
     {-1.296875, 0.3875},
     {-1.34375, -0.728125},
     {0.934375, -0.728125},
     {1.34375, -0.14375}},
    {{1.309375, 0.2875},
     {0.725, 0.871875},
     {0.015625, 0.871875},
     {-1.165625, 0.509375},
     {-1.165625, -0.53125},
     {-0.303125, -0.928125},
     {0.48125, -0.928125},
     {1.396875, -0.375}},
    {{1.296875, 0.259375},
     {0.66875, 0.95625},
     {-0.05, 0.95625},
     {-1.121875, 0.678125},
     {-1.41875, 0.128125},
     {-1.41875, -0.490625},
     {-0.725, -0.95625},
     {0.65625, -0.95625},
     {1.396875, -0.634375}},
    {{1.396875, 0.240625},
     {0.834375, 0.990625},
     {-0.109375, 0.990625},
     {-1.209375, 0.6},
     {-1.359375, 0.0375},
     {-1.34375, -0.5375},
     {-0.765625, -1.078125},
     {1.00625, -1.078125},
     {1.459375, -0.63125}},
};

// Submarine 2 shows the pictures numbered 4, submarine 3 those numbered 3.
const int kPictureNumber[6] = {1, 2, 4, 3, 5, 6};

std::string wholePicture(int number) {
    return "dunker/dovrakel" + std::to_string(number) + ".png";
}
std::string damagedPicture(int number) {
    return "dunker/dovrakel" + std::to_string(number) + "-poshun.png";
}
// Each whole picture has its own size, so the size tells which one was loaded.
int wholeWidth(int number) {
    return 80 + 4 * number;
}
int wholeHeight(int number) {
    return 40 + 2 * number;
}
constexpr int kDamagedWidth = 60, kDamagedHeight = 30;

bool near(Point a, b2Vec2 b) {
    return std::abs(a.x - b.x) < 1e-5f && std::abs(a.y - b.y) < 1e-5f;
}

Polygon verticesOf(const b2Fixture* fixture) {
    const auto* shape = static_cast<const b2PolygonShape*>(fixture->GetShape());
    Polygon out;
    for (int i = 0; i < shape->m_count; ++i) out.push_back({shape->m_vertices[i].x, shape->m_vertices[i].y});
    return out;
}

// Box2D may start the hull at another vertex: equal as cyclic sequences in the same turning order.
bool cyclicEqual(const Polygon& got, const Polygon& want) {
    if (got.size() != want.size()) return false;
    for (std::size_t shift = 0; shift < got.size(); ++shift) {
        bool all = true;
        for (std::size_t i = 0; i < got.size() && all; ++i)
            all = near(want[i], {got[(i + shift) % got.size()].x, got[(i + shift) % got.size()].y});
        if (all) return true;
    }
    return false;
}

float area(const Polygon& p) {
    float twice = 0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        const Point& a = p[i];
        const Point& b = p[(i + 1) % p.size()];
        twice += a.x * b.y - b.x * a.y;
    }
    return twice / 2;
}

// Strictly inside a counter-clockwise convex polygon, at least `margin` from every edge line.
bool insideConvex(const Polygon& p, Point q, float margin) {
    for (std::size_t i = 0; i < p.size(); ++i) {
        const Point& a = p[i];
        const Point& b = p[(i + 1) % p.size()];
        float ex = b.x - a.x, ey = b.y - a.y;
        float cross = ex * (q.y - a.y) - ey * (q.x - a.x);
        if (cross / std::hypot(ex, ey) < margin) return false;
    }
    return true;
}

// Two sheets of fixed size for the whole and damaged pictures of every submarine.
class HeroTest : public asset_fixture::AssetTest {
protected:
    void SetUp() override {
        AssetTest::SetUp();
        for (int n = 1; n <= 6; ++n) {
            writePng(wholePicture(n), wholeWidth(n), wholeHeight(n), asset_fixture::Rgba{200, 160, 40, 255});
            writePng(damagedPicture(n), kDamagedWidth, kDamagedHeight, asset_fixture::Rgba{90, 60, 20, 255});
        }
    }
    void TearDown() override {
        engine::Director::instance().setRenderer(nullptr);
        AssetTest::TearDown();
    }

    // A running scene holding the submarine where the run scene puts it.
    Hero* enter(int kind, engine::Vec2 at = {0, 720 * 1.34f / 3}) {
        scene = engine::Scene::create();
        auto* hero = new Hero(bodies, kind);
        hero->autorelease();
        hero->setPosition(at);
        scene->addChild(hero, 4, kTagHero);
        runScene(scene);
        return hero;
    }

    engine::RefPtr<BodyRegistry> bodies{BodyRegistry::create(b2Vec2(0, 0))};
    b2World& world = *bodies->world();
    engine::Scene* scene = nullptr;
};

TEST_F(HeroTest, EachKindShowsItsPictureAndOwnsItsHullBody) {
    for (int kind = 0; kind < 6; ++kind) {
        SCOPED_TRACE("kind " + std::to_string(kind));
        int number = kPictureNumber[kind];
        // Left aliased by someone else: entering switches the hull picture to smooth filtering.
        engine::TextureCache::instance().addImage(wholePicture(number))->setAliasTexParameters();

        const engine::Vec2 at{100.0f + 10 * kind, 321.6f};
        Hero* hero = enter(kind, at);

        ASSERT_NE(hero->shipSprite, nullptr);
        ASSERT_NE(hero->shipSprite->texture(), nullptr);
        EXPECT_EQ(hero->shipSprite->texture()->key(), wholePicture(number));
        EXPECT_TRUE(hero->shipSprite->texture()->isLinearFiltering());
        EXPECT_EQ(hero->shipSprite->parent(), hero);
        EXPECT_EQ(hero->shipSprite->zOrder(), 2);
        EXPECT_EQ(hero->shipSprite->position(), engine::Vec2(0, 0));
        EXPECT_EQ(hero->shipWidth, wholeWidth(number));
        EXPECT_EQ(hero->shipHeight, wholeHeight(number));
        EXPECT_EQ(hero->getxiFdiance(), 5.0f);

        b2Body* body = hero->getPhysicsBody();
        ASSERT_NE(body, nullptr);
        EXPECT_EQ(body->GetType(), b2_dynamicBody);
        EXPECT_TRUE(body->IsSleepingAllowed());
        EXPECT_EQ(body->GetAngularDamping(), 0.0f);
        EXPECT_FLOAT_EQ(body->GetPosition().x, at.x / 32);
        EXPECT_FLOAT_EQ(body->GetPosition().y, at.y / 32);
        EXPECT_EQ(body->GetAngle(), 0.0f);
        EXPECT_EQ(bodyOwner(body), hero);

        const Polygon& hull = kHulls[kind];
        std::vector<b2Fixture*> onBody;
        for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) onBody.push_back(f);
        std::vector<b2Fixture*> listed = hero->getHullFixtures();
        std::sort(onBody.begin(), onBody.end());
        std::sort(listed.begin(), listed.end());
        EXPECT_EQ(listed, onBody);
        ASSERT_EQ(listed.size(), hull.size() <= 8 ? 1u : 2u);

        for (b2Fixture* f : listed) {
            EXPECT_EQ(f->GetType(), b2Shape::e_polygon);
            EXPECT_FALSE(f->IsSensor());
            EXPECT_FLOAT_EQ(f->GetDensity(), 0.2f);
            EXPECT_EQ(f->GetFriction(), 0.0f);
            EXPECT_EQ(f->GetRestitution(), 1.0f);
            EXPECT_EQ(f->GetFilterData().categoryBits, 2);
            EXPECT_EQ(f->GetFilterData().maskBits, 1);
            EXPECT_EQ(f->GetFilterData().groupIndex, -1);
        }

        if (listed.size() == 1) {
            EXPECT_TRUE(cyclicEqual(verticesOf(listed[0]), hull));
        } else {
            // Two pieces that are exactly the hull: built from its vertices only, every vertex
            // used, the same area, and every point well inside the hull in exactly one piece.
            Polygon a = verticesOf(listed[0]), b = verticesOf(listed[1]);
            for (const Polygon* piece : {&a, &b})
                for (Point v : *piece)
                    EXPECT_TRUE(std::any_of(hull.begin(), hull.end(),
                                            [&](Point h) {
                                                return near(h, {v.x, v.y});
                                            }))
                        << "(" << v.x << ", " << v.y << ") is not a hull vertex";
            for (Point h : hull) {
                auto has = [&](const Polygon& p) {
                    return std::any_of(p.begin(), p.end(), [&](Point v) { return near(h, {v.x, v.y}); });
                };
                EXPECT_TRUE(has(a) || has(b)) << "(" << h.x << ", " << h.y << ") is missing";
            }
            EXPECT_NEAR(area(a) + area(b), area(hull), 1e-5);
            for (float x = -1.5f; x < 1.5f; x += 0.0371f)
                for (float y = -1.1f; y < 1.1f; y += 0.0373f) {
                    Point q{x, y};
                    if (!insideConvex(hull, q, 0.01f)) continue;
                    int holders = insideConvex(a, q, -1e-4f) + insideConvex(b, q, -1e-4f);
                    int strictly = insideConvex(a, q, 1e-4f) + insideConvex(b, q, 1e-4f);
                    EXPECT_GE(holders, 1) << "gap at (" << x << ", " << y << ")";
                    EXPECT_LE(strictly, 1) << "overlap at (" << x << ", " << y << ")";
                }
        }
        EXPECT_NEAR(body->GetMass(), area(hull) * 0.2f, 1e-5);

        engine::Director::instance().reset();
    }
}

TEST_F(HeroTest, DamagedLookComesAndGoesThroughTheTextureCache) {
    const int number = kPictureNumber[3];  // submarine 3 shows the pictures numbered 3
    Hero* hero = enter(3);
    engine::Sprite* ship = hero->shipSprite;
    ship->setRotation(8);
    const engine::Rect rect = ship->textureRect();
    const engine::Size size = ship->contentSize();
    engine::TextureCache& cache = engine::TextureCache::instance();

    hero->setPSship();
    EXPECT_EQ(ship->texture()->key(), damagedPicture(number));
    // Only the picture changes, not the sprite's geometry.
    EXPECT_EQ(ship->textureRect(), rect);
    EXPECT_EQ(ship->contentSize(), size);
    EXPECT_EQ(ship->rotation(), 8);
    EXPECT_EQ(ship->position(), engine::Vec2(0, 0));
    EXPECT_EQ(hero->shipWidth, wholeWidth(number));
    EXPECT_EQ(hero->shipHeight, wholeHeight(number));

    // The first revive takes the whole picture the cache still holds, not the file.
    writePng(wholePicture(number), 33, 33, asset_fixture::Rgba{0, 0, 0, 255});
    hero->setWPSship();
    EXPECT_EQ(ship->texture()->key(), wholePicture(number));
    EXPECT_EQ(ship->texture()->pixelsWide(), wholeWidth(number));
    EXPECT_EQ(ship->textureRect(), rect);

    // A second crash dropped the damaged picture from the cache, so it is read from the file again.
    writePng(damagedPicture(number), 44, 22, asset_fixture::Rgba{0, 0, 0, 255});
    hero->setPSship();
    EXPECT_EQ(ship->texture()->key(), damagedPicture(number));
    EXPECT_EQ(ship->texture()->pixelsWide(), 44);
    EXPECT_EQ(cache.textureForKey(damagedPicture(number)), ship->texture());

    // And so is the whole picture at the second revive.
    hero->setWPSship();
    EXPECT_EQ(ship->texture()->pixelsWide(), 33);
    EXPECT_EQ(ship->contentSize(), size);

    // Going away, the submarine drops both looks from the cache.
    engine::Director::instance().reset();
    EXPECT_EQ(cache.textureForKey(damagedPicture(number)), nullptr);
    EXPECT_EQ(cache.textureForKey(wholePicture(number)), nullptr);
}

// Where the quad of the first draw call lies: its centre and its width and height.
struct DrawnQuad {
    float midX, midY, width, height;
};
DrawnQuad drawnQuad(const asset_fixture::RecordingRenderer& renderer) {
    EXPECT_FALSE(renderer.draws.empty());
    if (renderer.draws.empty()) return {};
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (const engine::Vertex& v : renderer.draws.front().vertices) {
        x0 = std::min(x0, v.position.x), x1 = std::max(x1, v.position.x);
        y0 = std::min(y0, v.position.y), y1 = std::max(y1, v.position.y);
    }
    return {(x0 + x1) / 2, (y0 + y1) / 2, x1 - x0, y1 - y0};
}

TEST_F(HeroTest, PictureIsDrawnWhereTheBodyIsNotWhereTheNodeIs) {
    asset_fixture::RecordingRenderer renderer;
    engine::Director::instance().setRenderer(&renderer);
    const int number = kPictureNumber[0];
    Hero* hero = enter(0, {320, 240});
    b2Body* body = hero->getPhysicsBody();

    stepFrames(1);
    DrawnQuad q = drawnQuad(renderer);
    EXPECT_NEAR(q.midX, 320, 1e-3);
    EXPECT_NEAR(q.midY, 240, 1e-3);

    // The node's own position, scale and rotation do not move the picture; the body does.
    hero->setPosition(999, 999);
    hero->setScale(3);
    hero->setRotation(45);
    body->SetTransform(b2Vec2(10, 5), std::numbers::pi_v<float> / 2);
    stepFrames(1);
    q = drawnQuad(renderer);
    EXPECT_NEAR(q.midX, 320, 1e-3);
    EXPECT_NEAR(q.midY, 160, 1e-3);
    // Turned a quarter counter-clockwise: the picture stands upright, its bow pointing up.
    EXPECT_NEAR(q.width, wholeHeight(number), 1e-3);
    EXPECT_NEAR(q.height, wholeWidth(number), 1e-3);
    engine::Vec2 bow = hero->shipSprite->convertToWorldSpace(
        {static_cast<float>(wholeWidth(number)), wholeHeight(number) / 2.0f});
    EXPECT_NEAR(bow.x, 320, 1e-3);
    EXPECT_NEAR(bow.y, 160 + wholeWidth(number) / 2.0f, 1e-3);
}

// Sprites and other nodes with an anchor: the anchor point lands on the body and turns with it.
class BodyFollowerTest : public testing_support::EngineTest {};  // drains what it autoreleases

TEST_F(BodyFollowerTest, AnchorPointSitsOnTheBodyAndTurnsWithIt) {
    struct Case {
        const char* name;
        engine::Vec2 anchor;
        bool ignoreAnchor;
        float angle;
    };
    const Case cases[] = {
        {"no anchor", {0, 0}, false, 0.7f},
        {"centred", {0.5f, 0.5f}, false, std::numbers::pi_v<float> / 2},
        {"centred, odd angle", {0.5f, 0.5f}, false, -2.3f},
        {"corner anchor", {1, 0}, false, 1.1f},
        {"anchor ignored for position", {0.5f, 0.5f}, true, std::numbers::pi_v<float> / 2},
    };
    engine::RefPtr<BodyRegistry> bodies = BodyRegistry::create(b2Vec2(0, 0));
    b2BodyDef def;
    def.type = b2_dynamicBody;

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BodyFollower<engine::Node> node;
        node.setContentSize({40, 20});
        node.setAnchorPoint(c.anchor);
        node.setIgnoreAnchorPointForPosition(c.ignoreAnchor);
        node.setPosition(500, 500);
        node.setScale(2);
        node.setRotation(30);

        // No body yet: the node's own transform.
        engine::Vec2 own = node.nodeToParentTransform().apply(node.anchorPointInPoints());
        EXPECT_NEAR(own.x, c.ignoreAnchor ? 500 + 20 : 500, 1e-3);

        node.setFollowedBody(bodies->createBody(def, &node));
        b2Body* body = node.followedBody();
        ASSERT_NE(body, nullptr);
        body->SetTransform(b2Vec2(2, 3), c.angle);
        engine::Vec2 anchor = node.anchorPointInPoints();
        engine::Vec2 at = node.nodeToParentTransform().apply(anchor);
        engine::Vec2 expected{64, 96};
        if (c.ignoreAnchor) expected = expected + anchor;
        EXPECT_NEAR(at.x, expected.x, 1e-3);
        EXPECT_NEAR(at.y, expected.y, 1e-3);
        // One point along the node's x axis goes along the body's heading, unscaled.
        engine::Vec2 ahead = node.nodeToParentTransform().apply(anchor + engine::Vec2(1, 0));
        EXPECT_NEAR(ahead.x - at.x, std::cos(c.angle), 1e-4);
        EXPECT_NEAR(ahead.y - at.y, std::sin(c.angle), 1e-4);
        EXPECT_TRUE(node.isDirty());
    }
}

TEST_F(HeroTest, EnteringAgainBuildsNothingNew) {
    Hero* hero = enter(4);
    // Box2D hands a freed body's or fixture's memory to the next one made, so the old ones are
    // marked (the game sets neither mark) and the picture is held.
    const engine::RefPtr<engine::Sprite> ship = hero->shipSprite;
    b2Body* body = hero->getPhysicsBody();
    body->SetGravityScale(0.25f);
    const std::vector<b2Fixture*> fixtures = hero->getHullFixtures();
    for (std::size_t i = 0; i < fixtures.size(); ++i) fixtures[i]->GetUserData().pointer = i + 1;

    // Taken off and put back, as a parent that re-adds its children would.
    hero->retain();
    scene->removeChild(hero, false);
    scene->addChild(hero, 4, kTagHero);
    hero->release();
    stepFrames(1);

    EXPECT_EQ(world.GetBodyCount(), 1);
    ASSERT_EQ(hero->getPhysicsBody(), body);
    EXPECT_FLOAT_EQ(body->GetGravityScale(), 0.25f) << "the same body, not a new one where it was";
    ASSERT_EQ(hero->getHullFixtures(), fixtures);
    for (std::size_t i = 0; i < fixtures.size(); ++i) EXPECT_EQ(fixtures[i]->GetUserData().pointer, i + 1);
    EXPECT_EQ(body->GetFixtureList()->GetNext()->GetNext(), nullptr);  // still the two pieces
    EXPECT_EQ(hero->childrenCount(), 1u);
    EXPECT_EQ(hero->shipSprite, ship.get());
}

}  // namespace
