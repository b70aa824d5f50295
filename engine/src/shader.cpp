// LoadShader and the per-shader uniforms: values set once, variables bound by reference (read
// at every render), samplers. Each value is fed with the call that fits the uniform's declared
// type, so a float set on an int uniform (or the reverse) reaches the shader instead of raising a
// GL error; names the program does not have are ignored.
#include "engine/src/shader.h"

#include <memory>

#include "engine/engine.h"
#include "engine/src/gl.h"
#include "engine/src/gl_state.h"
#include "engine/src/scene.h"
#include "engine/src/texture.h"

namespace {

// Records each TShader's uniform and sampler settings by name and sends them to GL only when
// ApplyShader runs. The setters find or add a slot and store a value or an address, so they need
// no GL context. ApplyShader looks up locations through Resolve, once per program build, and
// Upload converts each value to the declared type. Shaders with the same files share one
// ProgramRecord, whose lastApplied and lastPass tell whose values GL holds. This registry owns the
// shaders until FreeAllShaders; callers hold plain pointers.
std::vector<std::unique_ptr<TShader>>& Registry() {
    static std::vector<std::unique_ptr<TShader>> shaders;
    return shaders;
}

// The reference points into a vector that grows here, so it is good only until the next new name
// is added. A reused slot keeps its resolved location, which depends on the name and not on the
// value.
ShaderUniform& UniformSlot(TShader* s, const std::string& name) {
    for (auto& u : s->uniforms)
        if (u.name == name) return u;
    s->uniforms.emplace_back();
    s->uniforms.back().name = name;
    return s->uniforms.back();
}

void SetFloats(TShader* s, const std::string& name, int count, float x, float y, float z, float w) {
    if (!s) return;
    ShaderUniform& u = UniformSlot(s, name);
    // The kind decides which field is read, so setting it is what ends an earlier UseFloat
    // binding, even though the old address stays in floatRefs.
    u.kind = ShaderUniform::Kind::Floats;
    u.count = count;
    u.values[0] = x; u.values[1] = y; u.values[2] = z; u.values[3] = w;
}

int Components(GLenum type) {
    switch (type) {
        case GL_FLOAT: case GL_INT: case GL_BOOL: return 1;
        case GL_FLOAT_VEC2: case GL_INT_VEC2: case GL_BOOL_VEC2: return 2;
        case GL_FLOAT_VEC3: case GL_INT_VEC3: case GL_BOOL_VEC3: return 3;
        case GL_FLOAT_VEC4: case GL_INT_VEC4: case GL_BOOL_VEC4: return 4;
        default: return 0;
    }
}

bool IsFloatType(GLenum type) {
    return type == GL_FLOAT || type == GL_FLOAT_VEC2 || type == GL_FLOAT_VEC3 ||
           type == GL_FLOAT_VEC4;
}

// The uniform's current value as four floats.
void CurrentValues(const ShaderUniform& u, float out[4]) {
    out[0] = out[1] = out[2] = out[3] = 0;
    switch (u.kind) {
        case ShaderUniform::Kind::Floats:
            // Components past count stay 0, so SetFloat2 with 1.5 and 2.5 on a vec3 uniform sends
            // 1.5, 2.5, 0.
            for (int i = 0; i < u.count; ++i) out[i] = u.values[i];
            break;
        case ShaderUniform::Kind::Int: out[0] = (float)u.intValue; break;
        case ShaderUniform::Kind::FloatRefs:
            // The bound variables are read through their addresses here, so they must live as long
            // as the shader is drawn with.
            for (int i = 0; i < u.count; ++i) out[i] = *u.floatRefs[i];
            break;
        case ShaderUniform::Kind::IntRef: out[0] = (float)*u.intRef; break;
    }
}

void Upload(const ShaderUniform& u, GLenum type) {
    const int n = Components(type);
    if (n == 0) return;   // matrices and samplers are not set through these calls
    if (IsFloatType(type)) {
        float v[4];
        CurrentValues(u, v);
        switch (n) {
            case 1: glUniform1f(u.location, v[0]); break;
            case 2: glUniform2f(u.location, v[0], v[1]); break;
            case 3: glUniform3f(u.location, v[0], v[1], v[2]); break;
            default: glUniform4f(u.location, v[0], v[1], v[2], v[3]); break;
        }
        return;
    }
    int v[4] = {0, 0, 0, 0};
    // Integers do not go through CurrentValues because a float is exact for whole numbers only up
    // to 16777216; 16777217 would arrive as 16777216. Bool uniforms take this path too, as GL
    // accepts the integer calls for them.
    if (u.kind == ShaderUniform::Kind::Int) v[0] = u.intValue;
    else if (u.kind == ShaderUniform::Kind::IntRef) v[0] = *u.intRef;
    else {
        float f[4];
        CurrentValues(u, f);
        // The cast cuts toward zero: 2.7 becomes 2, -2.7 becomes -2, and 0.5 on a bool uniform
        // becomes 0, which is false.
        for (int i = 0; i < 4; ++i) v[i] = (int)f[i];
    }
    switch (n) {
        case 1: glUniform1i(u.location, v[0]); break;
        case 2: glUniform2i(u.location, v[0], v[1]); break;
        case 3: glUniform3i(u.location, v[0], v[1], v[2]); break;
        default: glUniform4i(u.location, v[0], v[1], v[2], v[3]); break;
    }
}

void Resolve(ShaderUniform& u, const eng::ProgramRecord& program) {
    // Locations belong to one link of the program, so they are asked for again only when the
    // generation has moved on. A name the program lacks is remembered as -1, which saves a lookup
    // at every draw.
    if (u.resolvedFor == program.generation) return;
    u.location = glGetUniformLocation(program.id, u.name.c_str());
    u.type = u.location >= 0 ? eng::UniformType(program, u.location) : 0;
    u.resolvedFor = program.generation;
}

void Resolve(ShaderSampler& s, const eng::ProgramRecord& program) {
    if (s.resolvedFor == program.generation) return;
    s.location = glGetUniformLocation(program.id, s.name.c_str());
    s.resolvedFor = program.generation;
}

}  // namespace

namespace eng {

// ApplyShader neither checks its pointer nor builds the program, so call this first and go on only
// when the result is not 0.
unsigned ShaderProgram(TShader* shader) {
    if (!shader || !shader->program) return 0;
    return BuildProgram(*shader->program);
}

void ApplyShader(TShader* shader, uint64_t pass) {
    ProgramRecord& program = *shader->program;
    // The glUniform calls write to the current program, so this has to come before any upload.
    State().UseProgram(program.id);
    // A program keeps its uniform values between draws, so the same shader in the same pass need
    // not send them again. Shaders sharing a program overwrite each other: drawing A, B, A in one
    // pass uploads three times.
    const bool valuesCurrent = program.lastApplied == shader && program.lastPass == pass;
    if (!valuesCurrent) {
        for (auto& u : shader->uniforms) {
            Resolve(u, program);
            if (u.location >= 0) Upload(u, u.type);
        }
        program.lastApplied = shader;
        program.lastPass = pass;
    }
    for (auto& s : shader->samplers) {
        Resolve(s, program);
        // ShaderTexture stores the unit as given, so the range is checked here; a sampler outside
        // it stays in the list but is not bound.
        if (s.location < 0 || s.unit < 0 || s.unit >= kMaxTextureUnits) continue;
        State().BindTexture(s.unit, s.texture ? TextureHandle(s.texture) : 0);
        // The uniform holds a unit number, which the program remembers like its other values. The
        // texture on that unit is not program state and other draws can replace it, so it is bound
        // each time.
        if (!valuesCurrent) glUniform1i(s.location, s.unit);
    }
    ENG_CHECK_GL("shader apply");
}

void FreeAllShaders() {
    // Shaders hold plain pointers to program records, so they go before the cache that owns the
    // records.
    Registry().clear();
    FreeAllShaderPrograms();
}

void FreeTexturesAndShaders() {
    FreeAllShaders();
    FreeAllTextures();
}

}  // namespace eng

TShader* LoadShader(const std::string& name, const std::string& vertFile,
                    const std::string& fragFile) {
    auto shader = std::make_unique<TShader>();
    shader->name = name;
    shader->program = eng::FindOrReadProgram(vertFile, fragFile);
    // Building now makes compile errors show at load time; without a context it does nothing and
    // ShaderProgram builds later. The shader is returned even when its files fail.
    eng::BuildProgram(*shader->program);
    eng::ClearWorldResources() = eng::FreeTexturesAndShaders;
    Registry().push_back(std::move(shader));
    return Registry().back().get();
}

void ShaderTexture(TShader* shader, TTexture* tex, const std::string& sampler, int unit) {
    if (!shader) return;
    for (auto& s : shader->samplers) {
        if (s.name == sampler) {
            s.texture = tex;
            s.unit = unit;
            return;
        }
    }
    ShaderSampler s;
    s.name = sampler;
    s.texture = tex;
    s.unit = unit;
    shader->samplers.push_back(s);
}

void SetFloat(TShader* s, const std::string& name, float v) { SetFloats(s, name, 1, v, 0, 0, 0); }
void SetFloat2(TShader* s, const std::string& name, float x, float y) {
    SetFloats(s, name, 2, x, y, 0, 0);
}
void SetFloat3(TShader* s, const std::string& name, float x, float y, float z) {
    SetFloats(s, name, 3, x, y, z, 0);
}
void SetFloat4(TShader* s, const std::string& name, float x, float y, float z, float w) {
    SetFloats(s, name, 4, x, y, z, w);
}

void SetInteger(TShader* s, const std::string& name, int v) {
    if (!s) return;
    ShaderUniform& u = UniformSlot(s, name);
    u.kind = ShaderUniform::Kind::Int;
    u.count = 1;
    u.intValue = v;
}

void UseFloat(TShader* s, const std::string& name, float& v) {
    if (!s) return;
    ShaderUniform& u = UniformSlot(s, name);
    u.kind = ShaderUniform::Kind::FloatRefs;
    u.count = 1;
    u.floatRefs[0] = &v;
}

void UseFloat2(TShader* s, const std::string& name, float& x, float& y) {
    if (!s) return;
    ShaderUniform& u = UniformSlot(s, name);
    u.kind = ShaderUniform::Kind::FloatRefs;
    u.count = 2;
    u.floatRefs[0] = &x;
    u.floatRefs[1] = &y;
}

void UseInteger(TShader* s, const std::string& name, int& v) {
    if (!s) return;
    ShaderUniform& u = UniformSlot(s, name);
    u.kind = ShaderUniform::Kind::IntRef;
    u.count = 1;
    u.intRef = &v;
}

void ShadeEntity(TEntity* entity, TShader* shader) {
    if (entity) entity->shader = shader;
}

void ShadeSurface(TSurface* surf, TShader* shader) {
    if (surf) surf->shader = shader;
}

// After UseFloat2 this is the address of x alone. A name that was bound and later given a fixed
// value yields null, because the kind has changed.
const void* ShaderBoundAddress(TShader* s, const std::string& name) {
    if (!s) return nullptr;
    for (const auto& u : s->uniforms) {
        if (u.name != name) continue;
        if (u.kind == ShaderUniform::Kind::FloatRefs) return u.floatRefs[0];
        if (u.kind == ShaderUniform::Kind::IntRef) return u.intRef;
        return nullptr;
    }
    return nullptr;
}

// Tells whether a value or binding was recorded under this name, not whether the GL program
// declares such a uniform.
int ShaderHasUniform(TShader* s, const std::string& name) {
    if (!s) return 0;
    for (const auto& u : s->uniforms)
        if (u.name == name) return 1;
    return 0;
}

TTexture* ShaderSamplerTexture(TShader* s, const std::string& sampler) {
    if (!s) return nullptr;
    for (const auto& smp : s->samplers)
        if (smp.name == sampler) return smp.texture;
    return nullptr;
}

int ShaderProgramId(TShader* shader) { return (int)eng::ShaderProgram(shader); }
