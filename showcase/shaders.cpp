// Shader set-up: every level and model shader gets its texture set (five maps on units 0 to 4,
// a blank texture for each missing file), its texture scale and offset, the values set once and
// the settings bound by reference, so a key or the update step reaches every shader at once.
#include "showcase/showcase.h"

namespace velmora {

const std::string shaderName = "shader";
const std::string textureExtension = "tga";
TShader* wallShader = nullptr;
TShader* caveShader = nullptr;
TShader* rockShader = nullptr;
TShader* spareShader = nullptr;
TShader* floorShader = nullptr;
TShader* ceilingShader = nullptr;
TShader* columnShader = nullptr;
TShader* sphereShader = nullptr;
std::vector<LevelShaderRow> levelShaderTable;

namespace {

struct TextureMap {
    const char* infix;                               // between the base name and the extension
    int* flag;                                       // presence flag of the settings block
    const char* presenceUniform;
    const char* sampler;
};

const TextureMap textureMaps[5] = {
    {".", &flagAL, "texAL", "colorMap"},
    {"_NRM.", &flagNM, "texNM", "normalMap"},
    {"_PBR.", &flagPR, "texPR", "propMap"},
    {"_MET.", &flagME, "texME", "metallicMap"},
    {"_EMI.", &flagEM, "texEM", "emissionMap"},
};

}  // namespace

void BuildLevelShaderTable() {
    const std::string dir = "textures/";
    levelShaderTable = {
        {&wallShader, dir + "test2", {0.5f, 1.0f, 0.0f, 0.0f}},
        {&caveShader, dir + "moss", {1.0f, 1.0f, 0.0f, 0.0f}},
        {&rockShader, dir + "moss", {2.0f, 2.0f, 0.0f, 0.0f}},
        {&spareShader, dir + "moss", {1.0f, 1.0f, 0.0f, 0.0f}},
        {&floorShader, dir + "test1", {1.0f, 1.0f, 0.0f, 0.0f}},
        {&ceilingShader, dir + "metal", {1.0f, 1.0f, 0.0f, 0.0f}},
        {&columnShader, dir + "basalt", {2.0f, 1.0f, 0.0f, 0.0f}},
        {&sphereShader, dir + "test1", {2.0f, 1.0f, 0.0f, 0.0f}},
    };
}

void SetupShader(TShader* shader, const std::string& base, const std::array<float, 4>& params) {
    std::string files[5];
    for (int m = 0; m < 5; ++m) files[m] = base + textureMaps[m].infix + textureExtension;

    for (const TextureMap& map : textureMaps) *map.flag = 0;
    // A map counts as present when its file opens for reading and writing; the probe never opens
    // it for writing, so the file is left exactly as it was.
    for (int m = 0; m < 5; ++m) {
        LoadingTick(1);
        if (FileOpensFor(files[m], true, true)) {
            *textureMaps[m].flag = 1;
            UseInteger(shader, textureMaps[m].presenceUniform, *textureMaps[m].flag);
        }
    }
    Print(base + ": " + std::to_string(flagME));

    for (int m = 0; m < 5; ++m) {
        LoadingTick(1);
        TTexture* texture = *textureMaps[m].flag == 1 ? LoadTexture(files[m], 1)
                                                      : CreateTexture(32, 32, 9, 1);
        ShaderTexture(shader, texture, textureMaps[m].sampler, m);
    }

    SetFloat2(shader, "texscale", params[0] * texScale, params[1] * texScale);
    SetFloat2(shader, "texoffset", params[2], params[3]);
    const float k = 1.0f / 255.0f;
    SetFloat3(shader, "fogColor", static_cast<float>(fogColor[0]) * k,
              static_cast<float>(fogColor[1]) * k, static_cast<float>(fogColor[2]) * k);
    SetFloat(shader, "gamma", gamma);
    SetFloat(shader, "levelscale", levelscale);

    for (int i = 0; i < 8; ++i) {
        LoadingTick(1);
        UseFloat(shader, "lightradius[" + std::to_string(i) + "].Float", lightradius[i]);
    }

    UseFloat2(shader, "resolution", resolutionX, resolutionY);
    UseFloat(shader, "time", shaderTime);
    UseFloat(shader, "timed", shaderTime);
    UseFloat(shader, "flicker", flickerLevel);
    UseFloat(shader, "fogRange", fogRange);
    UseFloat(shader, "fogDensity", fogDensity);
    UseFloat(shader, "ambFactor", ambFactor);
    UseFloat(shader, "FOV", FOV);

    UseInteger(shader, "flagDM", flagDM);
    UseInteger(shader, "flagFG", flagFG);
    UseInteger(shader, "flagPB", flagPB);
    UseInteger(shader, "flagTM", flagTM);
    UseInteger(shader, "flagTL", flagTL);
    UseInteger(shader, "flagPM", flagPM);
    UseInteger(shader, "flagIN", flagIN);
    UseInteger(shader, "TE", TE);

    UseFloat(shader, "LA", LA);
    UseFloat(shader, "LB", LB);
    UseFloat(shader, "LC", LC);
    UseFloat(shader, "XA", XA);
    UseFloat(shader, "XB", XB);
}

void LoadLevelShaders() {
    const std::string vert = "shader/" + shaderName + ".vert";
    const std::string frag = "shader/" + shaderName + ".frag";
    for (const LevelShaderRow& row : levelShaderTable) {
        LoadingTick(1);
        *row.shader = LoadShader("", vert, frag);
        SetupShader(*row.shader, row.textureSet, row.params);
    }
}

}  // namespace velmora
