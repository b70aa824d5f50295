// Textures: decoded on the CPU when loaded, uploaded to GL when a context exists (at once, or
// at first use), so textures can be loaded before the window opens.
#pragma once

#include <memory>
#include <string>

#include "engine/src/serial.h"
#include "platform/platform.h"

struct TTexture {
    uint64_t serial = NewSerial();      // creation order
    std::string file;                   // the file it came from, "" if created
    bool decoded = false;               // the file loaded (its pixels can be decoded again)
    int flags = 1;                      // 1 colour 2 alpha 4 masked 8 mipmapped 16/32 clamp U/V
    int blend = 2;                      // TextureBlend mode
    int width = 0, height = 0, frames = 1;
    std::unique_ptr<TPixmap> pixels;    // RGBA waiting for upload; owned, dropped once uploaded
    unsigned handle = 0;                // GL texture; owned
    // Known at the first upload: every texel the same colour with each channel 0 or 255, so
    // that every lookup gives exactly that colour. -1: not so (or not uploaded yet), else the
    // channels at 255 as bits, red 1, green 2, blue 4, alpha 8.
    int constantColour = -1;
};

namespace eng {

constexpr int kTextureUseSecondCoords = 65536;  // texture flag: coordinate set 1

unsigned TextureHandle(TTexture* tex);          // uploads on first use; 0 without a context
// The texture's constantColour, uploading it first when it has not been.
int TextureConstantColour(TTexture* tex);
inline bool TextureHasAlpha(const TTexture* tex) { return (tex->flags & 2) != 0; }
inline bool TextureIsMasked(const TTexture* tex) { return (tex->flags & 4) != 0; }
// A texture named by a model file, loaded on first request and shared by path afterwards.
TTexture* BrushTexture(const std::string& path, int flags, int blend);
void ReleaseTextureHandles();                   // the context is going: delete, keep the textures
void FreeAllTextures();                         // every texture, loaded, created or by brush

}  // namespace eng
