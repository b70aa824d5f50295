// Shared set-up of the scene tests: a camera rig, the sprite templates that light objects
// copy, and controllable input and clocks in place of the polled ones.
#pragma once

#include <map>

#include <gtest/gtest.h>

#include "showcase/showcase.h"

namespace scenetest {

// What the fake sources report; tests set it directly.
struct FakeInput {
    std::map<int, int> keyHits;                      // presses since the last query
    std::map<int, int> keysDown;                     // 1 while held
    std::map<int, int> mouseHits;
    std::vector<int> keyHitQueries;                  // codes in the order they were asked
    std::vector<int> mouseHitQueries;
    int pointerX = 0, pointerY = 0;
    int32_t clock = 0;
    int timerTicks = 0;
};
FakeInput& Fake();
void InstallFakeSources();                           // fresh FakeInput, fake sources in place
void ResetSettings();                                // the settings block's start values

// Camera rig at the origin looking along +Z, templates made, light list empty, settings at
// their start values; the world is cleared afterwards.
class SceneTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};

// A light object made by AddLight at a world position (parent null), no flicker, no model.
velmora::TLights& AddTestLight(float x, float y, float z, float range,
                               std::array<int, 3> color = {255, 255, 255});

}  // namespace scenetest
