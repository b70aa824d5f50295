// Key handling: the order of the queries, what each key switches, one action per frame.
#include "engine/src/scene.h"
#include "scene_fixture.h"

using namespace velmora;
using scenetest::Fake;
using scenetest::SceneTest;

namespace {

// Every value that the key handling may change.
struct Settings {
    int vsync, wireframe, screenshot, flagDM, flagFG, flagPB, flagTM, flagPM;
    float FOV;
    int flagAL, flagNM, flagPR, flagME, flagEM, workflow, indicators, TE, flagTL;
    // A new field has to go into the declaration, both tie lists and Current(); left out of the
    // ties, its changes would go unnoticed.
    bool operator==(const Settings& o) const {
        return std::tie(vsync, wireframe, screenshot, flagDM, flagFG, flagPB, flagTM, flagPM, FOV,
                        flagAL, flagNM, flagPR, flagME, flagEM, workflow, indicators, TE,
                        flagTL) ==
               std::tie(o.vsync, o.wireframe, o.screenshot, o.flagDM, o.flagFG, o.flagPB,
                        o.flagTM, o.flagPM, o.FOV, o.flagAL, o.flagNM, o.flagPR, o.flagME,
                        o.flagEM, o.workflow, o.indicators, o.TE, o.flagTL);
    }
};

Settings Current() {
    // Filled by position, so the order must match the declaration. Nearly all fields are int, and
    // a swapped pair would still compile.
    return {velmora::vsync, wireframe, screenshot, flagDM, flagFG, flagPB, flagTM, flagPM, FOV,
            flagAL, flagNM, flagPR, flagME, flagEM, workflow, indicators, TE, flagTL};
}

class KeysTest : public SceneTest {};

TEST_F(KeysTest, NoInputOnlyClearsTheScreenshotAndAsksInTableOrder) {
    // Starts at 1 so that the clearing in a frame without key 8 can be seen.
    screenshot = 1;
    Settings expected = Current();
    expected.screenshot = 0;
    HandleKeys();
    EXPECT_EQ(Current(), expected);
    // The comparison includes the order, with 117 asked before 116. Moving a query breaks this
    // test even if every key still works.
    EXPECT_EQ(Fake().keyHitQueries, (std::vector<int>{9, 32, 8, 112, 113, 114, 115, 117, 116, 49,
                                                      50, 51, 52, 53, 54, 55, 84}));
    EXPECT_EQ(Fake().mouseHitQueries, (std::vector<int>{1, 2}));
}

TEST_F(KeysTest, EachKeySwitchesItsOwnValue) {
    // The function edits a copy of the starting settings into the expected result, so each row
    // names only what its key changes. The rows also show the defaults: 115 takes flagTM from 4 to
    // 5.
    struct Case {
        int code;
        void (*change)(Settings&);
    };
    const std::vector<Case> cases = {
        {9, [](Settings& s) { s.vsync = 0; }},
        {32, [](Settings& s) { s.wireframe = 1; }},
        {8, [](Settings& s) { s.screenshot = 1; }},
        {112, [](Settings& s) { s.flagDM = 1; }},
        {113, [](Settings& s) { s.flagFG = 0; }},
        {114, [](Settings& s) { s.flagPB = 0; }},
        {115, [](Settings& s) { s.flagTM = 5; }},
        {116, [](Settings& s) { s.FOV = 90; }},
        {117, [](Settings& s) { s.flagPM = 0; }},
        {49, [](Settings& s) { s.flagAL = 0; }},
        {50, [](Settings& s) { s.flagNM = 0; }},
        {51, [](Settings& s) { s.flagPR = 0; }},
        {52, [](Settings& s) { s.flagME = 0; }},
        {53, [](Settings& s) { s.flagEM = 0; }},
        {54, [](Settings& s) { s.workflow = 1; }},
        {55, [](Settings& s) { s.indicators = 1; }},
        {84, [](Settings& s) { s.TE = 1; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("key " + std::to_string(c.code));
        // The settings are globals; without a reset, the switches of earlier cases would add up.
        scenetest::ResetSettings();
        scenetest::InstallFakeSources();
        // The zoom that belongs to the default FOV of 120: 1 / tan(60°) is 0.57735. The 116 case
        // changes it.
        CameraZoom(camera, 0.57735026f);
        Settings expected = Current();
        c.change(expected);
        Fake().keyHits[c.code] = 1;
        HandleKeys();
        // Comparing all the settings also proves that the key left the others alone.
        EXPECT_EQ(Current(), expected);
        // A second frame without presses switches it back only for BACKSPACE.
        HandleKeys();
        if (c.code == 8) {
            EXPECT_EQ(screenshot, 0);
        }
    }
}

TEST_F(KeysTest, ManyPressesBetweenFramesActOnce) {
    Fake().keyHits[9] = 3;
    Fake().keyHits[8] = 2;
    // Four separate steps from 4 would wrap round to 1; a single one gives 5. Likewise the two
    // presses of 8 still count as one.
    Fake().keyHits[115] = 4;
    HandleKeys();
    EXPECT_EQ(velmora::vsync, 0);
    EXPECT_EQ(screenshot, 1);
    EXPECT_EQ(flagTM, 5);
}

TEST_F(KeysTest, ToneMappingCyclesThroughSeven) {
    std::vector<int> seen;
    for (int i = 0; i < 7; ++i) {
        Fake().keyHits[115] = 1;
        HandleKeys();
        seen.push_back(flagTM);
    }
    // Steps up from the default 4, wraps after 6 to 0, and is back at 4 after seven presses.
    EXPECT_EQ(seen, (std::vector<int>{5, 6, 0, 1, 2, 3, 4}));
}

TEST_F(KeysTest, FieldOfViewAlternatesWithItsZoom) {
    Fake().keyHits[116] = 1;
    HandleKeys();
    EXPECT_FLOAT_EQ(FOV, 90);
    // The zoom is 1 / tan(FOV / 2): 1 for 90 degrees and 0.57735 for 120.
    EXPECT_FLOAT_EQ(camera->camera.zoom, 1.0f);
    Fake().keyHits[116] = 1;
    HandleKeys();
    EXPECT_FLOAT_EQ(FOV, 120);
    EXPECT_FLOAT_EQ(camera->camera.zoom, 0.57735026f);
}

TEST_F(KeysTest, SecondMouseButtonIsAskedOnlyWithoutAFirstButtonPress) {
    // Both buttons in one frame: torch mode toggles now and, from the still counted right
    // button, again in the next frame.
    Fake().mouseHits[1] = 1;
    Fake().mouseHits[2] = 1;
    HandleKeys();
    EXPECT_EQ(flagTL, 1);
    EXPECT_EQ(Fake().mouseHitQueries, (std::vector<int>{1}));
    // The first button's count is used up by now, so the second is asked and its waiting press
    // toggles the mode back.
    HandleKeys();
    EXPECT_EQ(flagTL, 0);
    // No presses remain, so a third frame changes nothing.
    HandleKeys();
    EXPECT_EQ(flagTL, 0);

    Fake().mouseHits[2] = 1;
    HandleKeys();
    EXPECT_EQ(flagTL, 1);
}

}  // namespace
