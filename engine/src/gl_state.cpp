// Cached GL state switches: each setter reaches GL only when the value changes.
#include "engine/src/gl_state.h"

namespace eng {

namespace {
// Sets `cached` to `value` and reports whether GL must be told.
bool Changed(int& cached, int value, int& changes) {
    // An equal value means GL already holds it. -1 matches no bool, unit, enum or mode passed in,
    // so the first request after Invalidate() gets through.
    if (cached == value) return false;
    cached = value;
    // Counts one per cached value that changes, not per GL function: a new TexEnv mode adds 1
    // however many glTexEnv calls it makes.
    ++changes;
    return true;
}

void Toggle(GLenum cap, bool on) {
    if (on) glEnable(cap); else glDisable(cap);
}
}  // namespace

GLState& State() {
    // The per-unit arrays have no initialisers in the struct, so Invalidate() has to fill them
    // before the first comparison reads them.
    static GLState state = [] { GLState s; s.Invalidate(); return s; }();
    return state;
}

// Only the remembered values are dropped; the statistics and fixedUnits survive. Raw GL calls that
// touch this state, such as deleting a bound texture, leave the cache out of step until this runs.
void GLState::Invalidate() {
    program_ = blend_ = depthTest_ = depthWrite_ = cull_ = lighting_ = -1;
    flat_ = alphaTest_ = scissor_ = wireframe_ = -1;
    arrayBuffer_ = elementBuffer_ = colorArray_ = normalArray_ = -1;
    activeTexture_ = clientActiveTexture_ = -1;
    for (int i = 0; i < kMaxTextureUnits; ++i)
        texture_[i] = textureOn_[i] = texCoordArray_[i] = texEnv_[i] = -1;
}

// Program 0 hands drawing back to the fixed-function pipeline and counts as a program change like
// the others.
void GLState::UseProgram(GLuint program) {
    if (!Changed(program_, (int)program, changes)) return;
    ++programChanges;
    glUseProgram(program);
}

void GLState::ActiveTexture(int unit) {
    if (Changed(activeTexture_, unit, changes)) glActiveTexture(GL_TEXTURE0 + unit);
}

void GLState::ClientActiveTexture(int unit) {
    if (Changed(clientActiveTexture_, unit, changes)) glClientActiveTexture(GL_TEXTURE0 + unit);
}

// The binding and the enable are cached apart: after DisableTexture(2), asking for the same
// texture on unit 2 costs only the enable. When both already match, the active unit stays where it
// was, so a caller about to upload must select the unit itself. `unit` indexes the arrays
// unchecked and must be 0 to 7.
void GLState::BindTexture(int unit, GLuint texture) {
    if (texture_[unit] != (int)texture) {
        // glBindTexture and glEnable act on the selected unit, so the selection comes first, and
        // only once a call is known to be needed.
        ActiveTexture(unit);
        Changed(texture_[unit], (int)texture, changes);
        glBindTexture(GL_TEXTURE_2D, texture);
    }
    if (textureOn_[unit] != 1) {
        ActiveTexture(unit);
        Changed(textureOn_[unit], 1, changes);
        glEnable(GL_TEXTURE_2D);
    }
}

void GLState::DisableTexture(int unit) {
    if (textureOn_[unit] == 0) return;
    ActiveTexture(unit);
    Changed(textureOn_[unit], 0, changes);
    glDisable(GL_TEXTURE_2D);
}

void GLState::DisableTexturesFrom(int unit) {
    // fixedUnits must stay within kMaxTextureUnits, the size of the arrays; a `unit` at or past it
    // makes the loop do nothing.
    for (int u = unit; u < fixedUnits; ++u) DisableTexture(u);
}

void GLState::TexEnv(int unit, int blend) {
    if (texEnv_[unit] == blend) return;
    ActiveTexture(unit);
    Changed(texEnv_[unit], blend, changes);
    // The scale outlives a mode change, so without this reset modes 1 and 4 would stay doubled
    // after mode 5.
    glTexEnvf(GL_TEXTURE_ENV, GL_RGB_SCALE, 1);
    switch (blend) {
        case 3: glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_ADD); return;
        case 1:
        case 4:
        case 5: break;
        // Mode 2 and every value not listed multiply texture and incoming colour.
        default: glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE); return;
    }
    // Shared by modes 1, 4 and 5: argument 0 is the texture's colour, argument 1 the previous
    // stage's, and alpha passes through from the previous stage unless mode 5 replaces that below.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
    glTexEnvi(GL_TEXTURE_ENV, GL_SRC0_RGB, GL_TEXTURE);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_RGB, GL_SRC_COLOR);
    glTexEnvi(GL_TEXTURE_ENV, GL_SRC1_RGB, GL_PREVIOUS);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_RGB, GL_SRC_COLOR);
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, GL_REPLACE);
    glTexEnvi(GL_TEXTURE_ENV, GL_SRC0_ALPHA, GL_PREVIOUS);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_ALPHA, GL_SRC_ALPHA);
    if (blend == 1) {
        // Texture over what came before, by the texture's alpha.
        glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_INTERPOLATE);
        // Argument 2 is the weight: a texture alpha of 0.25 gives a quarter texture and three
        // quarters previous colour.
        glTexEnvi(GL_TEXTURE_ENV, GL_SRC2_RGB, GL_TEXTURE);
        glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND2_RGB, GL_SRC_ALPHA);
    } else if (blend == 4) {
        glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_DOT3_RGB);
    } else {
        // Alpha is multiplied here too, so the pass-through set above is overridden.
        glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_MODULATE);
        glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, GL_MODULATE);
        glTexEnvi(GL_TEXTURE_ENV, GL_SRC0_ALPHA, GL_TEXTURE);
        glTexEnvi(GL_TEXTURE_ENV, GL_SRC1_ALPHA, GL_PREVIOUS);
        glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_ALPHA, GL_SRC_ALPHA);
        // With the doubling, a texture value of 0.5 leaves the previous colour as it was (0.5 * c
        // * 2 = c); brighter texels lighten it, clamped at 1.
        glTexEnvf(GL_TEXTURE_ENV, GL_RGB_SCALE, 2);
    }
}

void GLState::Blend(BlendFunc func) {
    if (!Changed(blend_, (int)func, changes)) return;
    switch (func) {
        // The old factors stay in GL, which is harmless because leaving Off always sets both the
        // factors and the enable.
        case BlendFunc::Off: glDisable(GL_BLEND); return;
        case BlendFunc::Alpha: glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA); break;
        case BlendFunc::Multiply: glBlendFunc(GL_DST_COLOR, GL_ZERO); break;
        case BlendFunc::Add: glBlendFunc(GL_SRC_ALPHA, GL_ONE); break;
    }
    glEnable(GL_BLEND);
}

void GLState::DepthTest(bool on) {
    if (Changed(depthTest_, on, changes)) Toggle(GL_DEPTH_TEST, on);
}

void GLState::DepthWrite(bool on) {
    // The mask also governs glClear: while it is off, clearing the depth buffer has no effect.
    if (Changed(depthWrite_, on, changes)) glDepthMask(on ? GL_TRUE : GL_FALSE);
}

void GLState::CullBack(bool on) {
    if (Changed(cull_, on, changes)) Toggle(GL_CULL_FACE, on);
}

void GLState::Lighting(bool on) {
    if (Changed(lighting_, on, changes)) Toggle(GL_LIGHTING, on);
}

void GLState::FlatShading(bool on) {
    if (Changed(flat_, on, changes)) glShadeModel(on ? GL_FLAT : GL_SMOOTH);
}

void GLState::AlphaTest(bool on) {
    // Only the enable is switched; the comparison and its threshold are glAlphaFunc state, which
    // this cache does not hold.
    if (Changed(alphaTest_, on, changes)) Toggle(GL_ALPHA_TEST, on);
}

void GLState::Scissor(bool on) {
    if (Changed(scissor_, on, changes)) Toggle(GL_SCISSOR_TEST, on);
}

void GLState::Wireframe(bool on) {
    if (Changed(wireframe_, on, changes)) glPolygonMode(GL_FRONT_AND_BACK, on ? GL_LINE : GL_FILL);
}

void GLState::BindArrayBuffer(GLuint buffer) {
    if (Changed(arrayBuffer_, (int)buffer, changes)) glBindBuffer(GL_ARRAY_BUFFER, buffer);
}

void GLState::BindElementBuffer(GLuint buffer) {
    if (Changed(elementBuffer_, (int)buffer, changes))
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffer);
}

void GLState::ColorArray(bool on) {
    if (!Changed(colorArray_, on, changes)) return;
    if (on) glEnableClientState(GL_COLOR_ARRAY); else glDisableClientState(GL_COLOR_ARRAY);
}

void GLState::NormalArray(bool on) {
    if (!Changed(normalArray_, on, changes)) return;
    if (on) glEnableClientState(GL_NORMAL_ARRAY); else glDisableClientState(GL_NORMAL_ARRAY);
}

void GLState::TexCoordArray(int unit, bool on) {
    // Compared before the client unit is selected, so a repeated request leaves the selector
    // alone; a caller setting a texture coordinate pointer must select the unit itself.
    if (texCoordArray_[unit] == (int)on) return;
    ClientActiveTexture(unit);
    Changed(texCoordArray_[unit], on, changes);
    if (on)
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    else
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
}

}  // namespace eng
