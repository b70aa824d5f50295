// Shared by the engine_core tests: a fixture that empties the world after each test and
// vector comparisons.
#pragma once

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/src/scene.h"
#include "platform/platform.h"

class EngineTest : public ::testing::Test {
protected:
    void TearDown() override { ClearWorld(); }
};

inline eng::Vec3 Formed() { return {TFormedX(), TFormedY(), TFormedZ()}; }

inline eng::Vec3 WorldPos(TEntity* e) { return {EntityX(e, 1), EntityY(e, 1), EntityZ(e, 1)}; }

// World direction of an entity's local axis.
inline eng::Vec3 WorldAxis(TEntity* e, eng::Vec3 local) {
    TFormVector(local.x, local.y, local.z, e, nullptr);
    return Formed();
}

#define EXPECT_VEC_NEAR(actual, ex, ey, ez, tol)   \
    do {                                           \
        const eng::Vec3 v_ = (actual);             \
        EXPECT_NEAR(v_.x, (ex), (tol));            \
        EXPECT_NEAR(v_.y, (ey), (tol));            \
        EXPECT_NEAR(v_.z, (ez), (tol));            \
    } while (0)
