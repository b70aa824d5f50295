// shader_preview: renders every GLSL effect of the showcase into PNG files for looking at:
// the level shader in the room under each switch, the flame and candle sprites over time, the
// loading campfire as loading progresses and the gem crystal.
//   shader_preview <output folder>     (needs a display: run it through with-display.sh)
#include <cstdio>
#include <functional>
#include <string>

#include "tests/shaders/effects.h"
#include "tests/shaders/gl_harness.h"
#include "tests/shaders/scenes.h"

using namespace shadertest;

namespace {

// main sets this before either gallery runs, and Save puts it in front of every picture's name.
// Nothing here creates the folder, so it has to exist already.
std::string outDir;

// A picture that cannot be written is reported on stderr and the run goes on with the next one;
// the exit code of the program does not show it.
void Save(const Image& image, const std::string& name) {
    const std::string path = outDir + "/" + name + ".png";
    if (!SavePng(image, path)) std::fprintf(stderr, "cannot write %s\n", path.c_str());
}

void LevelGallery() {
    Program level;
    // When the pair fails to load, its log is printed and only the level pictures are skipped:
    // main still goes on to the sprites.
    if (!level.Load("shader.vert", "shader.frag")) {
        std::fprintf(stderr, "%s", level.Log().c_str());
        return;
    }
    const TextureSet bricks = MakeBrickSet();
    const std::vector<SceneLight> lights = RoomLights();
    struct Variant {
        const char* name;
        std::function<void(LevelSettings&)> change;
    };
    // Each change receives settings whose light radii are already filled in, so it only names what
    // differs from level_default.
    const Variant variants[] = {
        {"level_default", [](LevelSettings&) {}},
        {"level_pbr_off", [](LevelSettings& s) { s.flagPB = 0; }},
        {"level_fog_off", [](LevelSettings& s) { s.flagFG = 0; }},
        {"level_depth", [](LevelSettings& s) { s.flagDM = 1; }},
        {"level_normals", [](LevelSettings& s) { s.TE = 1; }},
        {"level_parallax_off", [](LevelSettings& s) { s.flagPM = 0; }},
        {"level_no_maps", [](LevelSettings& s) { s.texAL = s.texNM = s.texPR = s.texME = s.texEM = 0; }},
        {"level_no_albedo", [](LevelSettings& s) { s.texAL = 0; }},
        {"level_no_normal", [](LevelSettings& s) { s.texNM = 0; }},
        {"level_green_inverted", [](LevelSettings& s) { s.flagIN = 1; }},
        {"level_torch", [](LevelSettings& s) {
             s.flagTL = 1; s.flicker = 4.2f; s.LA = 8.4f; s.LB = 58; s.ambFactor = 0.5f;
             s.fogDensity = 0.5f; }},
        {"level_torch_only", [](LevelSettings& s) {
             s.flagTL = 1; s.flicker = 4.2f; s.LA = 8.4f; s.LB = 58; s.ambFactor = 0.5f;
             s.fogDensity = 0.5f; for (float& r : s.radius) r = 0; }},
        {"level_ambient_only", [](LevelSettings& s) { for (float& r : s.radius) r = 0; }},
    };
    const int w = 640, h = 360;
    Target target(w, h);
    for (const Variant& v : variants) {
        LevelSettings s;
        // The radii start at zero, which switches the lights off, so they are copied from the
        // room's lights first. The variant's change must come after this loop: level_ambient_only
        // and level_torch_only zero the radii again, and the copy would undo that.
        for (size_t i = 0; i < lights.size(); ++i) s.radius[i] = lights[i].radius;
        v.change(s);
        target.Begin(8 / 255.0f, 16 / 255.0f, 32 / 255.0f);
        SetSamplers(level);
        BindSet(bricks);
        ApplyLevelSettings(level, s, w, h);
        DrawRoom(level, Camera(), lights, w, h);
        Save(target.Read(), v.name);
    }
    for (int tm = 0; tm < 7; ++tm) {
        LevelSettings s;
        for (size_t i = 0; i < lights.size(); ++i) s.radius[i] = lights[i].radius;
        // The default flagTM is 4, so level_tonemap4 is drawn with the same settings as
        // level_default and can serve as the reference for the other six.
        s.flagTM = tm;
        target.Begin(8 / 255.0f, 16 / 255.0f, 32 / 255.0f);
        SetSamplers(level);
        BindSet(bricks);
        ApplyLevelSettings(level, s, w, h);
        DrawRoom(level, Camera(), lights, w, h);
        Save(target.Read(), "level_tonemap" + std::to_string(tm));
    }
}

void SpriteGallery() {
    for (const char* name : {"flame", "candle2"}) {
        for (int frame = 0; frame < 4; ++frame) {
            // The four frames fall at 1.0, 1.7, 2.4 and 3.1 seconds. An image of width 0 holds no
            // picture and is not saved.
            Image image = RenderFlame(name, 0.7f * frame + 1.0f, 192, 256);
            if (image.width) Save(image, std::string(name) + "_" + std::to_string(frame));
        }
    }
    for (float progress : {0.0f, 3.0f, 15.0f, 60.0f, 300.0f}) {
        // The clock moves on with the progress, as in a real load: progress 15 is drawn at 5.6
        // seconds and progress 300 at 17.
        Image image = RenderCampfire(5.0f + progress * 0.04f, progress, 1.0f, 960, 540);
        if (image.width) Save(image, "campfire_" + std::to_string(static_cast<int>(progress)));
    }
    Image faded = RenderCampfire(6.0f, 60.0f, 0.35f, 960, 540);
    if (faded.width) Save(faded, "campfire_fading");
    for (int frame = 0; frame < 3; ++frame) {
        Image image = RenderGem(frame * 0.6f, 320, 320);
        if (image.width) Save(image, "plasma_" + std::to_string(frame));
    }
}

}  // namespace

int main(int argc, char** argv) {
    // Exit code 2 means wrong arguments and 1 means no OpenGL context; 0 means both galleries were
    // run.
    if (argc != 2) {
        std::fprintf(stderr, "usage: shader_preview <output folder>\n");
        return 2;
    }
    outDir = argv[1];
    // This must succeed before the galleries, since they create programs, textures and render
    // targets.
    if (!InitGL()) {
        std::fprintf(stderr, "shader_preview: no OpenGL 2.1 context\n");
        return 1;
    }
    LevelGallery();
    SpriteGallery();
    return 0;
}
