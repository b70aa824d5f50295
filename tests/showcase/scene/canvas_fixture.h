// Scene tests that draw: the scene fixture's rig and fakes on a real window and canvas, the
// showcase's font loaded, and what the canvas and the window show read back as pixmaps.
#pragma once

#include <memory>
#include <string>

#include "scene_fixture.h"
#include "tests/render/render_fixture.h"

namespace scenetest {

constexpr int kW = 640, kH = 480;
constexpr Rgb kBackground = {0, 0, 160};             // the main camera's clear colour

// Cameras as during the main loop: `camera` over the whole canvas, `mapCamera` above the rig
// looking down through its 512 x 512 viewport in the top-right corner, hidden.
class CanvasSceneTest : public SceneTest {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    static std::unique_ptr<TPixmap> Canvas();        // the canvas as drawn so far
    static std::unique_ptr<TPixmap> WindowShows();   // the window: what the last flip showed
    // Flips a frame of one colour, so that the window shows it until the next flip.
    static void ShowOnWindow(Rgb colour);
    // `text` drawn over the cleared world in the 2D state that the loading screen leaves for
    // the overlay: `font`, white, alpha blending; at this scale (set back to 1 afterwards).
    static void DrawAsTheOverlay(const std::string& text, float scale, float x, float y);
    // The ink of that drawing, as a box relative to the drawing position.
    static Box InkOf(const std::string& text, float scale);

    static TGadget* canvas_;
};

// The ink found by `ink` inside the box (x, y, w, h) of the canvas, in canvas coordinates.
template <typename Pred>
Box CanvasInk(int x, int y, int w, int h, Pred ink) {
    Box b = BoundsOf(*GrabPixmap(x, y, w, h), ink);
    if (b.empty()) return b;
    return {b.x0 + x, b.y0 + y, b.x1 + x, b.y1 + y};
}

inline bool White(Rgb c) { return c.r > 128 && c.g > 128; }
inline bool Magenta(Rgb c) { return c.r > 128 && c.g < 64 && c.b > 128; }

}  // namespace scenetest
