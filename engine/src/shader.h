// TShader: a GL program shared by file pair plus this shader's own uniform values, bindings
// by reference and samplers, applied whenever something is drawn with it.
#pragma once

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
    int location = -1;
    unsigned type = 0;                  // GL type declared in the program
    unsigned resolvedFor = 0;           // program generation the location belongs to (0: none)
};

struct ShaderSampler {
    std::string name;
    TTexture* texture = nullptr;        // not owned
    int unit = 0;
    int location = -1;
    unsigned resolvedFor = 0;
};

struct TShader {
    std::string name;
    eng::ProgramRecord* program = nullptr;  // not owned; shared by the file pair
    std::vector<ShaderUniform> uniforms;
    std::vector<ShaderSampler> samplers;
};

namespace eng {

unsigned ShaderProgram(TShader* shader);          // built on demand; 0 = built-in shading
// Makes the shader's program current and feeds its uniforms and samplers. `pass` numbers the
// render pass: a shader applied again in the same pass with nobody else in between only
// rebinds its textures.
void ApplyShader(TShader* shader, uint64_t pass);
void FreeAllShaders();
// ClearWorld's hook: frees every texture and shader. Installed by the first texture or shader.
void FreeTexturesAndShaders();

}  // namespace eng
