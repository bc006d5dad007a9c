// Batch nodes: sprites of one sheet under one parent, growing past their first capacity.
#include <gtest/gtest.h>

#include "support/AssetFixture.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteBatchNode.h"

using asset_fixture::AssetTest;
using asset_fixture::RecordingRenderer;
using asset_fixture::Rgba;
using engine::Rect;
using engine::Sprite;
using engine::SpriteBatchNode;

namespace {

// Checks how a batch node takes the sprites of its sheet, grows its capacity and draws them. SetUp
// writes two small sheets, so that a sprite of the second can be offered to a batch of the first.
// Each test builds its own batch, and only the growth test also runs a scene, with a renderer that
// records the draws.
class BatchTest : public AssetTest {
protected:
    void SetUp() override {
        AssetTest::SetUp();
        writePng("sheet.png", 16, 16, Rgba{1, 2, 3, 255});
        writePng("other.png", 16, 16, Rgba{4, 5, 6, 255});
    }
};

TEST_F(BatchTest, CapacityDoublesAsChildrenOutgrowIt) {
    RecordingRenderer r;
    engine::Director::instance().setRenderer(&r);
    SpriteBatchNode* batch = SpriteBatchNode::create("sheet.png");
    ASSERT_NE(batch, nullptr);
    EXPECT_EQ(batch->capacity(), 29u);

    // Repeats are dropped, so the list shows the steps of growth: 75 children outgrow 29 and then
    // 58, but fit in 116.
    std::vector<std::size_t> capacities;
    for (int i = 0; i < 75; ++i) {
        // The x of the cut-out cycles through 0, 4, 8 and 12, which keeps it inside the 16 pixel
        // sheet.
        batch->addChild(Sprite::createWithTexture(batch->texture(), Rect(i % 4 * 4, 0, 4, 4)));
        if (capacities.empty() || capacities.back() != batch->capacity())
            capacities.push_back(batch->capacity());
    }
    EXPECT_EQ(batch->childrenCount(), 75u);
    EXPECT_EQ(capacities, (std::vector<std::size_t>{29, 58, 116}));

    engine::Scene* scene = engine::Scene::create();
    scene->addChild(batch);
    testing_support::runScene(scene);
    ASSERT_EQ(r.draws.size(), 75u);  // every child draws, with the sheet
    for (const auto& d : r.draws) EXPECT_EQ(d.texture, batch->texture());
    // The renderer is a local, so the director must not keep its address after the test returns.
    engine::Director::instance().setRenderer(nullptr);
}

TEST_F(BatchTest, AGivenCapacityGrowsTheSameWay) {
    SpriteBatchNode* batch = SpriteBatchNode::create("sheet.png", 4);
    // The children get z 0 to 4 and tags 100 to 104; the fifth one outgrows the capacity of 4.
    for (int i = 0; i < 5; ++i) batch->addChild(Sprite::createWithTexture(batch->texture()), i, 100 + i);
    EXPECT_EQ(batch->capacity(), 8u);
    EXPECT_EQ(batch->childByTag(104)->zOrder(), 4);
}

TEST_F(BatchTest, RefusesChildrenThatAreNotSpritesOfItsTexture) {
    SpriteBatchNode* batch = SpriteBatchNode::create("sheet.png");
    Sprite* foreign = Sprite::create("other.png");
    engine::Node* plain = engine::Node::create();
    batch->addChild(foreign);
    batch->addChild(plain, 1);
    batch->addChild(Sprite::create());
    EXPECT_EQ(batch->childrenCount(), 0u);
    EXPECT_EQ(foreign->parent(), nullptr);
    EXPECT_EQ(plain->parent(), nullptr);
}

TEST_F(BatchTest, MissingSheetGivesNull) {
    EXPECT_EQ(SpriteBatchNode::create("missing.png"), nullptr);
}

}  // namespace
