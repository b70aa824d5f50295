// Velmora's own logic: the settings block its shaders read, start-up and the main loop, the
// loading screen, the level, shader set-up, model texture lists, light objects, the fixed
// update step, the scene population, keys, frame counters, the overlay and screenshots.
// Every global here lives for the whole run; shaders hold the addresses of the bound ones.
#pragma once

#include <array>
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "platform/platform.h"

// A namespace of its own: names such as gamma, width or font would clash with the C library
// and with other code at global scope.
namespace velmora {

//------------------------------------------------------------------------------------------------
// Settings block (settings.cpp)
//------------------------------------------------------------------------------------------------
extern int flagDM, flagFG, flagPB, flagTM, flagPM;   // F1, F2, F3, F4 (0..6), F6
extern float FOV;                                    // F5: 120 or 90
extern int flagAL, flagNM, flagPR, flagME, flagEM;   // texture presence, keys 1 to 5
extern int workflow, indicators, flagTL, TE, flagIN; // key 6, key 7, mouse buttons, T, never
extern int wireframe, vsync, screenshot;             // SPACE, TAB, BACKSPACE
extern float fogRange, fogDensity;
extern int fogColor[3];
extern float ambFactor, gamma, levelscale, texScale;
extern float LA, LB, LC, XA, XB;
extern float flickerLevel;
extern float lightradius[8];
extern float shaderTime;
extern float resolutionX, resolutionY;

//------------------------------------------------------------------------------------------------
// Start-up and main loop (startup.cpp, mainloop.cpp; main.cpp calls RunShowcase)
//------------------------------------------------------------------------------------------------
struct TFPS;
struct TLights;

extern int width, height;
extern TGadget* mainWindow;
extern TGadget* mainCanvas;
extern std::unique_ptr<TTimer> timer;
extern const int tickMillis;                         // 16
extern int32_t tickTime;
extern std::unique_ptr<TFPS> renderFPS, tickFPS;
extern TPivot* cameraBase;
extern TPivot* cameraYaw;
extern TCamera* camera;
extern TCamera* mapCamera;
extern TPivot* lightPivot;
extern TLight* engineLights[8];
extern TPivot* level;
extern std::list<std::unique_ptr<TLights>> lightList;
extern TImageFont* font;
extern const char* const onOff[2];
extern const char* const toneMapNames[7];
extern const char* const workflowNames[2];

float FovToZoom(float fov);
void CreateCameraRig();
void CreateEngineLights();
void CenterMouse(int w, int h);
int RunShowcase();                                   // start-up, main loop; returns the exit code
void StartShowcase();                                // start-up up to the main loop
void MainLoop();                                     // passes until ESC is held
void MainLoopPass();                                 // one frame
int DueUpdateSteps(int32_t clock);                   // whole tickMillis periods since tickTime
int32_t ClockDiff(int32_t later, int32_t earlier);   // later - earlier, 32-bit wrap-around
[[noreturn]] void EndShowcase();                     // exit code 0

//------------------------------------------------------------------------------------------------
// Loading screen (loading.cpp)
//------------------------------------------------------------------------------------------------
extern std::string loadingMessage;
extern float loadTime, loadProgress, loadFade;
extern int32_t nextLoadingDraw;
extern TSprite* loaderSprite;

void SetupLoader();                                  // the loading sprite and its shader
void LoadingTick(int flip);
void LoadingMessage(const std::string& msg);
void DrawLoadingScreen(int flip);
void FadeStep();                                     // first step of every main-loop pass
extern int loadingTickCount;                         // ticks made so far (for tests)

//------------------------------------------------------------------------------------------------
// Level builder (level.cpp)
//------------------------------------------------------------------------------------------------
extern TMesh* sphere;
extern TMesh* cube;
extern TMesh* floorMesh;
extern TMesh* ceilingMesh;
extern TMesh* wallMesh;
extern TMesh* columnMesh;
extern TMesh* ceilingModel;
extern TMesh* columnModel;
extern const int levelMap[121];

void BuildLevel();
void MergeMesh(TMesh* source, TMesh* destination);
void ScaleTexCoords(TMesh* mesh, float uFactor, float vFactor, float uOffset, float vOffset);
void MergeMeshColored(TMesh* source, TMesh* destination, int red, int green, int blue, float alpha);
TMesh* CreateGridMesh(int cells);

//------------------------------------------------------------------------------------------------
// Shader set-up and texture sets (shaders.cpp)
//------------------------------------------------------------------------------------------------
extern const std::string shaderName;                 // "shader"
extern const std::string textureExtension;           // "tga"
extern TShader* wallShader;
extern TShader* caveShader;
extern TShader* rockShader;
extern TShader* spareShader;
extern TShader* floorShader;
extern TShader* ceilingShader;
extern TShader* columnShader;
extern TShader* sphereShader;

struct LevelShaderRow {                             // one row of the level shader table
    TShader** shader;
    std::string textureSet;                          // base name, "textures/" + short name
    std::array<float, 4> params;                     // scale x, y, offset x, y
};
extern std::vector<LevelShaderRow> levelShaderTable; // built at start-up

void BuildLevelShaderTable();
void SetupShader(TShader* shader, const std::string& base, const std::array<float, 4>& params);
void LoadLevelShaders();

//------------------------------------------------------------------------------------------------
// B3D texture lists and shaded models (b3dtextures.cpp)
//------------------------------------------------------------------------------------------------
extern std::unique_ptr<TStream> b3dStream;
extern std::vector<int> b3dChunkEnd;                 // 101 entries, created at start-up
extern int b3dDepth;

std::vector<std::string> GetB3DTextures(const std::string& path);
TMesh* LoadShadedModel(const std::string& path, const std::string& shaderBase);

//------------------------------------------------------------------------------------------------
// Light objects (lights.cpp)
//------------------------------------------------------------------------------------------------
using Color3 = std::shared_ptr<std::array<int, 3>>;  // shared where the colour is by reference

struct TLights {
    int id = 0;
    Color3 color = std::make_shared<std::array<int, 3>>(std::array<int, 3>{0, 0, 0});
    float Range = 0;
    int active = 0;
    TEntity* parent = nullptr;                       // not owned (as every entity reference)
    TPivot* pivot = nullptr;
    TPivot* light = nullptr;
    TEntity* sprite = nullptr;
    float dist = 0;
    float power = 0;
    TSprite* dummy = nullptr;
    int flicker = 0;
    float flickerrate = 0;
    TSprite* glow = nullptr;
    int visible = 0;

    static int MyCompare(const TLights* o1, const TLights* o2);
};

void AddLight(TEntity* model, TEntity* parent, const std::array<float, 3>& position, float range,
              Color3 color, int flicker, float flickerrate, const std::array<float, 3>& spritePos,
              const std::array<float, 3>& spriteScale, const std::array<float, 3>& lightOffset,
              int visible);
void ScanLights(TEntity* model);
void ScanLightsVisible(TEntity* ignored, TEntity* model, int visible);
void SortLightList();                                // stable, ascending by MyCompare

//------------------------------------------------------------------------------------------------
// Fixed update step (update.cpp)
//------------------------------------------------------------------------------------------------
extern float yawAngle, pitchAngle, mouseDX, mouseDY;

void UpdateTick();
float Normalize(float x, float a0, float a1, float b0, float b1, int clamp);
float CosineInterpolate(float a, float b, float t);
float CubicInterpolate(float y0, float y1, float y2, float y3, float t);

//------------------------------------------------------------------------------------------------
// Scene population (population.cpp)
//------------------------------------------------------------------------------------------------
extern TSprite* lightModel;
extern TSprite* indicatorSprite;
extern TTexture* indicatorTexture;
extern TSprite* glowSprite;
extern TSprite* flameSprite;
extern TShader* flameShader;
extern TTexture* flameTexture;
extern TSprite* candleSprite;
extern TShader* candleShader;
extern TTexture* candleTexture;

void PopulateScene();
void SetMeshColor(TMesh* mesh, int red, int green, int blue, float alpha);

//------------------------------------------------------------------------------------------------
// Key handling (keys.cpp)
//------------------------------------------------------------------------------------------------
void HandleKeys();

// The input and clocks that the update step, the key handling and the frame counters poll:
// the platform's own by default; tests put controllable ones in their place.
int TimerTicks();                                    // tick count of `timer`
struct SceneSources {
    int (*keyHit)(int key) = KeyHit;
    int (*keyDown)(int key) = KeyDown;
    int (*mouseHit)(int button) = MouseHit;
    int (*mouseX)() = MouseX;
    int (*mouseY)() = MouseY;
    void (*moveMouse)(int x, int y) = MoveMouse;
    int32_t (*milliSecs)() = MilliSecs;
    int (*timerTicks)() = TimerTicks;
};
extern SceneSources sources;

//------------------------------------------------------------------------------------------------
// Frame counters (fps.cpp)
//------------------------------------------------------------------------------------------------
struct TFPS {
    int renders = 0;
    int FPS = 999;
    int interval = 999;
    int averagefps = 60;
    int framedrops = 0;
    int memory = 0;
    int oldlooptime = 0;
    int looptime = 0;
    float multi = 0;
    int old = 0;
    int totalfps = 30;
    int Ticks = 0;

    TFPS();                                          // reads timer's ticks and the clock
    virtual ~TFPS() = default;
    virtual void Update();
};

//------------------------------------------------------------------------------------------------
// Text overlay and light indicators (overlay.cpp)
//------------------------------------------------------------------------------------------------
struct OverlayRow {
    int y = 0;                                       // canvas pixels; x is 0
    std::string text;                                // label and value
};
// The texts below are rewritten in place: once their storage has grown, nothing is allocated.
void FormatOverlayRows(std::array<OverlayRow, 15>& rows); // the settings rows as they stand now
void FormatLightRow(const TLights& light, std::string& text);      // "Light #id: dist [power]"
void FormatLightMapLabel(const TLights& light, std::string& text); // "id=power" on the map
void DrawOverlay();

//------------------------------------------------------------------------------------------------
// Screenshots (screenshot.cpp)
//------------------------------------------------------------------------------------------------
struct TScreenshot {
    TGadget* canvas = nullptr;                       // not owned
    int quality = 90;
    int compression = 0;
    std::string extension = "png";
    std::string format = "%Y-%m-%d.%H-%M-%S";
    std::string filename;
    std::unique_ptr<TPixmap> pixmap;                 // owned

    virtual ~TScreenshot() = default;
    virtual void Create();
    virtual void Save();
    virtual std::string FTimestamp(int64_t t);
    static int64_t GetTimeStamp();                   // seconds since 1970, 64-bit
};

}  // namespace velmora
