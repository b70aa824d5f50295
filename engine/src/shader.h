// TShader: a GL program shared by file pair plus this shader's own uniform values, bindings
// by reference and samplers, applied whenever something is drawn with it. A draw sees exactly
// what its own shader set or bound; every other uniform of the program reads zero, whatever
// another shader of the same pair fed before.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/src/shader_program.h"

struct TTexture;

struct ShaderUniform {
    enum class Kind { Floats, Int, FloatRefs, IntRef };
    std::string name;
    Kind kind = Kind::Floats;
    int count = 1;                      // components, 1..4
    float values[4] = {};               // Floats
    int intValue = 0;                   // Int
    const float* floatRefs[2] = {};     // FloatRefs: read at every render; not owned
    const int* intRef = nullptr;        // IntRef: read at every render; not owned
};

struct ShaderSampler {
    std::string name;
    TTexture* texture = nullptr;        // not owned
    int unit = 0;
};

// Where this shader's uniforms and samplers sit in one program variant, and which of the
// variant's uniforms it never touched (fed zero when it takes over the program).
struct ShaderBinding {
    const eng::ProgramVariant* variant = nullptr;  // not owned
    uint64_t build = 0;                            // the variant's build these belong to
    size_t uniformCount = 0, samplerCount = 0;     // the shader's lists when resolved
    std::vector<int> uniformLocations;             // per uniform; -1 when the program lacks it
    std::vector<unsigned> uniformTypes;
    std::vector<int> samplerLocations;             // per sampler
    struct Untouched { int location; unsigned type; };
    std::vector<Untouched> untouched;
};

struct TShader {
    std::string name;
    uint64_t serial = 0;                    // creation order
    eng::ProgramRecord* program = nullptr;  // not owned; shared by the file pair
    std::vector<ShaderUniform> uniforms;
    std::vector<ShaderSampler> samplers;
    std::vector<ShaderBinding> bindings;    // one per program variant it was drawn with
    std::vector<int> intSlots;              // per switch of the program: its uniform, or -1
    size_t intSlotsFor = SIZE_MAX;          // the uniform count intSlots was made for
    std::vector<int> intKey;                // scratch: the values of the switches
    std::vector<int> samplerSlots;          // per sampler name of the program: its sampler, or -1
    size_t samplerSlotsFor = SIZE_MAX;      // the sampler count samplerSlots was made for
    std::vector<int> mapKey;                // scratch: the colours of the one-colour maps
};

namespace eng {

unsigned ShaderProgram(TShader* shader);          // built on demand; 0 = built-in shading
// The program variant to draw with: the shader's integer uniforms and one-colour maps compiled
// in when `specialise` (or always when `depthOnly`), else the generic program. Null when the
// pair failed to build: the built-in shading draws instead.
ProgramVariant* SelectProgram(TShader* shader, bool specialise, bool depthOnly);
// Makes the variant current and feeds the shader's uniforms and samplers. `pass` numbers the
// render pass: a shader applied again in the same pass with nobody else in between only
// rebinds its textures.
void ApplyShader(TShader* shader, ProgramVariant& variant, uint64_t pass);
void FreeAllShaders();
// ClearWorld's hook: frees every texture and shader. Installed by the first texture or shader.
void FreeTexturesAndShaders();

}  // namespace eng
