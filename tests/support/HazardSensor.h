// The one fixture of every hazard, pickup and coin: a sensor box centred on its body, density
// 0.2, no friction or bounce, in the hazard filter (category 1, mask 2, group -2), so it touches
// the submarine and nothing else.
#pragma once

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <cmath>

namespace testing_support {

/// Checks the body's only fixture; the half-extents are in metres.
inline void expectHazardSensorBox(const b2Body* body, float halfWidth, float halfHeight) {
    const b2Fixture* fixture = body->GetFixtureList();
    ASSERT_NE(fixture, nullptr);
    EXPECT_EQ(fixture->GetNext(), nullptr);
    EXPECT_TRUE(fixture->IsSensor());
    EXPECT_FLOAT_EQ(fixture->GetDensity(), 0.2f);
    EXPECT_EQ(fixture->GetFriction(), 0.0f);
    EXPECT_EQ(fixture->GetRestitution(), 0.0f);
    const b2Filter& filter = fixture->GetFilterData();
    EXPECT_EQ(filter.categoryBits, 1);
    EXPECT_EQ(filter.maskBits, 2);
    EXPECT_EQ(filter.groupIndex, -2);
    ASSERT_EQ(fixture->GetType(), b2Shape::e_polygon);
    const auto* box = static_cast<const b2PolygonShape*>(fixture->GetShape());
    ASSERT_EQ(box->m_count, 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(std::abs(box->m_vertices[i].x), halfWidth);
        EXPECT_FLOAT_EQ(std::abs(box->m_vertices[i].y), halfHeight);
    }
    EXPECT_FLOAT_EQ(box->m_centroid.x, 0);
    EXPECT_FLOAT_EQ(box->m_centroid.y, 0);
}

}  // namespace testing_support
