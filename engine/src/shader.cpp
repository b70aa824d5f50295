// LoadShader and the per-shader uniforms: values set once, variables bound by reference (read
// at every render), samplers. Each value is fed with the call that fits the uniform's declared
// type, so a float set on an int uniform (or the reverse) reaches the shader instead of raising a
// GL error; names the program does not have are ignored.
#include "engine/src/shader.h"

#include <algorithm>
#include <memory>

#include "engine/engine.h"
#include "engine/src/gl.h"
#include "engine/src/gl_state.h"
#include "engine/src/scene.h"
#include "engine/src/texture.h"

namespace {

// Owns the shaders LoadShader hands out. Each sits behind its own unique_ptr, so a TShader* stays
// valid while the vector grows, until FreeAllShaders clears it.
std::vector<std::unique_ptr<TShader>>& Registry() {
    static std::vector<std::unique_ptr<TShader>> shaders;
    return shaders;
}

// Finds the entry by name or appends one, so a name occurs once in the list and setting it again
// changes it in place. The key and location caches rely on this: entries are not removed or
// reordered, so an unchanged count means unchanged positions. The reference lasts only until the
// next append.
ShaderUniform& UniformSlot(TShader* s, const std::string& name) {
    for (auto& u : s->uniforms)
        if (u.name == name) return u;
    s->uniforms.emplace_back();
    s->uniforms.back().name = name;
    return s->uniforms.back();
}

// Copies the values into the shader without touching GL; they reach the program in ApplyShader.
// Setting the kind also replaces an earlier integer or by-reference binding of the same name.
void SetFloats(TShader* s, const std::string& name, int count, float x, float y, float z, float w) {
    if (!s) return;
    ShaderUniform& u = UniformSlot(s, name);
    u.kind = ShaderUniform::Kind::Floats;
    u.count = count;
    u.values[0] = x; u.values[1] = y; u.values[2] = z; u.values[3] = w;
}

// Returns 0 for matrices, samplers and other types, which callers take as the sign that the plain
// vector calls do not apply.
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
    // Components beyond the uniform's count stay 0, so a single float 5 read by a vec3 arrives as
    // (5, 0, 0).
    out[0] = out[1] = out[2] = out[3] = 0;
    switch (u.kind) {
        case ShaderUniform::Kind::Floats:
            for (int i = 0; i < u.count; ++i) out[i] = u.values[i];
            break;
        case ShaderUniform::Kind::Int: out[0] = (float)u.intValue; break;
        // Reads through the caller's pointers at this moment, so the variables given to UseFloat
        // and UseFloat2 must still exist whenever the shader is drawn.
        case ShaderUniform::Kind::FloatRefs:
            for (int i = 0; i < u.count; ++i) out[i] = *u.floatRefs[i];
            break;
        case ShaderUniform::Kind::IntRef: out[0] = (float)*u.intRef; break;
    }
}

// Component i of the uniform's current value as an integer uniform receives it.
int IntValue(const ShaderUniform& u, int i) {
    // Integers skip the float route of CurrentValues, because a float holds whole numbers exactly
    // only up to 2^24: 16777217 would come back as 16777216.
    if (u.kind == ShaderUniform::Kind::Int) return i == 0 ? u.intValue : 0;
    if (u.kind == ShaderUniform::Kind::IntRef) return i == 0 ? *u.intRef : 0;
    float f[4];
    CurrentValues(u, f);
    // The cast drops the fraction towards zero: 2.9 gives 2 and -0.5 gives 0.
    return (int)f[i];
}

// The declared GLSL type picks the call, not the way the value was set. Surplus components are
// dropped: a SetFloat3 of (1, 2, 3) on a vec2 sends (1, 2). The program must already be current,
// since glUniform calls act on the current one.
void Upload(const ShaderUniform& u, int location, GLenum type) {
    const int n = Components(type);
    if (n == 0) return;   // matrices and samplers are not set through these calls
    if (IsFloatType(type)) {
        float v[4];
        CurrentValues(u, v);
        switch (n) {
            case 1: glUniform1f(location, v[0]); break;
            case 2: glUniform2f(location, v[0], v[1]); break;
            case 3: glUniform3f(location, v[0], v[1], v[2]); break;
            default: glUniform4f(location, v[0], v[1], v[2], v[3]); break;
        }
        return;
    }
    // Integer and boolean types both come here; GL accepts the integer calls for bool uniforms and
    // takes nonzero as true.
    int v[4] = {0, 0, 0, 0};
    for (int i = 0; i < 4; ++i) v[i] = IntValue(u, i);
    switch (n) {
        case 1: glUniform1i(location, v[0]); break;
        case 2: glUniform2i(location, v[0], v[1]); break;
        case 3: glUniform3i(location, v[0], v[1], v[2]); break;
        default: glUniform4i(location, v[0], v[1], v[2], v[3]); break;
    }
}

// The program's own initial value, for a uniform this shader never touched.
void UploadZero(int location, GLenum type) {
    // Sixteen floats cover the largest case, a 4x4 matrix; the smaller types read only the front
    // of the array.
    static const float zeros[16] = {};
    switch (type) {
        case GL_FLOAT_MAT2: glUniformMatrix2fv(location, 1, GL_FALSE, zeros); return;
        case GL_FLOAT_MAT3: glUniformMatrix3fv(location, 1, GL_FALSE, zeros); return;
        case GL_FLOAT_MAT4: glUniformMatrix4fv(location, 1, GL_FALSE, zeros); return;
        default: break;
    }
    const int n = Components(type);
    if (n == 0) {
        glUniform1i(location, 0);   // a sampler: texture unit 0
        return;
    }
    static const int izeros[4] = {};
    const bool floats = IsFloatType(type);
    switch (n) {
        case 1: floats ? glUniform1fv(location, 1, zeros) : glUniform1iv(location, 1, izeros); break;
        case 2: floats ? glUniform2fv(location, 1, zeros) : glUniform2iv(location, 1, izeros); break;
        case 3: floats ? glUniform3fv(location, 1, zeros) : glUniform3iv(location, 1, izeros); break;
        default: floats ? glUniform4fv(location, 1, zeros) : glUniform4iv(location, 1, izeros); break;
    }
}

// The shader's locations in the variant, resolved once per variant build and again when the
// shader gains a uniform or sampler.
ShaderBinding& BindingFor(TShader* shader, const eng::ProgramVariant& v) {
    ShaderBinding* b = nullptr;
    // Bindings are matched by the variant's address, and the build number checked below tells a
    // rebuilt program from the one the locations were resolved in.
    for (auto& candidate : shader->bindings)
        if (candidate.variant == &v) b = &candidate;
    if (!b) {
        shader->bindings.emplace_back();
        b = &shader->bindings.back();
        b->variant = &v;
    }
    // A new binding has build 0 while built variants count from 1, so it fails this test and gets
    // resolved. Comparing counts is enough for the lists, as they only grow and a changed value
    // keeps its place.
    if (b->build == v.build && b->uniformCount == shader->uniforms.size() &&
        b->samplerCount == shader->samplers.size())
        return *b;
    b->build = v.build;
    b->uniformCount = shader->uniforms.size();
    b->samplerCount = shader->samplers.size();
    b->uniformLocations.clear();
    b->uniformTypes.clear();
    b->samplerLocations.clear();
    b->untouched.clear();
    for (const auto& u : shader->uniforms) {
        // GL gives -1 for a name the linked program lacks, which includes a switch compiled into a
        // constant. The entry is kept anyway so that the location lists stay parallel to the
        // shader's own lists.
        const int location = glGetUniformLocation(v.id, u.name.c_str());
        b->uniformLocations.push_back(location);
        b->uniformTypes.push_back(location >= 0 ? eng::UniformType(v, location) : 0);
    }
    for (const auto& smp : shader->samplers)
        b->samplerLocations.push_back(glGetUniformLocation(v.id, smp.name.c_str()));
    // Collects what this shader leaves unset, since another shader sharing the program may have
    // left values there. The fixed locations hold the colours standing in for one-colour textures;
    // they are set once at build, and zeroing them would turn those lookups black.
    for (const auto& active : v.uniforms) {
        const auto& mine = b->uniformLocations;
        const auto& samplers = b->samplerLocations;
        const auto& fixed = v.fixedLocations;
        if (active.location < 0 ||
            std::find(mine.begin(), mine.end(), active.location) != mine.end() ||
            std::find(samplers.begin(), samplers.end(), active.location) != samplers.end() ||
            std::find(fixed.begin(), fixed.end(), active.location) != fixed.end())
            continue;
        b->untouched.push_back({active.location, active.type});
    }
    return *b;
}

// Per name, the index of the entry (a uniform or a sampler of the shader) that has it, or -1.
// Made again only when the entries have grown since: `madeFor` keeps the count it was made for.
template <typename Entry>
void MatchByName(const std::vector<std::string>& names, const std::vector<Entry>& entries,
                 std::vector<int>& slots, size_t& madeFor) {
    // The counters start at SIZE_MAX, so the first call does the matching even when the shader has
    // no entries yet; the slots must exist for the callers to index.
    if (madeFor == entries.size()) return;
    slots.assign(names.size(), -1);
    for (size_t i = 0; i < names.size(); ++i)
        for (size_t e = 0; e < entries.size(); ++e)
            if (entries[e].name == names[i]) slots[i] = (int)e;
    madeFor = entries.size();
}

// The shader's value for each switch of its program (0 where it set none).
const std::vector<int>& IntKey(TShader* shader) {
    const auto& names = shader->program->intNames;
    MatchByName(names, shader->uniforms, shader->intSlots, shader->intSlotsFor);
    shader->intKey.assign(names.size(), 0);
    // A switch without a value keeps 0, the same as UploadZero feeds the generic program, so both
    // variants take the same branch. A switch set by float or by reference counts too: SetFloat of
    // 2 gives key 2.
    for (size_t i = 0; i < names.size(); ++i)
        if (shader->intSlots[i] >= 0)
            shader->intKey[i] = IntValue(shader->uniforms[shader->intSlots[i]], 0);
    return shader->intKey;
}

// The texture unit each sampler of the shader's program reads: the one the shader gave it, or
// unit 0 for a sampler it never bound (the program's initial value).
int UnitOf(const TShader* shader, size_t nameIndex) {
    const int slot = shader->samplerSlots[nameIndex];
    return slot < 0 ? 0 : shader->samplers[slot].unit;
}

// Per sampler of the shader's program: the colour of the texture the shader binds to it when
// that is one colour of 0s and 1s and no other sampler reads the same unit, else -1.
const std::vector<int>& MapKey(TShader* shader) {
    const auto& names = shader->program->samplerNames;
    MatchByName(names, shader->samplers, shader->samplerSlots, shader->samplerSlotsFor);
    shader->mapKey.assign(names.size(), -1);
    for (size_t i = 0; i < names.size(); ++i) {
        if (shader->samplerSlots[i] < 0) continue;
        const ShaderSampler& s = shader->samplers[shader->samplerSlots[i]];
        // Skips what ApplyShader would not bind as a real texture: a null texture or a unit out of
        // range. The key stays -1 and the lookup remains in the program.
        if (!s.texture || s.unit < 0 || s.unit >= eng::kMaxTextureUnits) continue;
        bool shared = false;
        // GL samples by unit, so with two samplers on one unit the texture bound last is what both
        // read, and this sampler's own texture proves nothing. An unbound sampler counts as
        // reading unit 0, so a map on unit 0 is left alone when the program has one.
        for (size_t j = 0; j < names.size(); ++j)
            shared = shared || (j != i && UnitOf(shader, j) == s.unit);
        // The code has one bit per channel: 1 red, 2 green, 4 blue, 8 alpha. Opaque white is 15
        // and opaque red is 9.
        if (!shared) shader->mapKey[i] = eng::TextureConstantColour(s.texture);
    }
    return shader->mapKey;
}

}  // namespace

namespace eng {

// The build is tried once per program, so calling this for each draw is cheap and a pair that
// failed keeps returning 0 without compiling again.
unsigned ShaderProgram(TShader* shader) {
    if (!shader || !shader->program) return 0;
    return BuildProgram(*shader->program);
}


ProgramVariant* SelectProgram(TShader* shader, bool specialise, bool depthOnly) {
    // The generic program is built first even when a variant is wanted: it decides whether the
    // pair works at all and is the fallback when a variant fails.
    if (!ShaderProgram(shader)) return nullptr;
    ProgramRecord& record = *shader->program;
    if (specialise || depthOnly) {
        // Both keys are references to scratch vectors inside the shader, one each, so they can be
        // passed together; the next call for the same shader overwrites them.
        if (ProgramVariant* v =
                SpecialisedVariant(record, IntKey(shader), MapKey(shader), depthOnly))
            return v;
        // The generic program would run the full fragment shader, so it is no substitute for a
        // depth-only one; the caller gets null instead.
        if (depthOnly) return nullptr;
    }
    return &record.generic;
}

// The variant should come from SelectProgram for this same shader, because its compiled-in
// switches and colours belong to that shader's current values.
void ApplyShader(TShader* shader, ProgramVariant& variant, uint64_t pass) {
    State().UseProgram(variant.id);
    const ShaderBinding& b = BindingFor(shader, variant);
    // Values are still in the program only if this shader was the last to feed it, and in this
    // pass. A new pass feeds them again, which picks up changes in variables bound by reference.
    const bool valuesCurrent = variant.lastApplied == shader && variant.lastPass == pass;
    if (!valuesCurrent) {
        for (size_t i = 0; i < shader->uniforms.size(); ++i)
            if (b.uniformLocations[i] >= 0)
                Upload(shader->uniforms[i], b.uniformLocations[i], b.uniformTypes[i]);
        for (const auto& u : b.untouched) UploadZero(u.location, u.type);
        variant.lastApplied = shader;
        variant.lastPass = pass;
    }
    for (size_t i = 0; i < shader->samplers.size(); ++i) {
        const ShaderSampler& s = shader->samplers[i];
        if (b.samplerLocations[i] < 0 || s.unit < 0 || s.unit >= kMaxTextureUnits) continue;
        // Textures are bound even when the values are current, because units are shared by all
        // programs and other draws may have changed them. A null texture unbinds the unit.
        State().BindTexture(s.unit, s.texture ? TextureHandle(s.texture) : 0);
        if (!valuesCurrent) glUniform1i(b.samplerLocations[i], s.unit);
    }
    ENG_CHECK_GL("shader apply");
}

// Shaders go before the program records they point to. Any TShader* still held by the caller is
// dangling afterwards.
void FreeAllShaders() {
    Registry().clear();
    FreeAllShaderPrograms();
}

void FreeTexturesAndShaders() {
    FreeAllShaders();
    FreeAllTextures();
}

}  // namespace eng

// Does not return null when a file is missing or fails to compile: the shader exists, its program
// id is 0 and the built-in shading draws. Two calls with the same files give two shaders with
// separate values over one shared program.
TShader* LoadShader(const std::string& name, const std::string& vertFile,
                    const std::string& fragFile) {
    static uint64_t serials = 0;
    auto shader = std::make_unique<TShader>();
    shader->name = name;
    shader->serial = ++serials;
    shader->program = eng::FindOrReadProgram(vertFile, fragFile);
    // Building now reports compile errors at load time. Without a GL context it does nothing, and
    // ShaderProgram builds on first use.
    eng::BuildProgram(*shader->program);
    eng::ClearWorldResources() = eng::FreeTexturesAndShaders;
    Registry().push_back(std::move(shader));
    return Registry().back().get();
}

// Rebinding a known sampler name replaces its texture and unit in place. The unit is not checked
// here; ApplyShader skips one outside 0 to kMaxTextureUnits - 1. The texture is not owned and must
// outlive its use by the shader.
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

// Stored as an int rather than through SetFloats, so large values keep all their digits when the
// uniform is an integer.
void SetInteger(TShader* s, const std::string& name, int v) {
    if (!s) return;
    ShaderUniform& u = UniformSlot(s, name);
    u.kind = ShaderUniform::Kind::Int;
    u.count = 1;
    u.intValue = v;
}

// Keeps the address of v, not its value, so later changes show up without another call. The
// variable must outlive the shader's draws; a local that goes out of scope leaves a dangling
// pointer.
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

// Gives the address only for uniforms bound by reference, and the first component's for a pair.
// Values set by copy and unknown names both give null.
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

// Tells whether this shader set or bound the name, not whether the GL program declares it.
int ShaderHasUniform(TShader* s, const std::string& name) {
    if (!s) return 0;
    for (const auto& u : s->uniforms)
        if (u.name == name) return 1;
    return 0;
}

// Null means either that the sampler name is unknown or that it was bound to no texture.
TTexture* ShaderSamplerTexture(TShader* s, const std::string& sampler) {
    if (!s) return nullptr;
    for (const auto& smp : s->samplers)
        if (smp.name == sampler) return smp.texture;
    return nullptr;
}

// May build the program on the way; 0 stands for a null shader, a failed build or no context yet.
int ShaderProgramId(TShader* shader) { return (int)eng::ShaderProgram(shader); }
