// The hazards' run layer (world, coin batch, submarine, pinned clock) with the pickup sheet loaded
// and a save file in a temporary writable folder, for the pickup spawner's tests. The spawner and
// a stand-in laser layer are added by the test; draws are replayed in the test.
#pragma once

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/resources/SpriteFrameCache.h"
#include "engine/scene/MotionStreak.h"
#include "hazards/HazardRunFixture.h"
#include "shell/SaveStore.h"
#include "submarine/Props.h"
#include "submarine/ProsLayer.h"
#include "support/TempDir.h"

namespace pickup_testing {

using hazard_testing::Draws;
using hazard_testing::kSecond;

/// The two routes a pickup may draw, by the draw of three.
struct Route {
    int limit, vx;
};
inline Route routeOf(long draw) {
    return draw == 2 ? Route{25, -15} : Route{15, -10};
}

class PickupRunTest : public hazard_testing::HazardRunTest {
protected:
    void SetUp() override {
        HazardRunTest::SetUp();
        engine::SpriteFrameCache& frames = engine::SpriteFrameCache::instance();
        ASSERT_TRUE(frames.addSpriteFramesWithFile("prop/MainS.plist"));
        Djframecache = &frames;
        XMLRources = data.path();
        writeSave("0");
    }

    /// The package's save file with the XYXLevel level set to `level`; `coin`, when given, is
    /// written as that level's chance.
    void writeSave(const std::string& level, int coin = -1) {
        savestore::Document document;
        std::string bytes;
        ASSERT_TRUE(
            savestore::readRegularFile(DOVRAKEL_SOURCE_DIR "/Resources/comvarneskdovrakel.xml", bytes));
        ASSERT_TRUE(savestore::parseDocument(document, bytes));
        savestore::Element* attribute = savestore::child(document.RootElement(), "XYXLevel");
        ASSERT_NE(attribute, nullptr);
        savestore::setAttributeText(attribute, "sefLevel", level);
        if (coin >= 0)
            for (savestore::Element* e = attribute->FirstChildElement(); e; e = e->NextSiblingElement())
                if (savestore::attributeText(e, "id") == level)
                    savestore::writeNumber(savestore::child(e, "coin"), coin);
        ASSERT_TRUE(savestore::saveDocument(document, getXMLfilePath(kSaveFileName)));
    }

    /// The spawner, added to the running run layer as the run scene adds it: it enters at once.
    ProsLayer* addSpawner() {
        auto* spawner = new ProsLayer(run->bodies);
        spawner->autorelease();
        run->addChild(spawner, 1, kTagPickups);
        return spawner;
    }

    /// The pickups of propPairs, in order; each checked to have its streak right after it.
    static std::vector<Props*> pickups(const ProsLayer* spawner) {
        std::vector<Props*> found;
        const auto& pairs = spawner->propPairs;
        EXPECT_EQ(pairs.size() % 2, 0u);
        for (std::size_t i = 0; i + 1 < pairs.size(); i += 2) {
            auto* prop = dynamic_cast<Props*>(pairs[i].get());
            EXPECT_NE(prop, nullptr) << "a pickup at " << i;
            EXPECT_NE(dynamic_cast<engine::MotionStreak*>(pairs[i + 1].get()), nullptr) << "its streak";
            found.push_back(prop);
        }
        return found;
    }

    static engine::MotionStreak* streakOf(const ProsLayer* spawner, const Props* prop) {
        const auto& pairs = spawner->propPairs;
        for (std::size_t i = 0; i + 1 < pairs.size(); i += 2)
            if (pairs[i].get() == prop) return dynamic_cast<engine::MotionStreak*>(pairs[i + 1].get());
        return nullptr;
    }

    static void moveTo(Props* prop, float xMetres) {
        b2Body* body = prop->getPhysicsBody();
        body->SetTransform(b2Vec2(xMetres, body->GetPosition().y), 0);
    }

    testing_support::TempDir data;
};

}  // namespace pickup_testing
