// The loading screen: a shader effect on a sprite in front of the camera with a centred message,
// redrawn from the loading ticks that the scene builders make between their steps, and faded
// out over the first main-loop passes. Every tick also ends the program on ESC.
#include "showcase/showcase.h"

namespace velmora {

std::string loadingMessage;
float loadTime = 5.0f;
float loadProgress = 0.0f;
float loadFade = 1.0f;
int32_t nextLoadingDraw = 0;
TSprite* loaderSprite = nullptr;
int loadingTickCount = 0;

void SetupLoader() {
    loaderSprite = CreateSprite(camera);
    PositionEntity(loaderSprite, 0, 0, 1, 0);
    ScaleSprite(loaderSprite, 2, 1);
    EntityOrder(loaderSprite, -10000);
    EntityColor(loaderSprite, 0, 255, 0, 1);
    EntityFX(loaderSprite, 33);
    TShader* shader = LoadShader("", "shader/loader/loader.vert", "shader/loader/campfire.frag");
    UseFloat(shader, "iTime", loadTime);
    UseFloat(shader, "iFade", loadFade);
    UseFloat(shader, "iProgress", loadProgress);
    SetFloat3(shader, "iResolution", static_cast<float>(width), static_cast<float>(height),
              static_cast<float>(width));
    ShaderTexture(shader, CreateTexture(32, 32, 1, 1), "iChannel0", 0);
    ShadeEntity(loaderSprite, shader);
}

void LoadingTick(int flip) {
    ++loadingTickCount;
    loadTime += 0.004f;
    loadProgress += 0.1f;
    if (sources.keyHit(27)) EndShowcase();
    if (mainCanvas && sources.milliSecs() > nextLoadingDraw) DrawLoadingScreen(flip);
}

void LoadingMessage(const std::string& msg) {
    Print(msg);
    loadingMessage = msg;
    LoadingTick(1);
}

void DrawLoadingScreen(int flip) {
    nextLoadingDraw = ClockDiff(sources.milliSecs(), -1);  // clock + 1, wrapping as the clock does
    SetImageFont(font);
    // A redraw without a flip is the fade step's, and the pass renders the world again before
    // it flips: when that render repaints the whole canvas, this one would never be seen, so
    // only what it leaves behind (the 2D font, colour, blend and scale) is done.
    const bool seen = flip != 0 || !RenderWorldRepaintsCanvas();
    if (seen) RenderWorld();
    BeginMax2D(1);
    SetScale(2, 2);
    const int tw = TextWidth(loadingMessage);
    const int th = TextHeight("X");
    SetColor(255, 255, 255);
    SetBlend(3);
    if (seen) {
        DrawText(loadingMessage, static_cast<float>(width / 2 - tw),
                 static_cast<float>(height / 2 - th));
    }
    SetScale(1, 1);
    EndMax2D(1);
    if (flip != 0) {
        Flip(0);
        Delay(1);
    }
}

void FadeStep() {
    loadFade = loadFade * loadFade * 0.999999f;
    if (loadFade < 0.01f) {
        loadFade = 0.0f;
        HideEntity(loaderSprite);
        ShowEntity(mapCamera);
    } else {
        LoadingTick(0);
    }
}

}  // namespace velmora
