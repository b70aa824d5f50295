// The GL state that the renderer and the 2D layer switch, remembered so that asking for the
// value the context already holds costs no GL call (the steady-state frame makes no redundant
// state changes). Invalidate() forgets everything, for a new context or after foreign GL code.
#pragma once

#include "engine/src/gl.h"

namespace eng {

enum class BlendFunc { Off, Alpha, Multiply, Add };

constexpr int kMaxTextureUnits = 8;

struct GLState {
    void Invalidate();

    void UseProgram(GLuint program);
    void BindTexture(int unit, GLuint texture);     // also the unit's fixed-function enable
    void DisableTexture(int unit);                  // fixed-function texturing off on the unit
    void DisableTexturesFrom(int unit);             // ... on unit..7
    // How a fixed-function unit combines its texture with what came before: the TextureBlend
    // modes 1 alpha, 2 multiply, 3 add, 4 dot3, 5 multiply x2.
    void TexEnv(int unit, int blend);
    void Blend(BlendFunc func);
    void DepthTest(bool on);
    void DepthWrite(bool on);
    void CullBack(bool on);
    void Lighting(bool on);
    void FlatShading(bool on);
    void AlphaTest(bool on);                        // passes alpha > 0.5
    void Scissor(bool on);
    void Wireframe(bool on);
    void BindArrayBuffer(GLuint buffer);
    void BindElementBuffer(GLuint buffer);
    void ColorArray(bool on);
    void NormalArray(bool on);
    void TexCoordArray(int unit, bool on);
    void ActiveTexture(int unit);                   // server-side unit selector
    void ClientActiveTexture(int unit);             // client-side (array) unit selector

    int changes = 0;                                // GL state calls made, for statistics
    int programChanges = 0;                         // of which glUseProgram
    int fixedUnits = kMaxTextureUnits;              // texture units fixed-function drawing has

private:
    // -1 = unknown: the next request always reaches GL.
    int program_ = -1;
    int texture_[kMaxTextureUnits];
    int textureOn_[kMaxTextureUnits];
    int blend_ = -1, depthTest_ = -1, depthWrite_ = -1, cull_ = -1, lighting_ = -1;
    int flat_ = -1, alphaTest_ = -1, scissor_ = -1, wireframe_ = -1;
    int arrayBuffer_ = -1, elementBuffer_ = -1, colorArray_ = -1, normalArray_ = -1;
    int texCoordArray_[kMaxTextureUnits];
    int texEnv_[kMaxTextureUnits];
    int activeTexture_ = -1, clientActiveTexture_ = -1;
};

GLState& State();

}  // namespace eng
