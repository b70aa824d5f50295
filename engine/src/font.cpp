// Image fonts: a FreeType face at a pixel size; glyphs are rasterised when first drawn or
// measured and packed row by row into square alpha pages with a margin around each, so that
// the mipmaps of style 4 (filtered and mipmapped) do not bleed neighbours into each other.
#include "engine/src/font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/engine.h"
#include "engine/src/draw2d.h"
#include "engine/src/gl.h"
#include "engine/src/gl_state.h"
#include "engine/src/window.h"
#include "platform/platform.h"

namespace {

// A bit in the style argument, so other bits may be set along with it.
constexpr int kSmoothStyle = 4;

// A default-constructed glyph is a valid result: it draws nothing and does not move the pen. The
// texture coordinates are fractions of the page side.
struct Glyph {
    int page = -1;                 // -1: nothing to draw (blank, or too large for a page)
    int w = 0, h = 0;              // bitmap size
    int left = 0, top = 0;         // bitmap offset from the pen, top above the baseline
    int advance = 0;               // whole pixels
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
};

// penX and penY mark the top-left of the next free cell, and rowHeight is the tallest cell in the
// current row. Keeping the pixels lets a page be uploaded again once its texture is gone.
struct FontPage {
    unsigned texture = 0;          // GL texture; owned
    std::vector<uint8_t> alpha;    // the page's pixels, kept for uploads
    int penX = 0, penY = 0, rowHeight = 0;
    bool dirty = true;
};

// Starts FreeType on first use and remembers a failure, so the message appears once and later
// calls just return null.
FT_Library Library() {
    static FT_Library library = nullptr;
    static bool tried = false;
    if (!tried) {
        tried = true;
        if (FT_Init_FreeType(&library)) {
            Print("LoadImageFont: cannot start FreeType");
            library = nullptr;
        }
    }
    return library;
}

}  // namespace

// Glyphs refer to pages by index, because growing the vector can move the pages. The destructor
// frees only the face; textures are deleted by ReleaseFontPages.
struct TImageFont {
    FT_Face face = nullptr;        // owned
    bool smooth = false;
    int ascender = 0, lineHeight = 0;
    int pageSize = 0, margin = 0;
    std::unordered_map<uint32_t, Glyph> glyphs;
    std::vector<FontPage> pages;

    ~TImageFont() {
        if (face) FT_Done_Face(face);
    }

    const Glyph& Get(uint32_t cp);
    void Rasterise(uint32_t cp, Glyph& g);
    void UploadDirtyPages();
};

namespace {

// Owns the loaded fonts. Holding them through unique_ptr keeps the pointers handed out by
// LoadImageFont valid while the vector grows.
std::vector<std::unique_ptr<TImageFont>>& Fonts() {
    static std::vector<std::unique_ptr<TImageFont>> fonts;
    return fonts;
}

}  // namespace

// The returned reference survives later insertions, since unordered_map does not move its elements
// when it rehashes.
const Glyph& TImageFont::Get(uint32_t cp) {
    auto it = glyphs.find(cp);
    if (it != glyphs.end()) return it->second;
    // The entry exists before rasterising, so a glyph that fails to load is cached as blank and
    // not tried again.
    Glyph& g = glyphs[cp];
    Rasterise(cp, g);
    return g;
}

// Renders one character through FreeType, records its metrics, then copies the bitmap into the
// last page. Pages before the last are not searched for free space.
void TImageFont::Rasterise(uint32_t cp, Glyph& g) {
    // Nonzero means failure and leaves the glyph blank. A character the face lacks is no failure:
    // FreeType loads the face's missing-glyph shape instead.
    if (FT_Load_Char(face, cp, FT_LOAD_RENDER)) return;
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bm = slot->bitmap;
    // FreeType advances are in 64ths of a pixel; adding 32 rounds to nearest, so 620 (about 9.7
    // pixels) becomes 10.
    g.advance = (int)((slot->advance.x + 32) >> 6);
    g.w = (int)bm.width;
    g.h = (int)bm.rows;
    g.left = slot->bitmap_left;
    g.top = slot->bitmap_top;
    // The advance is already stored, so a space still moves the pen although it takes no room on a
    // page.
    if (g.w == 0 || g.h == 0 || bm.pixel_mode != FT_PIXEL_MODE_GRAY) return;
    const int cellW = g.w + 2 * margin, cellH = g.h + 2 * margin;
    if (cellW > pageSize || cellH > pageSize) return;
    if (pages.empty() || pages.back().penX + cellW > pageSize) {
        // Next row, or a new page when the rows are used up.
        if (!pages.empty()) {
            FontPage& p = pages.back();
            // The next row starts below the tallest cell of the finished one, so rows cannot
            // overlap.
            p.penY += p.rowHeight;
            p.penX = 0;
            p.rowHeight = 0;
        }
        if (pages.empty() || pages.back().penY + cellH > pageSize) {
            pages.emplace_back();
            pages.back().alpha.assign((size_t)pageSize * pageSize, 0);
        }
    }
    // Taken only now, because adding a page above may have moved the vector's storage.
    FontPage& p = pages.back();
    const int x0 = p.penX + margin, y0 = p.penY + margin;
    // The bitmap's pitch can be larger than its width, so source rows are stepped by pitch while
    // only g.w bytes are copied.
    for (int row = 0; row < g.h; ++row)
        std::memcpy(&p.alpha[(size_t)(y0 + row) * pageSize + x0], bm.buffer + row * bm.pitch, g.w);
    p.penX += cellW;
    p.rowHeight = std::max(p.rowHeight, cellH);
    p.dirty = true;
    g.page = (int)pages.size() - 1;
    // The coordinates leave out the margin. A glyph 20 wide at x0 = 8 on a 256 page spans u from
    // 8/256 to 28/256.
    g.u0 = (float)x0 / pageSize;
    g.v0 = (float)y0 / pageSize;
    g.u1 = (float)(x0 + g.w) / pageSize;
    g.v1 = (float)(y0 + g.h) / pageSize;
}

// Needs a current GL context. One new glyph sends its whole page again; pages that are clean and
// have a texture are skipped.
void TImageFont::UploadDirtyPages() {
    for (FontPage& p : pages) {
        if (!p.dirty && p.texture) continue;
        const bool fresh = p.texture == 0;
        if (fresh) glGenTextures(1, &p.texture);
        eng::State().BindTexture(0, p.texture);
        // Filters belong to the texture object, so setting them once is enough. GL's default
        // minifying filter expects mipmaps, which a page that is not smooth does not have.
        if (fresh) {
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, smooth ? GL_LINEAR : GL_NEAREST);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                            smooth ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST);
        }
        if (smooth) eng::BeforeMipmappedUpload();
        // Pages are single bytes without row padding; afterwards the alignment goes back to 4,
        // GL's default.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_ALPHA8, pageSize, pageSize, 0, GL_ALPHA, GL_UNSIGNED_BYTE,
                     p.alpha.data());
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        if (smooth) eng::AfterMipmappedUpload();
        p.dirty = false;
    }
    ENG_CHECK_GL("font page upload");
}

namespace eng {

// Needs i < s.size(). The bytes E2 82 AC give 2, then 0x82, then 0x20AC. If a continuation byte is
// missing, i stays on the byte that broke the sequence, so decoding resumes there.
uint32_t NextCodePoint(const std::string& s, size_t& i) {
    const unsigned char c = (unsigned char)s[i++];
    if (c < 0x80) return c;
    // The number of continuation bytes that follow, or -1 for a byte that cannot start a
    // character: a stray continuation byte, or C0 and C1, which could only begin overlong forms.
    int extra = c >= 0xF0 && c <= 0xF4 ? 3 : c >= 0xE0 ? 2 : c >= 0xC2 && c < 0xE0 ? 1 : -1;
    if (c >= 0xF5) extra = -1;
    if (extra < 0) return 0xFFFD;
    // Keeps the lead byte's payload: five bits for one extra byte, four for two, three for three.
    uint32_t cp = c & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        if (i >= s.size() || ((unsigned char)s[i] & 0xC0) != 0x80) return 0xFFFD;
        cp = (cp << 6) | ((unsigned char)s[i++] & 0x3F);
    }
    // The smallest value that needs each length. E0 80 80 decodes to 0, below 0x800, and is
    // rejected as overlong; surrogates are rejected too.
    const uint32_t minimum[4] = {0, 0x80, 0x800, 0x10000};
    if (cp < minimum[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0xFFFD;
    return cp;
}

void DrawFontText(TImageFont* font, const std::string& utf8, float x, float y, float sx, float sy) {
    if (!font) {
        DrawDefaultText(utf8, x, y, sx, sy);
        return;
    }
    // Rasterise first, so every page is complete when it is uploaded and drawn.
    for (size_t i = 0; i < utf8.size();) font->Get(NextCodePoint(utf8, i));
    // Rasterising needs only FreeType, so the glyphs are cached even when there is no context to
    // draw in.
    if (!HasGLContext()) return;
    font->UploadDirtyPages();

    // x, y, u, v per corner; kept between calls so drawing text does not allocate.
    static std::vector<float> quads;
    int page = -1;
    // Draws the glyphs collected so far with one call. It must run before page changes, since the
    // batch uses a single texture.
    auto flush = [&]() {
        if (page < 0 || quads.empty()) return;
        Prepare2DDraw(font->pages[page].texture);
        glVertexPointer(2, GL_FLOAT, 4 * sizeof(float), quads.data());
        glTexCoordPointer(2, GL_FLOAT, 4 * sizeof(float), quads.data() + 2);
        glDrawArrays(GL_QUADS, 0, (GLsizei)(quads.size() / 4));
        quads.clear();
    };
    quads.clear();
    int pen = 0;
    for (size_t i = 0; i < utf8.size();) {
        const uint32_t cp = NextCodePoint(utf8, i);
        // Control characters are skipped without moving the pen, so a newline does not start a new
        // line.
        if (cp < 32) continue;
        const Glyph& g = font->Get(cp);
        if (g.page >= 0) {
            if (g.page != page) {
                flush();
                page = g.page;
            }
            // The pen counts unscaled pixels, and scale applies only here: x = 100, pen = 30, left
            // = 2 and sx = 2 put the left edge at 164. The baseline lies ascender * sy below y.
            const float x0 = x + (pen + g.left) * sx, y0 = y + (font->ascender - g.top) * sy;
            const float x1 = x0 + g.w * sx, y1 = y0 + g.h * sy;
            const float corners[16] = {x0, y0, g.u0, g.v0, x1, y0, g.u1, g.v0,
                                       x1, y1, g.u1, g.v1, x0, y1, g.u0, g.v1};
            quads.insert(quads.end(), corners, corners + 16);
        }
        pen += g.advance;
    }
    flush();
    ENG_CHECK_GL("draw text");
}

// Skips the same control characters as DrawFontText, so the sum equals its final pen position.
// Measuring also rasterises glyphs not seen before.
int FontTextWidth(TImageFont* font, const std::string& utf8) {
    if (!font) return DefaultTextWidth(utf8);
    int width = 0;
    for (size_t i = 0; i < utf8.size();) {
        const uint32_t cp = NextCodePoint(utf8, i);
        if (cp >= 32) width += font->Get(cp).advance;
    }
    return width;
}

int FontTextHeight(TImageFont* font) { return font ? font->lineHeight : DefaultTextHeight(); }

// Pixels and glyph positions stay, so the next draw uploads the same pages into new textures. The
// names are zeroed even without a context, as they mean nothing in another one.
void ReleaseFontPages() {
    for (auto& f : Fonts()) {
        for (FontPage& p : f->pages) {
            if (p.texture && HasGLContext()) glDeleteTextures(1, &p.texture);
            p.texture = 0;
            p.dirty = true;
        }
    }
}

}  // namespace eng

// Each successful call opens its own face and adds a font, even for a path loaded before. The
// caller gets a pointer it does not own, or null after a printed message.
TImageFont* LoadImageFont(const std::string& path, int size, int style) {
    if (size < 1) {
        Print("LoadImageFont: " + path + ": size " + std::to_string(size) + " is not valid");
        return nullptr;
    }
    FT_Library library = Library();
    if (!library) return nullptr;
    FT_Face face = nullptr;
    if (FT_New_Face(library, ResolveCase(path).c_str(), 0, &face)) {
        Print("LoadImageFont: " + path + ": " +
              (FileExists(path) ? "not a font FreeType can read" : "file not found"));
        return nullptr;
    }
    auto font = std::make_unique<TImageFont>();
    // From here the font owns the face, so the early return below releases it too.
    font->face = face;
    if (FT_Set_Pixel_Sizes(face, 0, (FT_UInt)size)) {
        Print("LoadImageFont: " + path + ": cannot be set to " + std::to_string(size) + " pixels");
        return nullptr;
    }
    font->smooth = (style & kSmoothStyle) != 0;
    // These metrics are also in 64ths, but rounded up: 1185 (about 18.5 pixels) becomes 19.
    font->ascender = (int)((face->size->metrics.ascender + 63) >> 6);
    font->lineHeight = (int)((face->size->metrics.height + 63) >> 6);
    font->margin = font->smooth ? 8 : 1;
    // Room for about a hundred glyphs a page.
    int side = 256;
    while (side < 4096 && side < (size + 2 * font->margin) * 10) side *= 2;
    font->pageSize = side;
    Fonts().push_back(std::move(font));
    return Fonts().back().get();
}
