// LoadTexture, CreateTexture and the texture registry: pixels prepared by the flags (alpha kept
// only with flag 2, black made transparent with flag 4), uploaded with the flags' filtering,
// mipmaps and wrapping. A file that is missing or does not decode gives one console line and a
// blank texture (32 x 32, all zero, so it draws black or, with flag 2, not at all).
#include "engine/src/texture.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "engine/engine.h"
#include "engine/src/gl.h"
#include "engine/src/gl_state.h"
#include "engine/src/scene.h"
#include "engine/src/shader.h"
#include "engine/src/window.h"

namespace {

// Side in pixels of the blank texture, reported as its width and height when a file gives no
// pixels or an image exceeds the GPU's limit.
constexpr int kBlankSize = 32;

// Owns every texture made here. Elements are pointers, so a TTexture* handed out stays valid while
// the vector grows, until FreeAllTextures clears it.
std::vector<std::unique_ptr<TTexture>>& Registry() {
    static std::vector<std::unique_ptr<TTexture>> textures;
    return textures;
}

// Holds borrowed pointers into Registry(), so the two must be emptied together.
std::unordered_map<std::string, TTexture*>& BrushCache() {
    static std::unordered_map<std::string, TTexture*> cache;
    return cache;
}

// RGBA pixels with the alpha channel the flags ask for.
std::unique_ptr<TPixmap> PreparePixels(const TPixmap& source, int flags) {
    // Works on a copy or a conversion, so the caller's pixmap keeps its alpha.
    auto rgba = source.format == PF_RGBA8888 ? std::make_unique<TPixmap>(source)
                                             : source.Convert(PF_RGBA8888);
    if (!rgba) return nullptr;
    const bool keepAlpha = (flags & 2) != 0, masked = (flags & 4) != 0;
    for (int y = 0; y < rgba->height; ++y) {
        uint8_t* p = rgba->pixels() + (size_t)y * rgba->pitch;
        for (int x = 0; x < rgba->width; ++x, p += 4) {
            // Black is tested first, so flag 4 wins over flag 2. With flags 4, (0,0,0,255) gets
            // alpha 0 and (9,0,0,90) gets 255; with flags 6 the second pixel keeps its 90.
            if (masked && p[0] == 0 && p[1] == 0 && p[2] == 0) p[3] = 0;
            else if (!keepAlpha) p[3] = 255;
        }
    }
    return rgba;
}

// The constantColour code of an RGBA pixmap.
int ConstantColourOf(const TPixmap& pix) {
    // Needs at least one pixel. Bit c of the code is set when channel c is 255: opaque black gives
    // 8, opaque red 1 + 8 = 9, opaque white 15. A channel strictly between 0 and 255, or a pixel
    // unlike the first, gives -1.
    const uint8_t* first = pix.pixels();
    int code = 0;
    for (int c = 0; c < 4; ++c) {
        if (first[c] != 0 && first[c] != 255) return -1;
        if (first[c] == 255) code |= 1 << c;
    }
    for (int y = 0; y < pix.height; ++y) {
        const uint8_t* row = pix.pixels() + (size_t)y * pix.pitch;
        for (int x = 0; x < pix.width; ++x)
            if (std::memcmp(row + 4 * x, first, 4) != 0) return -1;
    }
    return code;
}

TTexture* Register(std::unique_ptr<TTexture> tex) {
    eng::ClearWorldResources() = eng::FreeTexturesAndShaders;
    Registry().push_back(std::move(tex));
    TTexture* t = Registry().back().get();
    // Without a context the handle stays 0, and a later TextureHandle call does the upload.
    if (eng::HasGLContext()) eng::TextureHandle(t);
    return t;
}

// Loads and prepares a file; prints one line naming the file and the reason on failure.
std::unique_ptr<TPixmap> LoadPrepared(const std::string& file, int flags, bool quiet) {
    auto pix = LoadPixmap(file);
    if (!pix) {
        if (!quiet) {
            Print("LoadTexture: " + file + ": " +
                  (FileExists(file) ? "cannot decode the image" : "file not found") +
                  ", using a blank texture");
        }
        return nullptr;
    }
    return PreparePixels(*pix, flags);
}

TTexture* NewTexture(const std::string& file, int flags) {
    auto tex = std::make_unique<TTexture>();
    tex->file = file;
    tex->flags = flags;
    tex->pixels = LoadPrepared(file, flags, false);
    // Outlives the pixels, which are dropped after upload: it tells TextureHandle that the file
    // can be decoded again for a new context.
    tex->decoded = tex->pixels != nullptr;
    if (tex->decoded) {
        tex->width = tex->pixels->width;
        tex->height = tex->pixels->height;
    } else {
        tex->width = tex->height = kBlankSize;
    }
    return Register(std::move(tex));
}

}  // namespace

namespace eng {

unsigned TextureHandle(TTexture* tex) {
    if (tex->handle || !HasGLContext()) return tex->handle;
    std::unique_ptr<TPixmap> reloaded;
    const TPixmap* pix = tex->pixels.get();
    if (!pix && tex->decoded) {
        // Quiet, because a file that has since become unreadable just falls through to zeros at
        // the recorded size.
        reloaded = LoadPrepared(tex->file, tex->flags, true);
        pix = reloaded.get();
    }
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    if (pix && (pix->width > maxSize || pix->height > maxSize)) {
        Print("LoadTexture: " + tex->file + ": " + std::to_string(pix->width) + " x " +
              std::to_string(pix->height) +
              " is larger than the GPU allows, using a blank texture");
        pix = nullptr;
        tex->width = tex->height = kBlankSize;
    }
    std::vector<uint8_t> zeros;
    // The cast comes first so that the product is computed in size_t, not int; a 32 x 32 blank
    // takes 4096 bytes.
    if (!pix) zeros.assign((size_t)tex->width * tex->height * 4, 0);
    tex->constantColour = pix ? ConstantColourOf(*pix) : 0;

    GLuint id = 0;
    glGenTextures(1, &id);
    State().BindTexture(0, id);
    const bool mipmapped = (tex->flags & 8) != 0;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S,
                    (tex->flags & 16) ? GL_CLAMP_TO_EDGE : GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T,
                    (tex->flags & 32) ? GL_CLAMP_TO_EDGE : GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    mipmapped ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    if (mipmapped) BeforeMipmappedUpload();
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // GL counts row length in pixels, the pixmap's pitch is in bytes: a pitch of 1024 gives 256.
    // Zero means rows are exactly as wide as the image, as in the zeros buffer.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, pix ? pix->pitch / 4 : 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, pix ? pix->width : tex->width,
                 pix ? pix->height : tex->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 pix ? pix->pixels() : zeros.data());
    // Unpack settings are context-wide; a leftover row length would skew later uploads.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    if (mipmapped) AfterMipmappedUpload();
    ENG_CHECK_GL("texture upload");
    tex->handle = id;
    tex->pixels.reset();
    return id;
}

int TextureConstantColour(TTexture* tex) {
    // The code is worked out during upload, so the upload has to happen first; with no handle the
    // answer is -1.
    TextureHandle(tex);
    return tex->handle ? tex->constantColour : -1;
}

TTexture* BrushTexture(const std::string& path, int flags, int blend) {
    // Path alone is the key: a repeated request returns the first texture with the flags and blend
    // it was made with. Blank textures are cached too, so a missing file is reported once.
    auto it = BrushCache().find(path);
    if (it != BrushCache().end()) return it->second;
    TTexture* tex = NewTexture(path, flags);
    tex->blend = blend;
    BrushCache()[path] = tex;
    return tex;
}

void ReleaseTextureHandles() {
    for (auto& t : Registry()) {
        if (t->handle && HasGLContext()) glDeleteTextures(1, &t->handle);
        // Cleared even without a context, so that the next TextureHandle call uploads again; the
        // TTexture objects survive.
        t->handle = 0;
    }
}

void FreeAllTextures() {
    // Must precede clearing the registry, since the GL ids are stored in the textures.
    ReleaseTextureHandles();
    BrushCache().clear();
    Registry().clear();
}

}  // namespace eng

// Not cached: each call decodes the file and registers a separate texture.
TTexture* LoadTexture(const std::string& file, int flags) { return NewTexture(file, flags); }

TTexture* CreateTexture(int width, int height, int flags, int frames) {
    auto tex = std::make_unique<TTexture>();
    if (width < 1 || height < 1) {
        Print("CreateTexture: " + std::to_string(width) + " x " + std::to_string(height) +
              " is not a valid size, using 1 x 1");
        // One bad side resets both: 64 x 0 becomes 1 x 1.
        width = height = 1;
    }
    tex->flags = flags;
    tex->width = width;
    tex->height = height;
    tex->frames = std::max(1, frames);
    return Register(std::move(tex));
}

void TextureBlend(TTexture* tex, int blend) {
    if (tex) tex->blend = blend;
}

int TextureWidth(TTexture* tex) { return tex ? tex->width : 0; }
int TextureHeight(TTexture* tex) { return tex ? tex->height : 0; }
std::string TextureName(TTexture* tex) { return tex ? tex->file : std::string(); }
