/*
 * Replaces the polled input and clocks of the scene code with one FakeInput that tests write to,
 * and builds the small world the scene tests run in. The functions put into sources look up Fake()
 * on each call, so a value changed between two steps takes effect at once. SetUp installs the
 * fakes and start values before it makes the entities. TearDown drops the light objects before the
 * world they point into.
 */
#include "scene_fixture.h"

namespace scenetest {

using namespace velmora;

FakeInput& Fake() {
    static FakeInput fake;
    return fake;
}

namespace {

// Reading also clears: with two presses stored, the first query returns 2 and the next 0. A code
// that was never set is entered as 0.
int Take(std::map<int, int>& hits, int code) {
    const int n = hits[code];
    hits[code] = 0;
    return n;
}

}  // namespace

void InstallFakeSources() {
    Fake() = FakeInput{};
    sources.keyHit = [](int key) {
        Fake().keyHitQueries.push_back(key);
        return Take(Fake().keyHits, key);
    };
    sources.keyDown = [](int key) { return Fake().keysDown[key]; };
    sources.mouseHit = [](int button) {
        Fake().mouseHitQueries.push_back(button);
        return Take(Fake().mouseHits, button);
    };
    sources.mouseX = [] { return Fake().pointerX; };
    sources.mouseY = [] { return Fake().pointerY; };
    sources.moveMouse = [](int x, int y) {
        // The move is written back to the pointer, so a test can see whether a step recentred it.
        Fake().pointerX = x;
        Fake().pointerY = y;
    };
    sources.milliSecs = [] { return Fake().clock; };
    sources.timerTicks = [] { return Fake().timerTicks; };
}

void ResetSettings() {
    flagDM = 0; flagFG = 1; flagPB = 1; flagTM = 4; FOV = 120; flagPM = 1;
    flagAL = flagNM = flagPR = flagME = flagEM = 1;
    workflow = indicators = flagTL = TE = 0;
    wireframe = 0; vsync = 1; screenshot = 0;
    levelscale = 128; shaderTime = 0;
    for (float& r : lightradius) r = 0;
    yawAngle = pitchAngle = mouseDX = mouseDY = 0;
    width = 800;
    height = 600;
}

void SceneTest::SetUp() {
    InstallFakeSources();
    ResetSettings();
    cameraBase = CreatePivot();
    cameraYaw = CreatePivot(cameraBase);
    camera = CreateCamera(cameraYaw);
    mapCamera = CreateCamera(cameraYaw);
    lightPivot = CreatePivot();
    for (TLight*& l : engineLights) l = CreateLight(2, lightPivot);
    sphere = CreateSphere();

    lightModel = CreateSprite();
    indicatorSprite = CreateSprite();
    glowSprite = CreateSprite();
    flameSprite = CreateSprite();
    candleSprite = CreateSprite();
    for (TSprite* s : {lightModel, indicatorSprite, glowSprite, flameSprite, candleSprite}) {
        HideEntity(s);
    }

    renderFPS = std::make_unique<TFPS>();
    tickFPS = std::make_unique<TFPS>();
    lightList.clear();
}

void SceneTest::TearDown() {
    lightList.clear();
    renderFPS.reset();
    tickFPS.reset();
    ClearWorld();
    // Puts the default sources back, so later tests do not read the fakes.
    sources = SceneSources{};
}

TLights& AddTestLight(float x, float y, float z, float range, std::array<int, 3> color) {
    AddLight(nullptr, nullptr, {x, y, z}, range, std::make_shared<std::array<int, 3>>(color), 0,
             1.0f, {0, 0, 0}, {1, 1, 1}, {0, 0, 0}, 1);
    // A new light is appended, so it is the last one. The list owns lights through pointers, so
    // the reference survives sorting and ends when the light is removed.
    return *lightList.back();
}

}  // namespace scenetest
