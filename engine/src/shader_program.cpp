// The program cache: one record per (vertex file, fragment file); sources read once, programs
// compiled and linked per context, the active uniforms listed at link; specialised variants
// made from the same sources on demand.
#include "engine/src/shader_program.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <memory>
#include <regex>
#include <sstream>
#include <utility>

#include "engine/src/gl.h"
#include "engine/src/gl_state.h"
#include "engine/src/window.h"
#include "platform/platform.h"

namespace eng {

namespace {

// Reads, builds and releases the GL programs that shaders share. FindOrReadProgram makes a record
// holding the sources, and BuildProgram turns it into a GL program once there is a context.
// ReleaseShaderPrograms drops the GL part but keeps the sources, so the next BuildProgram can
// start again without touching the files. The record's generation rises with each successful
// build, which tells shaders to look up their uniform locations afresh. After a failure the id
// stays 0.
std::map<std::pair<std::string, std::string>, std::unique_ptr<ProgramRecord>>& Cache() {
    static std::map<std::pair<std::string, std::string>, std::unique_ptr<ProgramRecord>> cache;
    return cache;
}

bool ReadText(const std::string& file, std::string& out) {
    std::vector<uint8_t> bytes;
    if (!LoadFileBytes(file, bytes)) {
        Print("LoadShader: " + file + ": " +
              (FileExists(file) ? "cannot read the file" : "file not found") +
              ", using the built-in shading");
        return false;
    }
    out.assign(bytes.begin(), bytes.end());
    return true;
}

// The driver's log, one console line per log line, each naming the file.
void PrintLog(const std::string& label, const std::string& log) {
    std::istringstream lines(log);
    std::string line;
    bool any = false;
    while (std::getline(lines, line)) {
        // getline removes only the line feed, so a log with CR LF endings would leave a stray
        // carriage return on the console.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        Print(label + ": " + line);
        any = true;
    }
    if (!any) Print(label + ": (the driver gave no log)");
}

std::string ShaderLog(GLuint shader) {
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // The reported length counts the closing zero byte, which is stripped below: a log of 5
    // characters reports 6.
    std::string log(length > 0 ? length : 0, '\0');
    if (length > 0) glGetShaderInfoLog(shader, length, nullptr, &log[0]);
    while (!log.empty() && log.back() == '\0') log.pop_back();
    return log;
}

std::string ProgramLog(GLuint program) {
    GLint length = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    std::string log(length > 0 ? length : 0, '\0');
    if (length > 0) glGetProgramInfoLog(program, length, nullptr, &log[0]);
    while (!log.empty() && log.back() == '\0') log.pop_back();
    return log;
}

GLuint Compile(GLenum type, const std::string& file, const std::string& source, bool report) {
    GLuint shader = glCreateShader(type);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        if (report) {
            Print("LoadShader: " + file + ": does not compile, using the built-in shading");
            PrintLog(file, ShaderLog(shader));
        }
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

void ListUniforms(ProgramVariant& v) {
    v.uniforms.clear();
    GLint count = 0, maxLength = 0;
    glGetProgramiv(v.id, GL_ACTIVE_UNIFORMS, &count);
    glGetProgramiv(v.id, GL_ACTIVE_UNIFORM_MAX_LENGTH, &maxLength);
    std::string name(maxLength > 0 ? maxLength : 1, '\0');
    for (GLint i = 0; i < count; ++i) {
        GLsizei length = 0;
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(v.id, i, (GLsizei)name.size(), &length, &size, &type, &name[0]);
        std::string base(name.data(), length);
        if (base.compare(0, 3, "gl_") == 0) continue;
        // An array reports "a[0]" and its size; its elements each have a location.
        size_t bracket = base.size() >= 3 && base.compare(base.size() - 3, 3, "[0]") == 0
                             ? base.size() - 3 : std::string::npos;
        if (size <= 1 || bracket == std::string::npos) {
            v.uniforms.push_back({base, glGetUniformLocation(v.id, base.c_str()), type});
            continue;
        }
        std::string stem = base.substr(0, bracket);
        for (GLint e = 0; e < size; ++e) {
            std::string element = stem + "[" + std::to_string(e) + "]";
            v.uniforms.push_back({element, glGetUniformLocation(v.id, element.c_str()), type});
        }
    }
}

// The name declared by a line of the form `uniform int NAME;  // switch ...`, or "" for any
// other line. Only switches are compiled in: a value that selects a constant for arithmetic
// would let the compiler fold that arithmetic, and folded maths (pow, division) need not give
// the very bits the running program computes.
std::string IntUniformName(const std::string& line) {
    static const std::regex pattern(
        R"(^\s*uniform\s+int\s+([A-Za-z_][A-Za-z0-9_]*)\s*;\s*//\s*switch\b.*$)");
    std::smatch m;
    return std::regex_match(line, m, pattern) ? m[1].str() : std::string();
}

// Adds to `names` every name that `nameOf` finds on a line of the source, once each.
void CollectNames(const std::string& source, std::string (*nameOf)(const std::string&),
                  std::vector<std::string>& names) {
    std::istringstream lines(source);
    std::string line;
    while (std::getline(lines, line)) {
        std::string name = nameOf(line);
        if (!name.empty() && std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(name);
    }
}

// The name declared by a line of the form `uniform sampler2D NAME;`, or "".
std::string SamplerName(const std::string& line) {
    static const std::regex pattern(R"(^\s*uniform\s+sampler2D\s+([A-Za-z_][A-Za-z0-9_]*)\s*;.*$)");
    std::smatch m;
    return std::regex_match(line, m, pattern) ? m[1].str() : std::string();
}

bool IsNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// The end (one past the closing parenthesis) of a call whose argument list opens at `open`,
// or npos when it does not close on the same line or its arguments could change anything.
size_t EndOfPureCall(const std::string& s, size_t open) {
    int depth = 0;
    for (size_t i = open; i < s.size(); ++i) {
        const char c = s[i];
        if (c == '\n' || c == ';' || c == '{' || c == '}') return std::string::npos;
        if (c == '(') ++depth;
        if (c == ')' && --depth == 0) return i + 1;
        const char next = i + 1 < s.size() ? s[i + 1] : '\0';
        const char prev = i > 0 ? s[i - 1] : '\0';
        // An assignment, or an increment: `==`, `<=`, `>=` and `!=` only compare.
        if (c == '=' && next != '=' && prev != '=' && prev != '<' && prev != '>' && prev != '!')
            return std::string::npos;
        if ((c == '+' || c == '-') && next == c) return std::string::npos;
    }
    return std::string::npos;
}

// The uniform that stands in for the lookups of a one-colour sampler.
std::string ColourUniform(const std::string& sampler) { return "oneColour_" + sampler; }

// The fragment source with every `texture2D(NAME, ...)` of a one-colour sampler replaced by a
// uniform holding the colour, declared at the start of the sampler's own line. A uniform rather
// than the literal colour, so the compiler folds nothing into the arithmetic that follows:
// folded maths need not give the bits the running program computes. A call spread over lines,
// or with arguments that assign, stays a lookup. `replaced` gets the samplers whose lookups went.
std::string ReplaceConstantLookups(std::string source, const std::vector<std::string>& names,
                                   const std::vector<int>& codes, std::vector<std::string>& replaced) {
    static const std::string call = "texture2D";
    replaced.clear();
    // A sampler whose stand-in name the source already uses keeps its lookups.
    std::vector<bool> replaceable(names.size());
    for (size_t i = 0; i < names.size(); ++i)
        replaceable[i] = codes[i] >= 0 && source.find(ColourUniform(names[i])) == std::string::npos;
    for (size_t at = source.find(call); at != std::string::npos; at = source.find(call, at + 1)) {
        if (at > 0 && IsNameChar(source[at - 1])) continue;
        size_t open = at + call.size();
        while (open < source.size() && (source[open] == ' ' || source[open] == '\t')) ++open;
        if (open >= source.size() || source[open] != '(') continue;
        size_t nameStart = open + 1;
        while (nameStart < source.size() && std::isspace(static_cast<unsigned char>(source[nameStart])))
            ++nameStart;
        size_t nameEnd = nameStart;
        while (nameEnd < source.size() && IsNameChar(source[nameEnd])) ++nameEnd;
        const std::string name = source.substr(nameStart, nameEnd - nameStart);
        const size_t index = std::find(names.begin(), names.end(), name) - names.begin();
        if (index == names.size() || !replaceable[index]) continue;
        const size_t end = EndOfPureCall(source, open);
        if (end == std::string::npos) continue;
        source.replace(at, end - at, ColourUniform(name));
        if (std::find(replaced.begin(), replaced.end(), name) == replaced.end())
            replaced.push_back(name);
    }
    if (replaced.empty()) return source;
    std::istringstream lines(source);
    std::string line, out;
    while (std::getline(lines, line)) {
        const std::string name = SamplerName(line);
        if (!name.empty() && std::find(replaced.begin(), replaced.end(), name) != replaced.end())
            out += "uniform vec4 " + ColourUniform(name) + "; ";
        out += line;
        out += '\n';
    }
    return out;
}

// Sets the colour uniforms of a variant's replaced samplers; the values stay with the program.
void SetColourUniforms(ProgramVariant& v, const std::vector<std::string>& names,
                       const std::vector<int>& codes, const std::vector<std::string>& replaced) {
    v.fixedLocations.clear();
    if (!v.id) return;
    State().UseProgram(v.id);
    for (const std::string& name : replaced) {
        const int location = glGetUniformLocation(v.id, ColourUniform(name).c_str());
        if (location < 0) continue;
        const int code = codes[std::find(names.begin(), names.end(), name) - names.begin()];
        glUniform4f(location, code & 1 ? 1.0f : 0.0f, code & 2 ? 1.0f : 0.0f,
                    code & 4 ? 1.0f : 0.0f, code & 8 ? 1.0f : 0.0f);
        v.fixedLocations.push_back(location);
    }
}

// The source with each switch's line turned into `const int NAME = value;` on the same line,
// so the driver's line numbers still match the file.
std::string Specialise(const std::string& source, const std::vector<std::string>& names,
                       const std::vector<int>& values) {
    std::istringstream lines(source);
    std::string line, out;
    while (std::getline(lines, line)) {
        const std::string name = IntUniformName(line);
        const auto it = std::find(names.begin(), names.end(), name);
        if (!name.empty() && it != names.end())
            line = "const int " + name + " = " + std::to_string(values[it - names.begin()]) + ";";
        out += line;
        out += '\n';
    }
    return out;
}

// Compiles and links one pair of sources into `v`; failures are printed only when `report`.
void Build(ProgramVariant& v, const std::string& vertFile, const std::string& vertSource,
           const std::string& fragFile, const std::string& fragSource, bool report) {
    static uint64_t builds = 0;
    v.buildTried = true;
    GLuint vs = Compile(GL_VERTEX_SHADER, vertFile, vertSource, report);
    GLuint fs = Compile(GL_FRAGMENT_SHADER, fragFile, fragSource, report);
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        ENG_CHECK_GL("shader compile");
        return;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        if (report) {
            std::string label = vertFile + " + " + fragFile;
            Print("LoadShader: " + label + ": does not link, using the built-in shading");
            PrintLog(label, ProgramLog(program));
        }
        glDeleteProgram(program);
        ENG_CHECK_GL("shader link");
        return;
    }
    v.id = program;
    v.build = ++builds;
    v.lastApplied = nullptr;
    ListUniforms(v);
    ENG_CHECK_GL("shader build");
}

void Release(ProgramVariant& v) {
    if (v.id && HasGLContext()) {
        State().UseProgram(0);
        glDeleteProgram(v.id);
    }
    v.id = 0;
    v.build = 0;
    v.buildTried = false;
    v.lastApplied = nullptr;
}

// Writes nothing but depth; the colour writes are masked off while it is used.
const char* const kDepthOnlyFragment = "#version 120\nvoid main() { gl_FragColor = vec4(0.0); }\n";

}  // namespace

ProgramRecord* FindOrReadProgram(const std::string& vertFile, const std::string& fragFile) {
    static uint64_t records = 0;
    auto key = std::make_pair(vertFile, fragFile);
    auto it = Cache().find(key);
    if (it != Cache().end()) return it->second.get();
    auto record = std::make_unique<ProgramRecord>();
    record->vertFile = vertFile;
    record->fragFile = fragFile;
    record->serial = ++records;
    bool vertOk = ReadText(vertFile, record->vertSource);
    bool fragOk = ReadText(fragFile, record->fragSource);
    record->sourcesRead = vertOk && fragOk;
    if (record->sourcesRead) {
        for (const std::string* source : {&record->vertSource, &record->fragSource}) {
            CollectNames(*source, IntUniformName, record->intNames);
            CollectNames(*source, SamplerName, record->samplerNames);
        }
        record->fragmentKeepsCoverage = record->fragSource.find("discard") == std::string::npos &&
                                        record->fragSource.find("gl_FragDepth") == std::string::npos;
    }
    ProgramRecord* r = record.get();
    Cache()[key] = std::move(record);
    return r;
}

unsigned BuildProgram(ProgramRecord& r) {
    ProgramVariant& v = r.generic;
    if (v.buildTried || !r.sourcesRead || !HasGLContext()) return v.id;
    Build(v, r.vertFile, r.vertSource, r.fragFile, r.fragSource, true);
    return v.id;
}

ProgramVariant* SpecialisedVariant(ProgramRecord& r, const std::vector<int>& ints,
                                   const std::vector<int>& constantMaps, bool depthOnly) {
    if (!BuildProgram(r) || ints.size() != r.intNames.size() ||
        constantMaps.size() != r.samplerNames.size())
        return nullptr;
    // A depth-only variant has no lookups to fold: one serves every set of colours.
    static const std::vector<int> none;
    const std::vector<int>& maps = depthOnly ? none : constantMaps;
    ProgramVariant* found = nullptr;
    for (auto& v : r.variants)
        if (v->depthOnly == depthOnly && v->ints == ints && v->constantMaps == maps)
            found = v.get();
    if (!found) {
        static uint64_t serials = 0;
        r.variants.push_back(std::make_unique<ProgramVariant>());
        found = r.variants.back().get();
        found->ints = ints;
        found->constantMaps = maps;
        found->depthOnly = depthOnly;
        found->serial = ++serials;
    }
    if (!found->buildTried) {
        // The generic program built, so a variant that fails is quietly replaced by it.
        std::vector<std::string> replaced;
        const std::string frag =
            depthOnly ? std::string(kDepthOnlyFragment)
                      : ReplaceConstantLookups(Specialise(r.fragSource, r.intNames, ints),
                                               r.samplerNames, maps, replaced);
        Build(*found, r.vertFile, Specialise(r.vertSource, r.intNames, ints), r.fragFile, frag,
              false);
        SetColourUniforms(*found, r.samplerNames, maps, replaced);
    }
    return found->id ? found : nullptr;
}

unsigned UniformType(const ProgramVariant& v, int location) {
    for (const auto& u : v.uniforms)
        if (u.location == location) return u.type;
    return 0;
}

void ReleaseShaderPrograms() {
    for (auto& entry : Cache()) {
        ProgramRecord& r = *entry.second;
        Release(r.generic);
        for (auto& v : r.variants) Release(*v);
    }
}

void FreeAllShaderPrograms() {
    // This destroys the records, so no TShader may still be in use with one; FreeAllShaders drops
    // the shaders first.
    ReleaseShaderPrograms();
    Cache().clear();
}

}  // namespace eng
