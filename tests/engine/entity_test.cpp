// The entity tree: copies, freeing, visibility, children and names, the world's bookkeeping.
#include <algorithm>

#include "engine_test_util.h"

namespace {

// Builds small entity trees through the public calls, then compares what the getters, the
// entities' own fields and eng::AllEntities() report. The world list is shared by the whole
// process, so the tests rely on the base fixture clearing it after each one; the freeing test
// compares the complete list and would fail on leftovers. Two tests also change engine-wide
// settings, the graphics size and the rendering hook, and put them back themselves. Entities are
// owned by the world, which is why the tests hold plain pointers and rarely free anything.
class EntityTest : public EngineTest {};

// Looks the pointer up by value and never follows it, so it can be asked about an entity that has
// already been freed.
bool InWorld(TEntity* e) {
    const auto& all = eng::AllEntities();
    return std::find(all.begin(), all.end(), e) != all.end();
}

TEST_F(EntityTest, CopyEntityCopiesTheSubtreeAndSharesGeometry) {
    // Only the addresses matter: three distinct non-null pointers to compare later. These ints are
    // gone when TearDown clears the world, so neither copying nor freeing an entity may read
    // through them.
    int shaderTag = 0, surfaceShaderTag = 0, textureTag = 0;
    auto* shader = reinterpret_cast<TShader*>(&shaderTag);
    auto* surfaceShader = reinterpret_cast<TShader*>(&surfaceShaderTag);
    auto* texture = reinterpret_cast<TTexture*>(&textureTag);

    TMesh* tmpl = CreateCube();
    NameEntity(tmpl, "torch");
    PositionEntity(tmpl, 1, 2, 3);
    // 300 lies above the usual 255 and is expected back unchanged, so colour values are stored
    // without clamping.
    EntityColor(tmpl, 300, 20, 10);
    EntityAlpha(tmpl, 0.5f);
    EntityFX(tmpl, 1 | 2 | 32);
    EntityBlend(tmpl, 3);
    EntityOrder(tmpl, -1);
    EntityShininess(tmpl, 0.25f);
    // The last argument is the texture slot, read back below as textures[1].
    EntityTexture(tmpl, texture, 0, 1);
    tmpl->shader = shader;
    // A surface has a shader of its own besides the entity's. The copy shares the surface, so it
    // sees this one without any copying.
    GetSurface(tmpl, 1)->shader = surfaceShader;
    TPivot* marker = CreatePivot(tmpl);
    NameEntity(marker, "light");
    // A second level below the template, so a copy that stops at the direct children fails.
    TPivot* hiddenChild = CreatePivot(marker);
    HideEntity(hiddenChild);
    HideEntity(tmpl);

    TEntity* copy = CopyEntity(tmpl);
    ASSERT_NE(copy, tmpl);
    EXPECT_EQ(EntityHidden(copy), 0);  // drawn although the template is hidden
    EXPECT_EQ(EntityHidden(tmpl), 1);
    EXPECT_EQ(EntityName(copy), "torch");
    EXPECT_EQ(EntityClass(copy), "Mesh");
    EXPECT_EQ(copy->r, 300);
    EXPECT_EQ(copy->alpha, 0.5f);
    EXPECT_EQ(copy->fx, 35);
    EXPECT_EQ(copy->blend, 3);
    EXPECT_EQ(copy->order, -1);
    EXPECT_EQ(copy->shininess, 0.25f);
    EXPECT_EQ(copy->textures[1], texture);
    EXPECT_EQ(GetEntityShader(copy), shader);
    EXPECT_EQ(GetSurface(copy, 1), GetSurface(tmpl, 1));  // geometry shared
    EXPECT_EQ(GetSurfaceShader(GetSurface(copy, 1)), surfaceShader);
    EXPECT_VEC_NEAR(WorldPos(copy), 1, 2, 3, 0);

    ASSERT_EQ(CountChildren(copy), 1);
    TEntity* copiedMarker = GetChild(copy, 1);
    EXPECT_NE(copiedMarker, marker);
    EXPECT_EQ(EntityName(copiedMarker), "light");
    EXPECT_EQ(GetParent(copiedMarker), copy);
    ASSERT_EQ(CountChildren(copiedMarker), 1);
    // Reads the field because EntityHidden also answers 1 when only a parent is hidden.
    EXPECT_TRUE(GetChild(copiedMarker, 1)->hidden);  // children keep their own flags

    // The copy is independent of its template.
    PositionEntity(copy, 9, 9, 9);
    EntityColor(copy, 1, 1, 1);
    EXPECT_VEC_NEAR(WorldPos(tmpl), 1, 2, 3, 0);
    EXPECT_EQ(tmpl->r, 300);
    // The marker sits at local (0,0,0), so its world position is that of its parent. It moves to
    // 9,9,9 with the copy while the template's marker stays at 1,2,3, which shows that the two
    // trees are separate.
    EXPECT_VEC_NEAR(WorldPos(copiedMarker), 9, 9, 9, 0);
    EXPECT_VEC_NEAR(WorldPos(marker), 1, 2, 3, 0);

    // Freeing the template leaves the copy's shared geometry alive.
    FreeEntity(tmpl);
    // A cube has four vertices for each of its six faces, 24 in all.
    EXPECT_EQ(CountVertices(GetSurface(copy, 1)), 24);
}

TEST_F(EntityTest, HiddenParentsHideTheirChildren) {
    TPivot* parent = CreatePivot();
    TPivot* child = CreatePivot(parent);
    TPivot* own = CreatePivot(parent);
    HideEntity(own);
    HideEntity(parent);
    // The child was never hidden itself; the answer comes from looking up the parent chain.
    EXPECT_EQ(EntityHidden(child), 1);
    ShowEntity(parent);
    EXPECT_EQ(EntityHidden(child), 0);
    EXPECT_EQ(EntityHidden(own), 1);  // hidden by itself, stays hidden
}

TEST_F(EntityTest, FreeEntityRemovesTheSubtreeFromParentAndWorld) {
    TPivot* root = CreatePivot();
    TPivot* a = CreatePivot(root);
    TPivot* b = CreatePivot(root);
    TPivot* aChild = CreatePivot(a);
    TPivot* c = CreatePivot(root);
    FreeEntity(a);
    EXPECT_FALSE(InWorld(a));
    EXPECT_FALSE(InWorld(aChild));
    // The remaining children close the gap: b moves from index 2 to 1 and c from 3 to 2.
    ASSERT_EQ(CountChildren(root), 2);
    EXPECT_EQ(GetChild(root, 1), b);
    EXPECT_EQ(GetChild(root, 2), c);
    const std::vector<TEntity*> expected{root, b, c};
    EXPECT_EQ(eng::AllEntities(), expected);  // creation order kept
}

TEST_F(EntityTest, ChildrenAreFoundByIndexAndName) {
    TPivot* root = CreatePivot();
    TPivot* first = CreatePivot(root);
    TPivot* second = CreatePivot(root);
    TPivot* deep = CreatePivot(first);
    TPivot* alsoDeep = CreatePivot(second);
    NameEntity(deep, "spot");
    NameEntity(alsoDeep, "spot");
    NameEntity(second, "second");
    // Child indices start at 1, so 0 and 3 are the nearest values outside the range.
    EXPECT_EQ(GetChild(root, 0), nullptr);
    EXPECT_EQ(GetChild(root, 1), first);
    EXPECT_EQ(GetChild(root, 2), second);
    EXPECT_EQ(GetChild(root, 3), nullptr);
    EXPECT_EQ(FindChild(root, "spot"), deep);  // depth first: first's subtree before second
    EXPECT_EQ(FindChild(root, "second"), second);
    EXPECT_EQ(FindChild(root, "none"), nullptr);
    EXPECT_EQ(EntityName(first), "");
}

TEST_F(EntityTest, KindsAndDefaults) {
    // The camera takes its viewport from this size when it is created, so the size must be set
    // first. Resetting it straight afterwards keeps it from later tests and does not change the
    // camera.
    eng::GraphicsSize() = {800, 600};
    TCamera* cam = CreateCamera();
    eng::GraphicsSize() = {};
    EXPECT_EQ(cam->camera.vw, 800);
    EXPECT_EQ(cam->camera.vh, 600);
    TLight* light = CreateLight(2);
    EXPECT_EQ(light->light.type, 2);
    const std::pair<TEntity*, const char*> kinds[] = {
        {CreatePivot(), "Pivot"}, {cam, "Camera"}, {light, "Light"},
        {CreateMesh(), "Mesh"},   {CreateSprite(), "Sprite"}};
    for (const auto& k : kinds) EXPECT_EQ(EntityClass(k.first), k.second);
    // Index 3 is the CreateMesh entry, so this depends on the order of the table. A new mesh has
    // no surfaces until one is added.
    EXPECT_EQ(CountSurfaces(kinds[3].first), 0);
}

TEST_F(EntityTest, ClearWorldFreesEverythingAndTellsRendering) {
    // Static so that the lambda can count without capturing anything. It is zeroed on the next
    // line because it keeps its value if the test runs again in the same process.
    static int calls;
    calls = 0;
    eng::ClearWorldResources() = [] { ++calls; };
    CreateCube(CreatePivot());
    CreateSprite();
    ClearWorld();
    // TearDown calls ClearWorld once more, which would otherwise still run this test's lambda.
    eng::ClearWorldResources() = nullptr;
    EXPECT_TRUE(eng::AllEntities().empty());
    // One call for the whole clear, not one for each of the three entities.
    EXPECT_EQ(calls, 1);
}

}  // namespace
