// One section of the scrolling backdrop: its pictures, carried by a sensor body of the run's world
// that touches nothing. The world moves the body; the section is drawn where the body is.
#pragma once

#include <string>
#include <utility>

#include "engine/core/Geometry.h"
#include "engine/core/RefPtr.h"
#include "engine/scene/Node.h"
#include "submarine/BodyFollower.h"
#include "submarine/BodyRegistry.h"

namespace engine {
class Sprite;
}

/// Section kinds (`sectionKind`).
inline constexpr int kSectionStartBase = 0;
inline constexpr int kSectionRandom = -1;
inline constexpr int kSectionSand = 1;
inline constexpr int kSectionFar = 2;

class BgSigle : public BodyFollower<engine::Node> {
public:
    /// A new autoreleased section of `kind` with its bottom-left corner at `position` (points),
    /// moving at `speed` m/s; not added to any parent. The texts and the number are the start
    /// base's board (kind 0); other kinds ignore them.
    static BgSigle* initB(BodyRegistry* bodies, int kind, engine::Vec2 position, float speed,
                          const std::string& text1, int number, const std::string& text2);

    BgSigle(BodyRegistry* bodies, float speed);
    /// Removes the children; the body goes with the node (BodyFollower).
    ~BgSigle() override;

    /// Builds the content of the kind, then the body sized by it.
    void initBG(int kind, engine::Vec2 position, const std::string& text1, int number,
                const std::string& text2);

    /// The horizontal velocity in m/s, kept and given to the body.
    void setsudu(float v);
    /// Null once the section has been cleaned up or the world has ended.
    b2Body* getBody() const { return followedBody(); }
    void setPhysicisBody(OwnedBody body) { setFollowedBody(std::move(body)); }

    // The content builders, one per kind; each adds its sprites and sets sectionWidth.
    void deal0(const std::string& text1, int number, const std::string& text2);
    void deal1();
    void deal2();
    void deal3();
    void deal4();
    void dealsz();
    void dealbg();

    float sectionWidth = 0;  ///< width in points of the content
    int sectionKind = 0;
    engine::RefPtr<BodyRegistry> bodies;  ///< the run's world
    float sectionSpeed = 0;               ///< m/s, last given

private:
    /// Corals and treasure: the frames placed one to a slot of the left 8/9 of the section.
    void dealSlots(const char* const* frames, int n);
    /// Adds the picture (a name with a folder) or frame (a bare name), aliased, anchored at its
    /// bottom-left corner; null when the package does not hold it.
    engine::Sprite* addContent(const char* name, engine::Vec2 position, int z);
};
