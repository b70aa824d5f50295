// Surface looks and the built-in shading. A brush's texture names are relative to its model's
// folder; a name that is not found there is tried again without its own folders, since model
// files often keep the absolute paths of the machine that made them.
#include "engine/src/builtin_shading.h"

#include "engine/src/scene.h"
#include "engine/src/texture.h"
#include "platform/platform.h"

namespace eng {

namespace {

// Turns an entity and one of its surfaces into drawing state in two steps. ResolveLook merges the
// entity's settings with those of the surface's brush into a SurfaceLook, loading the brush's
// textures when they are first needed. ApplyBuiltinShading then sends that look to the shared GL
// state and records in the arrays which texture coordinates each unit uses.
std::string BrushTexturePath(const TBrush& brush, const std::string& name) {
    const std::string dir = brush.modelDir.empty() ? "" : brush.modelDir + "/";
    const bool absolute = !name.empty() && (name[0] == '/' || name[0] == '\\' ||
                                            (name.size() > 1 && name[1] == ':'));
    std::string asGiven = absolute ? name : dir + name;
    if (FileExists(asGiven)) return asGiven;
    std::string inModelDir = dir + StripDir(name);
    // When neither file exists the first path is returned, so a later failure concerns the name as
    // the model gave it.
    return FileExists(inModelDir) ? inModelDir : asGiven;
}

void LoadBrushTextures(TBrush& brush) {
    // Equal sizes mark the brush as loaded. Null results count too, so a texture that did not load
    // is not tried again for every draw.
    if (brush.textures.size() == brush.textureFiles.size()) return;
    brush.textures.assign(brush.textureFiles.size(), nullptr);
    for (size_t i = 0; i < brush.textureFiles.size(); ++i) {
        if (brush.textureFiles[i].empty()) continue;
        // The flag and blend lists may be shorter than the file list; the fallbacks equal the
        // defaults of the B3D reader's Texture.
        int flags = i < brush.textureFlags.size() ? brush.textureFlags[i] : 1;
        int blend = i < brush.textureBlends.size() ? brush.textureBlends[i] : 2;
        brush.textures[i] =
            BrushTexture(BrushTexturePath(brush, brush.textureFiles[i]), flags, blend);
    }
}

}  // namespace

void ResolveLook(const TEntity* e, TSurface& surf, bool shaded, SurfaceLook& look) {
    look = SurfaceLook{};
    TBrush* brush = surf.brush.get();
    look.color[0] = e->r / 255.0f;
    look.color[1] = e->g / 255.0f;
    look.color[2] = e->b / 255.0f;
    look.color[3] = e->alpha;
    look.fx = e->fx;
    look.blend = e->blend;
    look.shininess = e->shininess;
    if (brush) {
        // Colours multiply as fractions: 255 on the entity and 51 on the brush give 1 * 0.2 = 0.2.
        // Alpha is already a fraction and is not divided.
        look.color[0] *= brush->r / 255.0f;
        look.color[1] *= brush->g / 255.0f;
        look.color[2] *= brush->b / 255.0f;
        look.color[3] *= brush->a;
        // A bit set on either side counts, so the entity cannot switch off an effect of its brush.
        look.fx |= brush->fx;
        // The entity's own blend wins unless it is still the default.
        if (look.blend == 1 && brush->blend >= 1 && brush->blend <= 3) look.blend = brush->blend;
        // Zero means unset here, so an entity value of 0 gives way to the brush's.
        if (look.shininess == 0) look.shininess = brush->shininess;
        LoadBrushTextures(*brush);
    }
    for (int slot = 0; slot < kMaxTextureUnits; ++slot) {
        TTexture* tex = e->textures[slot];
        int blend = tex ? tex->blend : 0;
        // The entity's texture replaces the brush's slot by slot. One with blend 0 still hides the
        // brush's texture, leaving the slot empty.
        if (!tex && brush && slot < (int)brush->textures.size()) {
            tex = brush->textures[slot];
            blend = tex ? tex->blend : 0;
        }
        if (!tex || blend == 0) continue;   // blend 0: the texture is not applied
        look.textures[slot] = tex;
        look.textureBlends[slot] = blend;
        look.texCoordSets[slot] = (tex->flags & kTextureUseSecondCoords) ? 1 : 0;
        // The highest used slot plus one, not the number of textures: slots 0 and 2 give 3, with a
        // null in slot 1.
        look.textureCount = slot + 1;
        if (!shaded && TextureHasAlpha(tex)) look.transparent = true;
        if (!shaded && TextureIsMasked(tex)) look.masked = true;
    }
    // Tests the combined alpha, so a brush alpha of 0.5 is enough under an opaque entity. Unlike
    // the texture tests above, this applies to shaded surfaces too.
    if (look.color[3] < 1 || (look.fx & 32) || look.blend == 2 || look.blend == 3)
        look.transparent = true;
}

void ApplyBuiltinShading(const SurfaceLook& look, SurfaceArrays& arrays) {
    GLState& st = State();
    st.UseProgram(0);
    st.Lighting((look.fx & 1) == 0);
    st.FlatShading((look.fx & 4) != 0);
    st.AlphaTest(look.masked);
    // Textures beyond the available fixed units are dropped: a count of 5 with 4 units applies the
    // first 4.
    const int units = look.textureCount < st.fixedUnits ? look.textureCount : st.fixedUnits;
    arrays.units = units;
    for (int unit = 0; unit < units; ++unit) {
        TTexture* tex = look.textures[unit];
        if (!tex) {
            // An empty slot between used ones must be disabled explicitly, or the unit would keep
            // the texture of an earlier surface.
            arrays.texCoordSets[unit] = -1;
            st.DisableTexture(unit);
            continue;
        }
        st.BindTexture(unit, TextureHandle(tex));
        st.TexEnv(unit, look.textureBlends[unit]);
        arrays.texCoordSets[unit] = look.texCoordSets[unit];
    }
    // Clears units that an earlier surface with more textures may have left on.
    st.DisableTexturesFrom(units);
}

}  // namespace eng
