// The built-in default font: stb_easy_font's ASCII glyphs built from little quads, 12 pixels
// a line. Characters outside printable ASCII show as '?'.
#include <string>
#include <vector>

#include "engine/src/draw2d.h"
#include "engine/src/font.h"
#include "engine/src/gl.h"
#include "engine/src/window.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#include "stb_easy_font.h"
#pragma GCC diagnostic pop

namespace eng {

namespace {

constexpr int kLineHeight = 12;
constexpr int kBytesPerVertex = 16;   // x, y, z floats and four colour bytes

// The text as the printable ASCII the font has; kept between calls (no allocation per frame).
const std::string& Printable(const std::string& utf8) {
    static std::string ascii;
    ascii.clear();
    for (size_t i = 0; i < utf8.size();) {
        uint32_t cp = NextCodePoint(utf8, i);
        ascii.push_back(cp >= 32 && cp < 127 ? (char)cp : '?');
    }
    return ascii;
}

}  // namespace

void DrawDefaultText(const std::string& utf8, float x, float y, float sx, float sy) {
    if (!HasGLContext()) return;
    const std::string& text = Printable(utf8);
    if (text.empty()) return;
    static std::vector<char> buffer;
    // The font's own estimate is ~270 bytes a character; a wide margin avoids truncation.
    buffer.resize(text.size() * 640 + 64);
    const int quads = stb_easy_font_print(0, 0, const_cast<char*>(text.c_str()), nullptr,
                                          buffer.data(), (int)buffer.size());
    for (int v = 0; v < quads * 4; ++v) {
        float* p = reinterpret_cast<float*>(buffer.data() + v * kBytesPerVertex);
        p[0] = x + p[0] * sx;
        p[1] = y + p[1] * sy;
    }
    Prepare2DDraw(0);
    glVertexPointer(2, GL_FLOAT, kBytesPerVertex, buffer.data());
    glDrawArrays(GL_QUADS, 0, quads * 4);
    ENG_CHECK_GL("default font");
}

int DefaultTextWidth(const std::string& utf8) {
    return stb_easy_font_width(const_cast<char*>(Printable(utf8).c_str()));
}

int DefaultTextHeight() { return kLineHeight; }

}  // namespace eng
