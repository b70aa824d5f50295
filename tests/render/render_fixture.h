// Tests that draw: one window and canvas for the whole test program (Xvfb and Mesa's software
// renderer under the test command), a clean world for every test, frames read back as pixmaps.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/engine.h"
#include "platform/platform.h"

constexpr int kCanvasW = 160;
constexpr int kCanvasH = 120;

struct Rgb {
    int r, g, b;
};

inline Rgb PixelAt(const TPixmap& p, int x, int y) {
    uint32_t argb = p.ReadPixel(x, y);
    return {(int)(argb >> 16 & 255), (int)(argb >> 8 & 255), (int)(argb & 255)};
}

inline bool Near(Rgb a, Rgb b, int tolerance = 3) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

inline std::ostream& operator<<(std::ostream& os, Rgb c) {
    return os << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

// The smallest rectangle holding every pixel for which `inside` holds; empty: w = h = 0.
struct Box {
    int x0 = 0, y0 = 0, x1 = -1, y1 = -1;   // inclusive
    int w() const { return x1 - x0 + 1; }
    int h() const { return y1 - y0 + 1; }
    bool empty() const { return x1 < x0; }
};

template <typename Pred>
Box BoundsOf(const TPixmap& p, Pred inside) {
    Box b{p.width, p.height, -1, -1};
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            if (inside(PixelAt(p, x, y))) {
                b.x0 = std::min(b.x0, x);
                b.y0 = std::min(b.y0, y);
                b.x1 = std::max(b.x1, x);
                b.y1 = std::max(b.y1, y);
            }
    if (b.x1 < 0) return Box{};
    return b;
}

class RenderTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (canvas_) return;
        TGadget* window = CreateWindowGadget("render test", 0, 0, kCanvasW, kCanvasH);
        ASSERT_NE(window, nullptr);
        canvas_ = CreateCanvas(window, 0, 0, kCanvasW, kCanvasH);
        ASSERT_NE(canvas_, nullptr);
        SetGraphics(canvas_);
        Graphics3D(kCanvasW, kCanvasH);
    }

    void SetUp() override {
        ClearWorld();
        AmbientLight(127, 127, 127);
        Wireframe(0);
        SetImageFont(nullptr);
        SetScale(1, 1);
        SetColor(255, 255, 255);
        SetAlpha(1);
        SetBlend(2);
    }

    // A camera at the origin looking along +Z, clearing to black.
    TCamera* Camera(float zoom = 1) {
        TCamera* cam = CreateCamera();
        CameraZoom(cam, zoom);
        CameraClsColor(cam, 0, 0, 0);
        return cam;
    }

    // A full-bright cube of one colour: the exact colour lands on the screen.
    TMesh* FlatCube(float x, float y, float z, int r, int g, int b) {
        TMesh* cube = CreateCube();
        PositionEntity(cube, x, y, z);
        EntityColor(cube, (float)r, (float)g, (float)b);
        EntityFX(cube, 1);
        return cube;
    }

    std::unique_ptr<TPixmap> Frame() {
        RenderWorld();
        return GrabPixmap(0, 0, kCanvasW, kCanvasH);
    }

    static TGadget* canvas_;
};

inline TGadget* RenderTest::canvas_ = nullptr;

// A fresh folder for files a test writes, removed afterwards.
class ScratchDir {
public:
    ScratchDir() {
        char pattern[] = "/tmp/render-test-XXXXXX";
        if (mkdtemp(pattern)) path_ = pattern;
    }
    ~ScratchDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    std::string File(const std::string& name) const { return path_ + "/" + name; }
    const std::string& Path() const { return path_; }
    void Write(const std::string& name, const std::string& text) const {
        auto s = WriteFile(File(name));
        s->WriteBytes(text.data(), text.size());
        s->Close();
    }

private:
    std::string path_;
};
