// Text for the 2D layer: image fonts rasterised by FreeType into glyph atlas pages on demand
// (any Unicode code point from UTF-8), and the built-in default font for when none is loaded.
#pragma once

#include <cstdint>
#include <string>

struct TImageFont;

namespace eng {

// The code point starting at byte i (advanced past it); malformed bytes give U+FFFD.
uint32_t NextCodePoint(const std::string& utf8, size_t& i);

// Text with its top-left corner at (x, y), glyphs scaled by (sx, sy) about that corner. The 2D
// state (blend, colour) is set by the caller; font null = the default font.
void DrawFontText(TImageFont* font, const std::string& utf8, float x, float y, float sx, float sy);
int FontTextWidth(TImageFont* font, const std::string& utf8);   // sum of advances, unscaled
int FontTextHeight(TImageFont* font);                           // line height, unscaled
void ReleaseFontPages();                                        // the context is going

// The default font (stb_easy_font: ASCII drawn as little quads; other characters show as '?').
void DrawDefaultText(const std::string& utf8, float x, float y, float sx, float sy);
int DefaultTextWidth(const std::string& utf8);
int DefaultTextHeight();

}  // namespace eng
