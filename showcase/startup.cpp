// Start-up: the window and canvas, the engine, input, the clocks, the camera rig and the engine
// lights, then the loading sequence (level, level shaders, scene population) under the loading
// screen. Also the globals and string tables that the other parts of the showcase share.
#include <cmath>
#include <cstdlib>

#include "showcase/showcase.h"

namespace velmora {

int width = 0;
int height = 0;
TGadget* mainWindow = nullptr;
TGadget* mainCanvas = nullptr;
std::unique_ptr<TTimer> timer;
const int tickMillis = 16;
int32_t tickTime = 0;
std::unique_ptr<TFPS> renderFPS, tickFPS;
TPivot* cameraBase = nullptr;
TPivot* cameraYaw = nullptr;
TCamera* camera = nullptr;
TCamera* mapCamera = nullptr;
TPivot* lightPivot = nullptr;
TLight* engineLights[8] = {};
TPivot* level = nullptr;
std::list<std::unique_ptr<TLights>> lightList;
TImageFont* font = nullptr;
const char* const onOff[2] = {"off", "on"};
const char* const toneMapNames[7] = {"none", "Filmic", "Simple", "Exposure", "PBR", "Uncharted2",
                                     "S-Curve"};
const char* const workflowNames[2] = {"Nonmetal", "Metallic"};

namespace {

const char* const windowTitle = "Velmora (MaxGUI/OpenB3D)";

// The pointer may not reach the canvas centre while another program holds the pointer or the
// window is not mapped yet; start-up goes on after this long instead of waiting for ever.
const int mouseCentringMillis = 2000;

void CenterMouseUntilPlaced() {
    const int32_t start = sources.milliSecs();
    for (;;) {
        CenterMouse(width, height);
        if (sources.mouseX() == width / 2 && sources.mouseY() == height / 2) return;
        if (ClockDiff(sources.milliSecs(), start) > mouseCentringMillis) return;
    }
}

}  // namespace

float FovToZoom(float fov) {
    const float half = fov * 0.5f;
    return static_cast<float>(1.0 / std::tan(half * 0.017453292519943295));
}

void CreateCameraRig() {
    const float S = levelscale;
    cameraBase = CreatePivot();
    cameraYaw = CreatePivot(cameraBase);
    camera = CreateCamera(cameraYaw);
    CameraClsColor(camera, static_cast<float>(fogColor[0]), static_cast<float>(fogColor[1]),
                   static_cast<float>(fogColor[2]));
    CameraRange(camera, 0.1f, 8.0f * fogRange);
    PositionEntity(cameraBase, -S, -0.25f * S, -1.25f * S, 0);
    CameraZoom(camera, FovToZoom(FOV));
    RotateEntity(cameraBase, 0, -180, 0, 0);
}

void CreateEngineLights() {
    lightPivot = CreatePivot();
    for (TLight*& light : engineLights) light = CreateLight(2, lightPivot);
}

void CenterMouse(int w, int h) {
    sources.moveMouse(w / 2, h / 2);
    MouseXSpeed();
    MouseYSpeed();
    MouseZSpeed();
}

void StartShowcase() {
    // 1. Platform modules; the B3D reader's chunk-end stack.
    ChangeToExecutableDir();
    b3dChunkEnd.assign(101, 0);

    // 2. Canvas size from the desktop, in single precision as the window has always been sized.
    width = static_cast<int>(static_cast<float>(DesktopWidth()) * 0.98f);
    height = static_cast<int>(static_cast<float>(DesktopHeight()) * 0.95f);

    // 3. to 5.
    fogRange = 3.0f * levelscale;
    fogColor[0] = 8;
    fogColor[1] = 16;
    fogColor[2] = 32;
    BuildLevelShaderTable();
    SeedRnd(3);

    // 6. to 9. Window, canvas, engine, input.
    mainWindow = CreateWindowGadget(windowTitle, DesktopClientWidth() / 2 - width / 2,
                                    DesktopClientHeight() / 2 - height / 2, width, height);
    mainCanvas = CreateCanvas(mainWindow, 0, 0, width, height);
    if (!mainCanvas) {
        // Without a window or a usable GL context nothing could be shown and ESC could never
        // arrive: stop, and say so (the line before says what failed).
        Print("Velmora: cannot open its window and 3D canvas (is a display with OpenGL 2.1 "
              "available?)");
        std::exit(1);
    }
    ActivateGadget(mainCanvas);
    SetGraphics(mainCanvas);
    Graphics3D(width, height);
    EnablePolledInput();

    // 10. and 11. The clocks: the fixed-step clock starts one step behind.
    timer = std::make_unique<TTimer>(60);
    tickTime = ClockDiff(sources.milliSecs(), tickMillis);
    renderFPS = std::make_unique<TFPS>();
    tickFPS = std::make_unique<TFPS>();

    // 12. to 14.
    AmbientLight(4, 8, 16);
    lightList.clear();
    for (TLight*& light : engineLights) light = nullptr;
    for (float& radius : lightradius) radius = 0.0f;
    flagAL = flagNM = flagPR = flagME = flagEM = 1;

    // 15. to 19. Rig, font, loading screen, map camera, engine lights.
    CreateCameraRig();
    font = LoadImageFont("font/Acorn.otf", 64, 4);
    SetupLoader();
    mapCamera = CreateCamera(cameraYaw);
    CameraViewport(mapCamera, width - 512, 0, 512, 512);
    HideEntity(mapCamera);
    CreateEngineLights();

    // 20. to 23. The loading sequence.
    LoadingMessage("Init Level");
    level = CreatePivot();
    BuildLevel();

    LoadingMessage("Init Shader");
    LoadLevelShaders();

    for (TMesh* mesh : {floorMesh, wallMesh, ceilingMesh, columnMesh}) EntityShininess(mesh, 1.0f);
    ShadeEntity(sphere, sphereShader);
    ShadeEntity(floorMesh, floorShader);
    ShadeEntity(wallMesh, wallShader);
    ShadeEntity(columnMesh, columnShader);
    ShadeEntity(ceilingMesh, ceilingShader);

    PopulateScene();

    // 24.
    CenterMouseUntilPlaced();
}

int RunShowcase() {
    StartShowcase();
    MainLoop();
    return 0;
}

void EndShowcase() { std::exit(0); }

}  // namespace velmora
