// The converter's TGA writer and 8-bit greyscale reader, and its small channel and range helpers.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/platform.h"

// Writes pixmap as an uncompressed TGA file of 8 (grey from red), 24 or 32 bits a pixel, rows
// bottom-up. ".tga" is appended unless url already ends in it (any case). 1 when the whole file
// was written and closed; 0 when there is no image, the depth or size does not fit a TGA file,
// the file cannot be opened, a write fails or memory runs out. A file that fails is not closed,
// so the stream discards it and an older file of that name stays as it was.
int SaveTGA(const TPixmap* pixmap, const std::string& url, int bits);

// Reads an uncompressed 8-bit greyscale TGA file (image type 3), its rows in the order the
// descriptor states (bottom-up or top-down, left-to-right or right-to-left). The result is
// upright and in format 4, red = green = blue = grey. Null when the file cannot be opened, is
// of another type or depth, ends before its pixel block does, or memory runs out.
std::unique_ptr<TPixmap> LoadTGAGrey(const std::string& url);

//------------------------------------------------------------------------------------------------
// Channels of ARGB values (32-bit Ints)
//------------------------------------------------------------------------------------------------
int32_t GetRed(int32_t argb);                                  // bits 16..23
int32_t GetGreen(int32_t argb);                                // bits 8..15
int32_t GetBlue(int32_t argb);                                 // bits 0..7
int32_t GetAlpha(int32_t argb);                                // bits 24..31, 0..255
int32_t CombineRGB(int32_t red, int32_t green, int32_t blue);  // unmasked
int32_t CombineARGB(int32_t red, int32_t green, int32_t blue, int32_t alpha);  // unmasked
// Blue channel of the pixel at (x, y); 255 minus it when invert is not 0.
int32_t ReadBlue(const TPixmap& image, int x, int y, int invert);
// Maps x from the range a0..a1 onto b0..b1, unclamped.
float Normalize(float x, float a0, float a1, float b0, float b1);
