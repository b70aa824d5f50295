// Light objects: which marker names make lights, what each kind gets, colours read from names,
// ids, loading ticks, the distance order.
#include "scene_fixture.h"

using namespace velmora;
using scenetest::AddTestLight;
using scenetest::SceneTest;

namespace {

using Vec = std::array<float, 3>;

// The 0 asks for values relative to the parent rather than the world.
Vec LocalPosition(TEntity* e) { return {EntityX(e, 0), EntityY(e, 0), EntityZ(e, 0)}; }
Vec LocalScale(TEntity* e) { return {EntityScaleX(e, 0), EntityScaleY(e, 0), EntityScaleZ(e, 0)}; }

// A model with one marker child at local (10, 20, 30).
TEntity* ModelWithMarker(const std::string& name) {
    TEntity* model = CreatePivot();
    TEntity* marker = CreatePivot(model);
    NameEntity(marker, name);
    PositionEntity(marker, 10, 20, 30, 0);
    return model;
}

class LightsTest : public SceneTest {
protected:
    void SetUp() override {
        // The base set-up has to come first, because the templates named below must exist by then.
        SceneTest::SetUp();
        // Copies keep their template's name, which tells which template a light took.
        NameEntity(flameSprite, "flame template");
        NameEntity(candleSprite, "candle template");
        NameEntity(lightModel, "light template");
    }
};

// Positions, scale and offset are relative to the light's pivot. In rows with an empty
// templateName the remaining fields are not looked at.
struct MarkerCase {
    std::string name;
    std::string templateName;                        // "" = no light object
    float range;
    int flicker;
    float flickerrate;
    Vec spritePos, spriteScale, lightOffset;
    std::array<int, 3> color;
};

TEST_F(LightsTest, MarkerNamesMakeTheLightOfTheirKind) {
    const std::array<int, 3> warm{140, 64, 20};
    // The kind is chosen by how the name begins, with case counting: "flameX" makes a flame and
    // "lightning|1,2,3" a plain light, while "Flame01" and the cut-off "fla" make nothing.
    const std::vector<MarkerCase> cases = {
        {"flame", "flame template", 128, 1, 6, {0, 64, 0}, {32, 64, 0}, {0, 0, 0}, warm},
        {"flame_01", "flame template", 128, 1, 6, {0, 64, 0}, {32, 64, 0}, {0, 0, 0}, warm},
        {"flameX", "flame template", 128, 1, 6, {0, 64, 0}, {32, 64, 0}, {0, 0, 0}, warm},
        {"candlestick", "candle template", 64, 1, 3, {0, 6, 0}, {6, 6, 0}, {0, 6, -16}, warm},
        {"lightning|1,2,3", "light template", 64, 0, 1, {0, 0, 0}, {8, 8, 0}, {0, 0, 0}, {1, 2, 3}},
        {"Flame01", "", 0, 0, 0, {}, {}, {}, {}},
        {"FLAME", "", 0, 0, 0, {}, {}, {}, {}},
        {"fla", "", 0, 0, 0, {}, {}, {}, {}},
        {"candl", "", 0, 0, 0, {}, {}, {}, {}},
        {"", "", 0, 0, 0, {}, {}, {}, {}},
        {"torch", "", 0, 0, 0, {}, {}, {}, {}},
    };
    for (const MarkerCase& c : cases) {
        SCOPED_TRACE("marker \"" + c.name + "\"");
        // The list is global; clearing it makes front() the light of this case.
        lightList.clear();
        TEntity* model = ModelWithMarker(c.name);
        ScanLights(model);
        if (c.templateName.empty()) {
            EXPECT_TRUE(lightList.empty());
            continue;
        }
        ASSERT_EQ(lightList.size(), 1u);
        const TLights& l = *lightList.front();
        EXPECT_EQ(GetParent(l.pivot), model);
        // The marker was placed at z 30, and the pivot is expected at -30, with x and y unchanged.
        EXPECT_EQ(LocalPosition(l.pivot), (Vec{10, 20, -30}));
        ASSERT_NE(l.sprite, nullptr);
        EXPECT_EQ(EntityName(l.sprite), c.templateName);
        // Sprite and light hang from the pivot, dummy and glow from the light, so moving the pivot
        // carries them all along.
        EXPECT_EQ(GetParent(l.sprite), l.pivot);
        EXPECT_EQ(LocalPosition(l.sprite), c.spritePos);
        EXPECT_EQ(LocalScale(l.sprite), c.spriteScale);
        EXPECT_EQ(GetParent(l.light), l.pivot);
        EXPECT_EQ(LocalPosition(l.light), c.lightOffset);
        EXPECT_EQ(GetParent(l.dummy), l.light);
        EXPECT_EQ(GetParent(l.glow), l.light);
        EXPECT_FLOAT_EQ(l.Range, c.range);
        EXPECT_EQ(l.flicker, c.flicker);
        EXPECT_FLOAT_EQ(l.flickerrate, c.flickerrate);
        EXPECT_EQ(l.visible, 1);
        EXPECT_EQ(*l.color, c.color);
    }
}

TEST_F(LightsTest, LightMarkerColourComesFromItsName) {
    // The text after the first bar is split at commas. A component that is absent becomes 255, an
    // empty or unreadable one 0, and a fourth is dropped. Leading spaces, a sign and trailing
    // letters are accepted, so "+12x" gives 12. In "a|1,2,3" the first component is "a|1", hence
    // 0. A name without a bar is read whole as the first component, giving 0, 255, 255. Values are
    // not clamped to 0..255, only to the range of int.
    const std::vector<std::pair<std::string, std::array<int, 3>>> cases = {
        {"light|1,2,3", {1, 2, 3}},
        {"light|1, 2, 3", {1, 2, 3}},
        {"light|", {255, 255, 255}},
        {"light|10,20", {10, 20, 255}},
        {"light|1,2,3,4", {1, 2, 3}},
        {"light|300,-5,0", {300, -5, 0}},
        {"light|a|1,2,3", {0, 2, 3}},
        {"light", {0, 255, 255}},
        {"light|,,7", {0, 0, 7}},
        {"light|+12x,  -3", {12, -3, 255}},
        {"light|99999999999,-99999999999", {2147483647, -2147483647 - 1, 255}},
    };
    for (const auto& [name, color] : cases) {
        SCOPED_TRACE("marker \"" + name + "\"");
        lightList.clear();
        ScanLights(ModelWithMarker(name));
        // Fatal on purpose: front() on an empty list is undefined.
        ASSERT_EQ(lightList.size(), 1u);
        EXPECT_EQ(*lightList.front()->color, color);
    }
}

TEST_F(LightsTest, ScanVisitsOnlyTheChildrenItFoundAndTicksForEach) {
    TEntity* empty = CreatePivot();
    // The counter is global and keeps running, so only differences are compared.
    int before = loadingTickCount;
    ScanLights(empty);
    EXPECT_EQ(loadingTickCount - before, 1);
    EXPECT_TRUE(lightList.empty());

    TEntity* model = CreatePivot();
    for (const char* name : {"flame", "rope", "candle"}) NameEntity(CreatePivot(model), name);
    // A grandchild marker is not the model's own child and makes no light.
    NameEntity(CreatePivot(GetChild(model, 2)), "flame");
    before = loadingTickCount;
    ScanLights(model);
    EXPECT_EQ(loadingTickCount - before, 6);  // 1 + 3 children + 2 lights
    EXPECT_EQ(lightList.size(), 2u);
    // The three markers plus the pivots of the two new lights. Those pivots become children during
    // the scan, so the number of children to visit must be settled before the first light is
    // added.
    EXPECT_EQ(CountChildren(model), 5);
}

TEST_F(LightsTest, FlameAndCandleLightsOfOneModelShareOneColour) {
    TEntity* model = CreatePivot();
    NameEntity(CreatePivot(model), "flame_a");
    NameEntity(CreatePivot(model), "candle_b");
    ScanLights(model);
    TEntity* other = ModelWithMarker("flame");
    ScanLights(other);
    ASSERT_EQ(lightList.size(), 3u);
    auto it = lightList.begin();
    const TLights& a = **it++;
    const TLights& b = **it++;
    const TLights& c = **it;
    // Compares the pointers: one scan gives its flames and candles the same array, so changing the
    // colour through one light changes it for the other. A second scan makes its own array with
    // equal values.
    EXPECT_EQ(a.color, b.color);
    EXPECT_NE(a.color, c.color);
    EXPECT_EQ(*a.color, *c.color);
}

TEST_F(LightsTest, InvisibleScanGivesItsVisibilityAndIgnoresTheFirstArgument) {
    // The marker is only in the second argument, so the light must come from there. The last
    // argument is the visibility.
    ScanLightsVisible(CreatePivot(), ModelWithMarker("flame"), 0);
    ASSERT_EQ(lightList.size(), 1u);
    EXPECT_EQ(lightList.front()->visible, 0);
}

TEST_F(LightsTest, AddLightWithoutTemplateStillMakesIndicatorAndGlow) {
    auto color = std::make_shared<std::array<int, 3>>(std::array<int, 3>{255, 128, 0});
    TEntity* parent = CreatePivot();
    PositionEntity(parent, 0, 3, 0, 0);
    const int before = loadingTickCount;
    // No template means no sprite, but the indicator and the glow do not depend on one.
    AddLight(nullptr, parent, {4, 0, 0}, 50, color, 0, 1, {0, 0, 0}, {1, 1, 1}, {0, 0, 0}, 1);
    EXPECT_EQ(loadingTickCount - before, 1);
    ASSERT_EQ(lightList.size(), 1u);
    const TLights& l = *lightList.front();
    EXPECT_EQ(l.sprite, nullptr);
    ASSERT_NE(l.dummy, nullptr);
    ASSERT_NE(l.glow, nullptr);
    EXPECT_FLOAT_EQ(l.dist, 5);               // (4, 3, 0) from the camera at the origin
    EXPECT_EQ(l.color, color);                // the caller's array itself
    EXPECT_EQ(l.parent, nullptr);
    // Nothing has run the update step yet, so activity and power are still 0.
    EXPECT_EQ(l.active, 0);
    EXPECT_FLOAT_EQ(l.power, 0);
}

TEST_F(LightsTest, NoGlowTemplateMeansNoGlowAndTheStepStillRuns) {
    // Has to be cleared before the lights are made, since the glow is created along with the
    // light.
    glowSprite = nullptr;
    AddTestLight(0, 0, 10, 64);
    AddTestLight(0, 0, 20, 64);
    EXPECT_EQ(lightList.front()->glow, nullptr);
    UpdateTick();
    // A radius above 0 shows that the step processed a light despite its null glow.
    EXPECT_GT(lightradius[0], 0);
}

TEST_F(LightsTest, IdsCountUpInCreationOrderAndSurviveSorting) {
    // Created from far to near, so sorting must reverse the list. The ids are expected to start at
    // 0, which needs the id counter to be at its start when the test begins.
    for (float z : {50.f, 40.f, 30.f, 20.f, 10.f}) AddTestLight(0, 0, z, 64);
    std::vector<int> ids;
    for (auto& l : lightList) ids.push_back(l->id);
    EXPECT_EQ(ids, (std::vector<int>{0, 1, 2, 3, 4}));
    SortLightList();
    ids.clear();
    for (auto& l : lightList) ids.push_back(l->id);
    EXPECT_EQ(ids, (std::vector<int>{4, 3, 2, 1, 0}));
}

TEST(MyCompare, OrdersByDistance) {
    TLights near, far, alsoNear;
    near.dist = 10;
    far.dist = 20;
    alsoNear.dist = 10;
    // The results are exactly -1, 1 and 0, not just any negative or positive number.
    EXPECT_EQ(TLights::MyCompare(&near, &far), -1);
    EXPECT_EQ(TLights::MyCompare(&far, &near), 1);
    EXPECT_EQ(TLights::MyCompare(&near, &alsoNear), 0);
}

TEST(SortLightList, IsStableForEqualDistances) {
    // There is no fixture here, so the test empties the global list itself, before and after.
    lightList.clear();
    const float dists[] = {5, 3, 5, 1, 3, 5};
    for (int i = 0; i < 6; ++i) {
        auto l = std::make_unique<TLights>();
        l->id = i;
        l->dist = dists[i];
        lightList.push_back(std::move(l));
    }
    SortLightList();
    std::vector<int> ids;
    for (auto& l : lightList) ids.push_back(l->id);
    // Distance 1 is id 3, distance 3 is ids 1 and 4, distance 5 is ids 0, 2 and 5; within each
    // group the order of insertion stays.
    EXPECT_EQ(ids, (std::vector<int>{3, 1, 4, 0, 2, 5}));
    lightList.clear();
}

}  // namespace
