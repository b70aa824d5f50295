// Scene population: the cave, the prop templates and sprite templates, two torches and two
// candles at fixed spots, and 16 braziers, 16 rocks and 16 gems scattered over the cave's
// vertices from the random generator (seeded with 3 at start-up), with their light objects.
#include <cmath>

#include "showcase/showcase.h"

namespace velmora {

TSprite* lightModel;
TSprite* indicatorSprite;
TTexture* indicatorTexture;
TSprite* glowSprite;
TSprite* flameSprite;
TShader* flameShader;
TTexture* flameTexture;
TSprite* candleSprite;
TShader* candleShader;
TTexture* candleTexture;

void SetMeshColor(TMesh* mesh, int red, int green, int blue, float alpha) {
    for (int i = 1; i <= CountSurfaces(mesh); ++i) {
        TSurface* surf = GetSurface(mesh, i);
        for (int v = 0; v < CountVertices(surf); ++v) {
            VertexColor(surf, v, static_cast<float>(red), static_cast<float>(green),
                        static_cast<float>(blue), alpha);
        }
    }
}

namespace {

const char* const kCaveFile = "models/cave.b3d";
const char* const kGlowFile = "fx/glow.tga";
constexpr int kScatterCount = 16;

void Tick() { LoadingTick(1); }

// The candidate spots of the scatter: the vertices of the cave's first surface.
struct CaveVertices {
    TSurface* surface = nullptr;                     // not owned
    int last = -1;                                   // highest vertex index; -1 without any

    struct Spot {
        float x, y, z, nx, ny, nz;
    };
    Spot Draw() const {
        const int v = Rand(0, last);
        return {VertexX(surface, v),  VertexY(surface, v),  VertexZ(surface, v),
                VertexNX(surface, v), VertexNY(surface, v), VertexNZ(surface, v)};
    }
};

// A brazier stands on a vertex whose unit normal lies within about 8 degrees of vertical.
bool NearlyVertical(const CaveVertices::Spot& s) {
    TFormNormal(s.nx, s.ny, s.nz, nullptr, nullptr);
    return std::fabs(TFormedY()) > 0.99f;
}

// Redraws allowed for one brazier before the cave counts as having no spot for it. With a
// single qualifying vertex among N the chance of missing it this often is below e^-64.
int MaxBrazierDraws(const CaveVertices& cave) { return 1000 + 64 * (cave.last + 1); }

// A sprite template for the flame and candle effects: a free sprite drawn by its own shader
// into a blank 512 x 512 texture, with the time bound to the shader clock.
TSprite* MakeFlameTemplate(int fx, const std::string& shaderBase, TShader*& shader,
                           TTexture*& texture, bool withFlameColor) {
    TSprite* sprite = CreateSprite();
    ScaleEntity(sprite, 192, 256, 0);
    SpriteViewMode(sprite, 2);
    EntityFX(sprite, fx);
    FlipMesh(sprite);
    shader = LoadShader("", "shader/" + shaderBase + ".vert", "shader/" + shaderBase + ".frag");
    texture = CreateTexture(512, 512, 51, 1);
    EntityBlend(sprite, 3);
    SetFloat2(shader, "resolution", 512, 512);
    if (withFlameColor) SetFloat4(shader, "flamecolor", 1, 1, 1, 0);
    ShaderTexture(shader, texture, "colorMap", 0);
    UseFloat(shader, "time", shaderTime);
    ScaleSprite(sprite, 1, 1);
    ShadeEntity(sprite, shader);
    HideEntity(sprite);
    return sprite;
}

void MakeSpriteTemplates() {
    Tick();
    lightModel = CreateSprite();
    EntityColor(lightModel, 0, 0, 0, 1);
    EntityAlpha(lightModel, 0);
    EntityFX(lightModel, 1);
    EntityBlend(lightModel, 3);
    HideEntity(lightModel);

    Tick();
    indicatorSprite = CreateSprite();
    indicatorTexture = LoadTexture("fx/light.tga", 3);
    ScaleSprite(indicatorSprite, 0.05f * levelscale, 0.05f * levelscale);
    EntityTexture(indicatorSprite, indicatorTexture, 0, 0);
    EntityFX(indicatorSprite, 1);
    EntityBlend(indicatorSprite, 3);
    TextureBlend(indicatorTexture, 5);
    HideEntity(indicatorSprite);

    Tick();
    // The glow template only serves as the source of the glow copies; hidden, it does not
    // hang at the world origin. Without its texture there are no glows at all.
    glowSprite = nullptr;
    if (FileExists(kGlowFile)) {
        glowSprite = LoadSprite(kGlowFile, 3);
        EntityBlend(glowSprite, 3);
        HideEntity(glowSprite);
    } else {
        Print(std::string(kGlowFile) + ": file not found, the lights have no glow");
    }

    Tick();
    flameSprite = MakeFlameTemplate(35, "flame", flameShader, flameTexture, true);
    Tick();
    candleSprite = MakeFlameTemplate(33, "candle2", candleShader, candleTexture, false);
}

// A model that did not load is null (its loader said why): the scene goes on without its
// copies, and the random draws for them are still made, so the rest of the layout stays put.
void PlaceProp(TMesh* model, float x, float y, float z) {
    if (!model) return;
    TEntity* prop = CopyEntity(model);
    PositionEntity(prop, x, y, z, 0);
    RotateEntity(prop, 0, 180, 0, 0);
    ScanLights(prop);
}

void PlaceFixedProps(TMesh* torchModel, TMesh* candleModel) {
    const float S = levelscale;
    PlaceProp(torchModel, S, -0.5f * S, -4 * S);
    PlaceProp(torchModel, -3 * S, -0.5f * S, -4 * S);
    PlaceProp(candleModel, -S, -0.5f * S, -3.8f * S);
    PlaceProp(candleModel, -S, 0.3f * S, -4 * S);
}

void ScatterBraziers(const CaveVertices& cave, TMesh* brazierModel) {
    const int maxDraws = MaxBrazierDraws(cave);
    for (int i = 1; i <= kScatterCount; ++i) {
        Tick();
        CaveVertices::Spot spot = cave.Draw();
        int draws = 1;
        while (!NearlyVertical(spot)) {
            if (draws == maxDraws) {
                Print(std::string(kCaveFile) +
                      ": no floor or ceiling vertex in surface 1, the braziers are left out");
                return;
            }
            spot = cave.Draw();
            ++draws;
        }
        const int yaw = Rand(360, 1);
        if (!brazierModel) continue;
        TEntity* brazier = CopyEntity(brazierModel);
        RotateEntity(brazier, 0, static_cast<float>(yaw), 0, 0);
        PositionEntity(brazier, spot.x, spot.y, spot.z, 0);
        ScanLights(brazier);
    }
}

void ScatterRocks(const CaveVertices& cave, TMesh* rockModel) {
    for (int i = 1; i <= kScatterCount; ++i) {
        Tick();
        const CaveVertices::Spot spot = cave.Draw();
        const float s = static_cast<float>(Rnd(128, 256));
        const double a = Rnd(0.9, 1.1), b = Rnd(0.9, 1.1), c = Rnd(0.9, 1.1);
        const double p = Rnd(360, 0), q = Rnd(360, 0), w = Rnd(360, 0);
        if (!rockModel) continue;
        TEntity* rock = CopyEntity(rockModel);
        PositionEntity(rock, spot.x, spot.y, spot.z, 0);
        // The x scale takes the third factor, the pitch the third angle.
        ScaleEntity(rock, static_cast<float>(c * s), static_cast<float>(b * s),
                    static_cast<float>(a * s), 0);
        RotateEntity(rock, static_cast<float>(w), static_cast<float>(q), static_cast<float>(p), 0);
        ShadeEntity(rock, rockShader);
    }
}

void ScatterGems(const CaveVertices& cave, TMesh* gemModel) {
    for (int i = 1; i <= kScatterCount; ++i) {
        Tick();
        const float s = static_cast<float>(Rnd(0.25, 1.0));
        const double a = Rnd(0.9, 1.1), b = Rnd(0.9, 1.1), c = Rnd(0.9, 1.1);
        const CaveVertices::Spot spot = cave.Draw();
        if (!gemModel) continue;
        TEntity* gem = CopyEntity(gemModel);
        ScaleEntity(gem, static_cast<float>(c * s), static_cast<float>(b * s),
                    static_cast<float>(a * s), 0);
        PositionEntity(gem, spot.x, spot.y, spot.z, 0);
        AlignToVector(gem, spot.nx, spot.ny, spot.nz, 2, 1.0f);
        const float range = 64 * s;
        AddLight(lightModel, gem, {0, 0, 0}, range,
                 std::make_shared<std::array<int, 3>>(std::array<int, 3>{0, 255, 0}), 0, 1.0f,
                 {0, 0, 0}, {range, range, range}, {0, 0, 0}, 1);
    }
}

void HideTemplate(TMesh* model) {
    if (model) HideEntity(model);
}

}  // namespace

void PopulateScene() {
    LoadingMessage("Loading Cave");

    Tick();
    TMesh* cave = LoadAnimMesh(kCaveFile);
    CaveVertices caveVertices;
    if (cave) {
        PositionEntity(cave, 0, 0, 0, 0);
        caveVertices.surface = GetSurface(cave, 1);
        if (caveVertices.surface) caveVertices.last = CountVertices(caveVertices.surface) - 1;
        ShadeEntity(cave, caveShader);
    }

    Tick();
    TMesh* rockModel = LoadAnimMesh("models/rock.b3d");
    HideTemplate(rockModel);
    Tick();
    TMesh* torchModel = LoadShadedModel("models/torch1/torch1.b3d", "shader");
    HideTemplate(torchModel);
    Tick();
    TMesh* brazierModel = LoadShadedModel("models/brazier/brazier.b3d", "shader");
    HideTemplate(brazierModel);
    Tick();
    TMesh* candleModel = LoadShadedModel("models/candle1/candle1.b3d", "shader");
    HideTemplate(candleModel);

    MakeSpriteTemplates();
    PlaceFixedProps(torchModel, candleModel);

    // Every scatter needs the cave's vertices; a cave that did not load has said so already.
    const bool haveSpots = caveVertices.last >= 0;
    if (haveSpots) {
        ScatterBraziers(caveVertices, brazierModel);
        ScatterRocks(caveVertices, rockModel);
    } else if (cave) {
        Print(std::string(kCaveFile) +
              ": no vertices in surface 1, the braziers, rocks and gems are left out");
    }

    Tick();
    TMesh* gemModel = LoadShadedModel("models/gem/gem.b3d", "plasma");
    if (gemModel) {
        SetMeshColor(gemModel, 0, 255, 0, 1.0f);
        EntityFX(gemModel, 34);
        EntityBlend(gemModel, 3);
        HideEntity(gemModel);
    }
    if (haveSpots) ScatterGems(caveVertices, gemModel);

    flagAL = 1;
    flagNM = 1;
    flagPR = 1;
    flagME = 1;
    flagEM = 1;
}

}  // namespace velmora
