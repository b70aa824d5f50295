// Renders of the sprite effects and the gem, for the preview tool and the tests.
#include "tests/shaders/effects.h"

#include <cstdio>
#include <map>
#include <memory>

namespace shadertest {

// Compiles each vertex, fragment and directory combination at most once per process and hands out
// a pointer that the static map keeps owning, so callers must not delete it. Edits to a shader
// file after its first request are not picked up. Null means the program has no id.
const Program* CachedProgram(const std::string& vertFile, const std::string& fragFile,
                             const std::string& dir) {
    static std::map<std::string, std::unique_ptr<Program>> programs;
    // Indexing inserts an empty slot on the first request, and the reference lets the code below
    // fill it in place. With dir in the key, equal file names in two directories stay separate
    // programs.
    std::unique_ptr<Program>& slot = programs[dir + "|" + vertFile + "|" + fragFile];
    if (!slot) {
        slot = std::make_unique<Program>();
        // A failed load still leaves its Program in the slot, so the log is printed once and later
        // requests go straight to the null return.
        if (!slot->Load(vertFile, fragFile, dir))
            std::fprintf(stderr, "%s + %s:\n%s", vertFile.c_str(), fragFile.c_str(),
                         slot->Log().c_str());
    }
    return slot->Id() ? slot.get() : nullptr;
}

// Draws into whatever target is current and clears nothing itself. False means the program was
// unavailable and nothing was drawn.
bool DrawFlame(const std::string& name, float time, bool vFromBottom, const std::string& dir) {
    const Program* p = CachedProgram(name + ".vert", name + ".frag", dir);
    if (!p) return false;
    // Built on the first call that gets a program, then reused: 512 * 512 texels of 4 zero bytes
    // each. The id is kept for the whole process, so later calls need the same GL objects to be
    // alive.
    static const GLuint blank = MakeTexture(512, 512, std::vector<uint8_t>(512 * 512 * 4, 0));
    p->Use();
    p->Set("time", time);
    p->Set("resolution", 512, 512);
    p->Set("flamecolor", 1, 1, 1, 0);
    p->SetInt("colorMap", 0);
    BindTexture(0, blank);
    DrawScreenQuad(vFromBottom);
    return true;
}

Image RenderFlame(const std::string& name, float time, int width, int height, bool vFromBottom,
                  const std::string& dir) {
    Target target(width, height);
    target.Begin(0, 0, 0, 0);
    // A failed draw gives an empty Image, not the cleared target, so callers can tell it from a
    // flame that rendered as nothing.
    return DrawFlame(name, time, vFromBottom, dir) ? target.Read() : Image();
}

bool DrawCampfire(float iTime, float iProgress, float iFade, int width, int height,
                  const std::string& dir) {
    const Program* p = CachedProgram("loader/loader.vert", "loader/campfire.frag", dir);
    if (!p) return false;
    static const GLuint blank = MakeTexture(32, 32, std::vector<uint8_t>(32 * 32 * 4, 0));
    p->Use();
    p->Set("iTime", iTime);
    p->Set("iProgress", iProgress);
    p->Set("iFade", iFade);
    p->Set("iResolution", static_cast<float>(width), static_cast<float>(height),
           static_cast<float>(width));
    p->SetInt("iChannel0", 0);
    BindTexture(0, blank);
    DrawScreenQuad();
    return true;
}

Image RenderCampfire(float iTime, float iProgress, float iFade, int width, int height,
                     const std::string& dir) {
    Target target(width, height);
    target.Begin(0, 0, 0, 0);
    return DrawCampfire(iTime, iProgress, iFade, width, height, dir) ? target.Read() : Image();
}

Image RenderRoom(const Program& program, const LevelSettings& settings, const Camera& camera,
                 const TextureSet& set, const std::vector<SceneLight>& lights, int width,
                 int height, bool flattenedFloor) {
    Target target(width, height);
    // Clearing to the fog colour makes pixels the room does not cover match it.
    target.Begin(settings.fogColor[0], settings.fogColor[1], settings.fogColor[2]);
    SetSamplers(program);
    BindSet(set);
    ApplyLevelSettings(program, settings, width, height);
    DrawRoom(program, camera, lights, width, height, flattenedFloor);
    return target.Read();
}

Image RenderPanel(const Program& program, const LevelSettings& settings, const TextureSet& set,
                  const std::vector<SceneLight>& lights, float alpha) {
    Target target(256, 256);
    target.Begin();
    SetSamplers(program);
    BindSet(set);
    ApplyLevelSettings(program, settings, 256, 256);
    Camera camera;
    camera.pos = eng::Vec3(0, 0, 0);
    camera.pitch = 0;
    camera.zoom = 1;
    DrawPanel(program, camera, lights, 256, 256, alpha);
    return target.Read();
}

LevelSettings GemSettings() {
    LevelSettings s;
    s.texAL = s.texNM = s.texPR = s.texME = s.texEM = 0;
    return s;
}

Image RenderGem(float time, int width, int height, const LevelSettings& settings,
                const std::string& dir) {
    const Program* p = CachedProgram("plasma.vert", "plasma.frag", dir);
    if (!p) return {};
    static const TextureSet blank = MakeBlankSet();
    // The copy lets time and radius[0] be replaced, so the caller's values for those two are
    // ignored.
    LevelSettings s = settings;
    s.time = time;
    Camera camera;
    camera.pos = eng::Vec3(0, 8, -75);
    camera.pitch = 0;
    camera.zoom = 1;
    const std::vector<SceneLight> lights = {{eng::Vec3(-60, 50, -40), 140, 64, 20, 128}};
    // Takes the radius from the light itself so the two cannot differ; it must be set before
    // ApplyLevelSettings.
    s.radius[0] = lights[0].radius;
    Target target(width, height);
    target.Begin(0, 0, 0, 0);
    SetSamplers(*p);
    BindSet(blank);
    ApplyLevelSettings(*p, s, width, height);
    DrawGem(*p, camera, lights, width, height);
    return target.Read();
}

}  // namespace shadertest
