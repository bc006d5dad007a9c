// The obstacle field run headless for minutes at each distance band, with the attack roll every
// 8 s and the clock ticking: waves, formations and torpedoes keep coming, and at the end the world
// holds exactly the bodies of the live obstacles, the submarine and the coins.
#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/RefPtr.h"
#include "hazards/HazardRunFixture.h"
#include "run/AudioRecord.h"
#include "submarine/CCCcoin.h"

namespace {

using hazard_testing::kSecond;

constexpr int kMinutes = 3;
constexpr int kFrames = kMinutes * 60 * 60;

struct RunBand {
    int metres;
    float speed;
    bool formations;
};

class FieldRunTest : public hazard_testing::HazardRunTest {
protected:
    // The run layer's part that is not built yet: coins that left the screen go.
    void cullCoins() {
        const std::vector<engine::Node*> all = run->coinBatchNode()->children();
        for (engine::Node* node : all) {
            auto* coin = dynamic_cast<CCCcoin*>(node);
            if (coin && coin->getPhysicesBody() && coin->getPhysicesBody()->GetPosition().x < -2)
                run->removeCoin(coin);
        }
    }
    std::size_t childrenTagged(const engine::Node* node, int tag) const {
        return static_cast<std::size_t>(
            std::count_if(node->children().begin(), node->children().end(),
                          [tag](const engine::Node* c) { return c->tag() == tag; }));
    }
};

TEST_F(FieldRunTest, MinutesAtEachBandLeaveOnlyTheBodiesOfWhatIsStillThere) {
    const RunBand kBands[] = {{250, -21, false}, {750, -30, true}, {6000, -37, true}};
    std::time_t second = kSecond;
    for (const RunBand& band : kBands) {
        SCOPED_TRACE("d = " + std::to_string(band.metres));
        const std::vector<std::string>& audio = run_testing::recordAudio();
        Background* field = addField();
        run->currentSpace = band.metres;
        field->setSudu(band.speed);
        run->setJbsudu(band.speed);
        field->stopAllJGupdate(false);

        std::size_t mostPoles = 0;
        bool formationSeen = false;
        for (int frame = 0; frame < kFrames; ++frame) {
            if (frame % 60 == 0) pin(++second);
            frames(1);
            cullCoins();
            mostPoles = std::max(mostPoles, field->poleList.size());
            for (const engine::RefPtr<Sprite>& pole : field->poleList) formationSeen |= pole->isFormationPole;
        }

        EXPECT_GE(mostPoles, 2u);
        EXPECT_EQ(formationSeen, band.formations);
        const auto launches = std::count(audio.begin(), audio.end(), "playEffect soundfx/16YuLei.ogg");
        EXPECT_GT(launches, 3) << "attacks came";
        EXPECT_EQ(childrenTagged(field, kTagPole), field->poleList.size());
        EXPECT_EQ(childrenTagged(field, kTagWarning), field->warningList.size());
        EXPECT_EQ(childrenTagged(field, kTagTorpedo), field->torpedoList.size());
        EXPECT_EQ(field->flamePairs.size(), field->torpedoList.size());
        for (const engine::RefPtr<Sprite>& pole : field->poleList)
            EXPECT_GT(pole->getPhysicsBody()->GetPosition().x, -12.5f) << "no pole stays behind";
        const std::size_t hazards =
            field->poleList.size() + field->warningList.size() + field->torpedoList.size();
        EXPECT_EQ(worldBodies(), hazards + 1 + coinCount());

        field->removeFromParentAndCleanup(true);
        EXPECT_EQ(worldBodies(), 1 + coinCount());
    }
}

}  // namespace
