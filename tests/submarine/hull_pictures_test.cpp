// The placeholder package draws each submarine's whole and damaged pictures from an outline in
// Resources/manifest.txt; that outline must be the hull the game gives the submarine's body, so
// the picture shows where the submarine can be hit.
#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/RefPtr.h"
#include "engine/resources/FileUtils.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "shell/RunTags.h"
#include "submarine/BodyFollower.h"
#include "submarine/BodyRegistry.h"
#include "submarine/Hero.h"
#include "support/Headless.h"

namespace {

struct Point {
    float x, y;
};

/// What the manifest says about the pictures: each outline's points, each picture's outline name.
struct ManifestOutlines {
    std::map<std::string, std::vector<Point>> outlines;
    std::map<std::string, std::string> pictureOutline;
};

ManifestOutlines readManifest() {
    ManifestOutlines out;
    std::ifstream in(DOVRAKEL_SOURCE_DIR "/Resources/manifest.txt");
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string kind, name;
        words >> kind >> name;
        if (kind == "outline") {
            for (std::string pair; words >> pair;) {
                const std::size_t comma = pair.find(',');
                out.outlines[name].push_back(
                    {std::stof(pair.substr(0, comma)), std::stof(pair.substr(comma + 1))});
            }
        } else if (kind == "picture" || kind == "frame") {
            for (std::string word; words >> word;)
                if (word.rfind("outline=", 0) == 0) out.pictureOutline[name] = word.substr(8);
        }
    }
    return out;
}

/// The hull's corners in points (the picture's pixels), from every fixture of the body: each
/// corner once, also where two pieces share it.
std::vector<Point> hullCorners(Hero* hero) {
    std::vector<Point> corners;
    for (const b2Fixture* fixture : hero->getHullFixtures()) {
        const auto* shape = static_cast<const b2PolygonShape*>(fixture->GetShape());
        for (int i = 0; i < shape->m_count; ++i) {
            const Point p{shape->m_vertices[i].x * kPtmRatio, shape->m_vertices[i].y * kPtmRatio};
            bool known = false;
            for (Point q : corners)
                known = known || (std::fabs(p.x - q.x) < 0.01f && std::fabs(p.y - q.y) < 0.01f);
            if (!known) corners.push_back(p);
        }
    }
    return corners;
}

class HullPictures : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::FileUtils::instance().setPackageRoot(DOVRAKEL_PACKAGE_DIR);
    }

    engine::RefPtr<BodyRegistry> bodies{BodyRegistry::create(b2Vec2(0, 0))};
};

TEST_F(HullPictures, EachSubmarinesPicturesAreDrawnFromItsBodysHull) {
    const ManifestOutlines manifest = readManifest();
    for (int kind = 0; kind < 6; ++kind) {
        SCOPED_TRACE("kind " + std::to_string(kind));
        engine::Scene* scene = engine::Scene::create();
        auto* hero = new Hero(bodies, kind);
        hero->autorelease();
        scene->addChild(hero, 4, kTagHero);
        testing_support::runScene(scene);
        ASSERT_NE(hero->shipSprite, nullptr);
        ASSERT_NE(hero->shipSprite->texture(), nullptr);
        const std::string whole = hero->shipSprite->texture()->key();
        const std::string damaged = whole.substr(0, whole.size() - 4) + "-poshun.png";

        const std::vector<Point> hull = hullCorners(hero);
        ASSERT_GE(hull.size(), 3u);
        for (const std::string& picture : {whole, damaged}) {
            SCOPED_TRACE(picture);
            ASSERT_TRUE(manifest.pictureOutline.count(picture)) << "the picture names no outline";
            const std::vector<Point>& outline = manifest.outlines.at(manifest.pictureOutline.at(picture));
            ASSERT_EQ(outline.size(), hull.size());
            for (Point corner : hull) {
                bool drawn = false;
                for (Point p : outline)
                    drawn = drawn || (std::fabs(p.x - corner.x) < 0.01f && std::fabs(p.y - corner.y) < 0.01f);
                EXPECT_TRUE(drawn) << "the hull's corner (" << corner.x << ", " << corner.y
                                   << ") is not one of the outline's";
            }
        }
    }
}

}  // namespace
