/*
 * Opens one window and canvas for the whole suite, then sets up the cameras, font and canvas size
 * afresh for every test. Tests draw and then read back either the canvas or the window; the two
 * can differ until a flip. Text is measured by drawing it at a known offset and boxing its white
 * pixels.
 */
#include "canvas_fixture.h"

#include "engine/src/window.h"

// X11 after the test framework: its macros (None, Bool) clash with names the framework uses.
#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#define GLFW_EXPOSE_NATIVE_X11
#include <GLFW/glfw3native.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace scenetest {

using namespace velmora;

TGadget* CanvasSceneTest::canvas_ = nullptr;

void CanvasSceneTest::SetUpTestSuite() {
    TGadget* window = CreateWindowGadget("canvas scene test", 0, 0, kW, kH);
    ASSERT_NE(window, nullptr);
    canvas_ = CreateCanvas(window, 0, 0, kW, kH);
    ASSERT_NE(canvas_, nullptr);
    SetGraphics(canvas_);
    Graphics3D(kW, kH);
}

void CanvasSceneTest::TearDownTestSuite() {
    EndGraphics();
    canvas_ = nullptr;
}

void CanvasSceneTest::SetUp() {
    SceneTest::SetUp();
    width = kW;
    height = kH;
    font = LoadImageFont("font/Acorn.otf", 64, 4);
    ASSERT_NE(font, nullptr);
    CameraViewport(camera, 0, 0, kW, kH);
    CameraClsColor(camera, kBackground.r, kBackground.g, kBackground.b);
    // Covers x from 128 to 639; its 512 rows reach 32 past the canvas's 480.
    CameraViewport(mapCamera, kW - 512, 0, 512, 512);
    PositionEntity(mapCamera, 0, 512, 0, 0);
    RotateEntity(mapCamera, 90, 0, 0, 0);
    HideEntity(mapCamera);
}

void CanvasSceneTest::TearDown() {
    // A test may have pointed this at the suite's canvas, which outlives the test; the next one
    // must start without it.
    mainCanvas = nullptr;
    SceneTest::TearDown();
}

std::unique_ptr<TPixmap> CanvasSceneTest::Canvas() { return GrabPixmap(0, 0, kW, kH); }

std::unique_ptr<TPixmap> CanvasSceneTest::WindowShows() {
    PollSystem();  // a flip without vertical sync reaches the window by the next poll at latest
    Display* display = glfwGetX11Display();
    const ::Window xwindow = glfwGetX11Window(canvas_->window->glfw);
    XWindowAttributes attributes{};
    XGetWindowAttributes(display, xwindow, &attributes);
    // The window's own size, because XGetImage fails for a rectangle reaching outside the window.
    const int w = attributes.width, h = attributes.height;
    // On the connection that presented the frames, so every flip so far has reached the window.
    XImage* image = XGetImage(display, xwindow, 0, 0, w, h, AllPlanes, ZPixmap);
    auto shown = TPixmap::Create(w, h, PF_RGBA8888);
    if (!image) return shown;
    // Shifts pixel and mask down together until the mask's lowest bit is set: 0x123456 with mask
    // 0xFF00 gives 0x34. Nothing is rescaled, so the packing below relies on eight-bit masks.
    auto channel = [](unsigned long pixel, unsigned long mask) {
        for (; mask && !(mask & 1); mask >>= 1) pixel >>= 1;
        return static_cast<uint32_t>(pixel & mask);
    };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const unsigned long p = XGetPixel(image, x, y);
            shown->WritePixel(x, y, 0xFF000000u | channel(p, image->red_mask) << 16 |
                                        channel(p, image->green_mask) << 8 |
                                        channel(p, image->blue_mask));
        }
    XDestroyImage(image);
    return shown;
}

// With the main camera hidden, the temporary camera's clear colour fills the frame. The main
// camera is visible afterwards, even if it was hidden before.
void CanvasSceneTest::ShowOnWindow(Rgb colour) {
    TCamera* shade = CreateCamera();
    CameraClsColor(shade, colour.r, colour.g, colour.b);
    HideEntity(camera);
    RenderWorld();
    Flip(0);
    ShowEntity(camera);
    FreeEntity(shade);
}

void CanvasSceneTest::DrawAsTheOverlay(const std::string& text, float scale, float x, float y) {
    RenderWorld();
    BeginMax2D(1);
    SetImageFont(font);
    SetColor(255, 255, 255);
    SetBlend(3);
    SetScale(scale, scale);
    DrawText(text, x, y);
    SetScale(1, 1);
    EndMax2D(1);
}

Box CanvasSceneTest::InkOf(const std::string& text, float scale) {
    constexpr int kAt = 100;                         // clear of the canvas edges
    DrawAsTheOverlay(text, scale, kAt, kAt);
    // White needs red and green above 128, so the background (0, 0, 160) doesn't count as ink.
    Box b = BoundsOf(*Canvas(), White);
    if (b.empty()) return b;
    // Ink starting at x = 103 comes back as 3.
    return {b.x0 - kAt, b.y0 - kAt, b.x1 - kAt, b.y1 - kAt};
}

}  // namespace scenetest
