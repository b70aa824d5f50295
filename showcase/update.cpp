// The fixed 16 ms update step: torch flicker and mode, the light objects ordered by distance
// driving the glows and the eight engine lights, mouse look, walking and the spinning sphere.
// Also three small maths helpers of the showcase.
#include <algorithm>
#include <cmath>

#include "showcase/showcase.h"

namespace velmora {

float yawAngle, pitchAngle, mouseDX, mouseDY;

namespace {

constexpr double kDegToRad = 0.017453292519943295;

double SinDeg(float degrees) { return std::sin(degrees * kDegToRad); }
double CosDeg(float degrees) { return std::cos(degrees * kDegToRad); }

void TorchFlicker() {
    const float t = static_cast<float>(sources.timerTicks());
    const double r = Rnd(0.1, 0);
    flickerLevel = static_cast<float>((1 + r + SinDeg(2.6f * t) * CosDeg(1.5f * t)) *
                                      (0.03125f * levelscale));
}

void TorchMode() {
    if (flagTL != 0) {
        LA = 2 * flickerLevel;
        LB = 10 * flickerLevel + 16;
        ambFactor = 0.5f;
        fogDensity = 0.5f;
    } else {
        LA = 128;
        LB = 64;
        ambFactor = 0.25f;
        fogDensity = 1.0f;
        flickerLevel = 1.0f;
    }
}

// Shows what each light object shows and returns the nearest and farthest of the first
// eight distances (as measured in the previous step).
void ShowLightParts(float& m, float& M) {
    int p = 0;
    for (auto& l : lightList) {
        HideEntity(l->dummy);
        if (l->sprite) ShowEntity(l->sprite);
        if (l->glow) ShowEntity(l->glow);
        if (l->visible == 0) {
            if (l->sprite) HideEntity(l->sprite);
            if (l->glow) HideEntity(l->glow);
        }
        if (indicators != 0) ShowEntity(l->dummy);
        if (p <= 7) {
            m = std::min(m, l->dist);
            M = std::max(M, l->dist);
        }
        ++p;
    }
}

void UpdateGlow(TLights& l, float size, float k) {
    const std::array<int, 3>& c = *l.color;
    PositionEntity(l.glow, 0, 0, 0, 0);
    ScaleSprite(l.glow, size, size);
    PointEntity(l.glow, camera, 0);
    MoveEntity(l.glow, 0, 0, static_cast<float>(std::sqrt(2.0 * l.dist)));
    EntityAlpha(l.glow, static_cast<float>(std::sqrt(static_cast<double>(k))));
    EntityOrder(l.glow, 0);
    if (l.dist < 512) EntityOrder(l.glow, -1);
    EntityColor(l.glow, 1.5f * static_cast<float>(c[0]), 1.5f * static_cast<float>(c[1]),
                1.5f * static_cast<float>(c[2]), 1);
}

void DriveEngineLight(const TLights& l, int p) {
    const std::array<int, 3>& c = *l.color;
    const float r = static_cast<float>(c[0]), g = static_cast<float>(c[1]),
                b = static_cast<float>(c[2]);
    PositionEntity(engineLights[p], EntityX(l.light, 1), EntityY(l.light, 1),
                   EntityZ(l.light, 1), 0);
    lightradius[p] = static_cast<float>(l.power * Rnd(0.99, 1.01));
    LightColor(engineLights[p], r, g, b);
    EntityColor(l.dummy, r, g, b, 1);
}

// Measures every light object and lets the first eight drive glows, model copies and the
// engine lights. m and M span the first eight previous distances; with no spread every one
// of them counts as the nearest, and d is kept within 0..1 so sizes and alphas stay finite
// when the new distance or the flicker carries a light outside that span.
void DriveLights(float m, float M) {
    const float spread = M - m;
    const float q = spread > 0 ? 1 / spread : 0.0f;
    int p = 0;
    for (auto& lp : lightList) {
        TLights& l = *lp;
        l.dist = EntityDistance(l.light, camera);
        if (p <= 7) {
            float f = 0;
            if (l.flicker != 0) {
                const float s = shaderTime;
                f = static_cast<float>(2.0 * l.flickerrate * SinDeg(360 * s) * CosDeg(180 * s));
            }
            const float d = std::clamp(((l.dist - m) + f) * q, 0.0f, 1.0f);
            const float k = 1 / ((4 * d - 1) * d + 1);
            const float size = static_cast<float>(std::sqrt(static_cast<double>(1 - d)) * 128);
            l.power = std::min(l.Range + f, l.Range * k);
            if (l.glow) UpdateGlow(l, size, k);
            if (l.sprite) {
                PointEntity(l.sprite, camera, 0);
                RotateEntity(l.sprite, 0, EntityYaw(l.sprite, 0), 0, 0);
            }
            DriveEngineLight(l, p);
        }
        ++p;
    }
}

void MouseLook(int mx, int my) {
    if (mx == 0 && my == 0) return;
    const int cx = width / 2, cy = height / 2;
    mouseDX += static_cast<float>(mx - cx);
    mouseDY += static_cast<float>(my - cy);
    sources.moveMouse(cx, cy);
    mouseDX = 0.3f * mouseDX;
    mouseDY = 0.3f * mouseDY;
    yawAngle -= mouseDX;
    pitchAngle += mouseDY;
    RotateEntity(camera, pitchAngle, 0, 0, 0);
    RotateEntity(cameraYaw, 0, yawAngle, 0, 0);
}

void Walk() {
    const int w = sources.keyDown(87) ? 1 : 0;
    const int s = sources.keyDown(83) ? 1 : 0;
    const int d = sources.keyDown(68) ? 1 : 0;
    const int a = sources.keyDown(65) ? 1 : 0;
    const float stride = 0.05f * levelscale;
    MoveEntity(cameraYaw, static_cast<float>(d - a) * stride, 0,
               static_cast<float>(w - s) * stride);
}

}  // namespace

void UpdateTick() {
    tickFPS->Update();
    // The clock wraps after 2^31 ms; advance with the same 32-bit wrap-around as the clock.
    tickTime = ClockDiff(tickTime, -tickMillis);
    const int mx = sources.mouseX();
    const int my = sources.mouseY();

    TorchFlicker();
    TorchMode();

    SortLightList();
    float m = 65536, M = 0;
    ShowLightParts(m, M);
    DriveLights(m, M);

    MouseLook(mx, my);
    Walk();
    TurnEntity(sphere, 0, -0.1f, 0, 0);
}

float Normalize(float x, float a0, float a1, float b0, float b1, int clamp) {
    float result = (x - a0) / (a1 - a0) * (b1 - b0) + b0;
    if (clamp != 0) {
        if (result < b0) {
            result = b0;
        } else if (result > b1) {
            result = b1;
        }
    }
    return result;
}

float CosineInterpolate(float a, float b, float t) {
    const float m = static_cast<float>((1 - CosDeg(180 * t)) / 2);
    return a * (1 - m) + b * m;
}

float CubicInterpolate(float y0, float y1, float y2, float y3, float t) {
    const float a0 = (y3 - y2) + (y1 - y0);
    const float a1 = (y0 - y1) - a0;
    const float a2 = y2 - y0;
    const float a2t = a2 * t;
    const double tt = t;
    return static_cast<float>((a0 * tt + a1) * (tt * tt) + a2t + y1);
}

}  // namespace velmora
