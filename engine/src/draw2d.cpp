// The 2D layer over the 3D image: canvas pixels with the origin at the top-left and y down, no
// depth test. Colour, alpha, blend, scale and font persist between BeginMax2D calls. The blend
// modes: 1 solid, 2 mask (alpha-tested at one half; the default), 3 alpha, 4 light (added),
// 5 shade (multiplied). SetScale scales shapes and glyphs about their own position.
#include "engine/src/draw2d.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/engine.h"
#include "engine/src/canvas_target.h"
#include "engine/src/font.h"
#include "engine/src/gl_state.h"
#include "engine/src/surface_buffers.h"
#include "engine/src/window.h"
#include "platform/platform.h"

namespace {

// The setters below only write into this struct; GL sees blend, colour and alpha when
// Prepare2DDraw runs, so a change applies from the next draw on.
struct State2D {
    float r = 1, g = 1, b = 1, alpha = 1;
    int blend = 2;
    float sx = 1, sy = 1;
    TImageFont* font = nullptr;   // not owned; null = the default font
    bool setUp = false;           // matrices, viewport and 3D switches are the 2D ones
};
State2D g2d;

// Puts GL into the state that all 2D drawing starts from. The current canvas is dereferenced
// unchecked, so callers must have made sure that one exists.
void Setup2D() {
    using namespace eng;
    TGadget* canvas = CurrentCanvas();
    GLState& st = State();
    BindCanvasTarget();
    // GL measures the viewport from the bottom. With a target 768 high and a canvas 600 high, y is
    // 168, which puts the canvas against the top edge.
    glViewport(0, CanvasTargetHeight() - canvas->h, canvas->w, canvas->h);
    st.Scissor(false);
    st.UseProgram(0);
    st.DepthTest(false);
    st.CullBack(false);
    st.Lighting(false);
    st.FlatShading(false);
    st.Wireframe(false);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Passing the height as bottom and 0 as top turns y downwards. That mirrors the winding of
    // shapes, one reason why back-face culling has to be off.
    glOrtho(0, canvas->w, canvas->h, 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // With a buffer bound, glVertexPointer would take the client addresses used by the 2D draws as
    // offsets into that buffer.
    st.BindArrayBuffer(0);
    ForgetSurfaceArrays();
    st.ColorArray(false);
    st.NormalArray(false);
    // Unit 0 is left out because Prepare2DDraw switches it for each draw, textured or not.
    for (int unit = 1; unit < st.fixedUnits; ++unit) st.TexCoordArray(unit, false);
    st.DisableTexturesFrom(1);
    g2d.setUp = true;
}

// Takes tightly packed x, y pairs. GL reads them during glDrawArrays, so the array may live on the
// caller's stack.
void DrawFan(const float* xy, int points) {
    eng::Prepare2DDraw(0);
    glVertexPointer(2, GL_FLOAT, 0, xy);
    glDrawArrays(GL_TRIANGLE_FAN, 0, points);
    ENG_CHECK_GL("2D shape");
}

}  // namespace

namespace eng {

void Forget2DSetup() { g2d.setUp = false; }

// Sets up on demand, so drawing also works without BeginMax2D, and recovers after Forget2DSetup or
// EndMax2D cleared the flag.
void Prepare2DDraw(GLuint texture) {
    if (!g2d.setUp) Setup2D();
    GLState& st = State();
    switch (g2d.blend) {
        case 1: st.Blend(BlendFunc::Off); break;
        case 3: st.Blend(BlendFunc::Alpha); break;
        case 4: st.Blend(BlendFunc::Add); break;
        case 5: st.Blend(BlendFunc::Multiply); break;
        default: st.Blend(BlendFunc::Off); break;   // mask
    }
    // The colour's alpha takes part in the test: in mask mode with SetAlpha(0.4), an untextured
    // shape fails the one-half threshold and draws nothing.
    st.AlphaTest(g2d.blend == 2);
    glColor4f(g2d.r, g2d.g, g2d.b, g2d.alpha);
    if (texture) {
        st.BindTexture(0, texture);
        st.TexEnv(0, 2);
        st.TexCoordArray(0, true);
        // glTexCoordPointer acts on the selected client unit, and the text code calls it right
        // after this.
        st.ClientActiveTexture(0);
    } else {
        st.DisableTexture(0);
        st.TexCoordArray(0, false);
    }
}

}  // namespace eng

void BeginMax2D(int) {
    if (eng::HasGLContext() && eng::CurrentCanvas()) Setup2D();
}

// Hands depth testing, blending and alpha testing back to 3D drawing. Clearing setUp makes the
// next 2D draw rebuild its matrices; colour, font and scale stay.
void EndMax2D(int) {
    if (!eng::HasGLContext()) return;
    eng::GLState& st = eng::State();
    st.DepthTest(true);
    st.DepthWrite(true);
    st.Blend(eng::BlendFunc::Off);
    st.AlphaTest(false);
    g2d.setUp = false;
}

void SetImageFont(TImageFont* font) { g2d.font = font; }

void SetScale(float x, float y) {
    g2d.sx = x;
    g2d.sy = y;
}

// Clamps each channel before scaling to 0..1: 300 becomes 1.0 and -5 becomes 0.
void SetColor(int r, int g, int b) {
    g2d.r = std::min(255, std::max(0, r)) / 255.0f;
    g2d.g = std::min(255, std::max(0, g)) / 255.0f;
    g2d.b = std::min(255, std::max(0, b)) / 255.0f;
}

void SetAlpha(float alpha) { g2d.alpha = std::min(1.0f, std::max(0.0f, alpha)); }

void SetBlend(int mode) { g2d.blend = mode >= 1 && mode <= 5 ? mode : 2; }

void DrawText(const std::string& utf8, float x, float y) {
    if (!eng::HasGLContext() || !eng::CurrentCanvas()) return;
    eng::DrawFontText(g2d.font, utf8, x, y, g2d.sx, g2d.sy);
}

// SetScale is not applied here: text measured as 80 wide covers 160 pixels when drawn at scale 2.
int TextWidth(const std::string& utf8) { return eng::FontTextWidth(g2d.font, utf8); }
int TextHeight(const std::string&) { return eng::FontTextHeight(g2d.font); }

// The scaled radii also place the centre, so the bounding box keeps its top-left corner.
// DrawOval(10, 20, 100, 50) at scale 2 has radii 100 and 50 and centre (110, 70).
void DrawOval(float x, float y, float w, float h) {
    if (!eng::HasGLContext() || !eng::CurrentCanvas()) return;
    constexpr int kSegments = 48;
    // Room for the centre and 49 rim points; the loop's last point repeats the first to close the
    // fan.
    float xy[2 * (kSegments + 2)];
    const float rx = w * g2d.sx * 0.5f, ry = h * g2d.sy * 0.5f;
    const float cx = x + rx, cy = y + ry;
    xy[0] = cx;
    xy[1] = cy;
    for (int i = 0; i <= kSegments; ++i) {
        const double a = 2 * M_PI * i / kSegments;
        xy[2 + 2 * i] = cx + rx * (float)std::cos(a);
        xy[3 + 2 * i] = cy + ry * (float)std::sin(a);
    }
    DrawFan(xy, kSegments + 2);
}

void DrawRect(float x, float y, float w, float h) {
    if (!eng::HasGLContext() || !eng::CurrentCanvas()) return;
    const float x1 = x + w * g2d.sx, y1 = y + h * g2d.sy;
    const float xy[8] = {x, y, x1, y, x1, y1, x, y1};
    DrawFan(xy, 4);
}

// A size below 1 gives null. Without a canvas or context the new pixmap is returned with nothing
// read into it.
std::unique_ptr<TPixmap> GrabPixmap(int x, int y, int w, int h) {
    TGadget* canvas = eng::CurrentCanvas();
    if (w < 1 || h < 1) {
        Print("GrabPixmap: " + std::to_string(w) + " x " + std::to_string(h) +
              " is nothing to grab");
        return nullptr;
    }
    auto pixmap = TPixmap::Create(w, h, PF_RGBA8888);
    if (!pixmap || !canvas || !eng::HasGLContext()) return pixmap;
    eng::CompleteFlip();
    // Only the part inside the canvas is read; the rest stays zero.
    const int x0 = std::max(0, x), y0 = std::max(0, y);
    // Grabbing x = -10, w = 50 gives x0 = 0 and x1 = 40: 40 columns are read and land from pixmap
    // column 10 on.
    const int x1 = std::min(canvas->w, x + w), y1 = std::min(canvas->h, y + h);
    if (x1 <= x0 || y1 <= y0) return pixmap;
    const int rw = x1 - x0, rh = y1 - y0;
    std::vector<uint8_t> rows((size_t)rw * rh * 4);
    eng::BindCanvasTarget();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // The lowest wanted canvas row is y1 - 1, which is GL row height - y1: row 400 for a height of
    // 600 and y1 = 200.
    glReadPixels(x0, eng::CanvasTargetHeight() - y1, rw, rh, GL_RGBA, GL_UNSIGNED_BYTE,
                 rows.data());
    ENG_CHECK_GL("grab pixmap");
    // GL's rows run bottom-up; the pixmap's top-down.
    for (int r = 0; r < rh; ++r) {
        const uint8_t* src = &rows[(size_t)(rh - 1 - r) * rw * 4];
        uint8_t* dst =
            pixmap->pixels() + (size_t)(y0 - y + r) * pixmap->pitch + (size_t)(x0 - x) * 4;
        std::copy(src, src + (size_t)rw * 4, dst);
    }
    return pixmap;
}
