// The program cache: one record per (vertex file, fragment file); sources read once, programs
// compiled and linked per context, the active uniforms listed at link.
#include "engine/src/shader_program.h"

#include <map>
#include <memory>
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

GLuint Compile(GLenum type, const std::string& file, const std::string& source) {
    GLuint shader = glCreateShader(type);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        Print("LoadShader: " + file + ": does not compile, using the built-in shading");
        PrintLog(file, ShaderLog(shader));
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

void ListUniforms(ProgramRecord& r) {
    r.uniforms.clear();
    GLint count = 0, maxLength = 0;
    glGetProgramiv(r.id, GL_ACTIVE_UNIFORMS, &count);
    glGetProgramiv(r.id, GL_ACTIVE_UNIFORM_MAX_LENGTH, &maxLength);
    // Sized for the longest name with its terminator; at least one byte, so that &name[0] can be
    // written to even when the program has no uniforms.
    std::string name(maxLength > 0 ? maxLength : 1, '\0');
    for (GLint i = 0; i < count; ++i) {
        GLsizei length = 0;
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(r.id, i, (GLsizei)name.size(), &length, &size, &type, &name[0]);
        std::string base(name.data(), length);
        // Built-in uniforms have no location that could be set.
        if (base.compare(0, 3, "gl_") == 0) continue;
        // An array reports "a[0]" and its size; its elements each have a location.
        size_t bracket = base.size() >= 3 && base.compare(base.size() - 3, 3, "[0]") == 0
                             ? base.size() - 3 : std::string::npos;
        // With size 3, lights[0] gives the stem lights and the entries lights[0], lights[1] and
        // lights[2]. A name like lights[0].color does not end in [0] and is listed as it is.
        if (size <= 1 || bracket == std::string::npos) {
            r.uniforms.push_back({base, glGetUniformLocation(r.id, base.c_str()), type});
            continue;
        }
        std::string stem = base.substr(0, bracket);
        for (GLint e = 0; e < size; ++e) {
            std::string element = stem + "[" + std::to_string(e) + "]";
            r.uniforms.push_back({element, glGetUniformLocation(r.id, element.c_str()), type});
        }
    }
}

}  // namespace

ProgramRecord* FindOrReadProgram(const std::string& vertFile, const std::string& fragFile) {
    // The key is the paths as spelled, vertex file first, so two spellings of one file give two
    // records.
    auto key = std::make_pair(vertFile, fragFile);
    auto it = Cache().find(key);
    if (it != Cache().end()) return it->second.get();
    auto record = std::make_unique<ProgramRecord>();
    record->vertFile = vertFile;
    record->fragFile = fragFile;
    // Both reads run before the results are combined, so two missing files are both reported.
    bool vertOk = ReadText(vertFile, record->vertSource);
    bool fragOk = ReadText(fragFile, record->fragSource);
    record->sourcesRead = vertOk && fragOk;
    ProgramRecord* r = record.get();
    // A pair that could not be read is cached too: later requests get the same record and print
    // nothing more until FreeAllShaderPrograms.
    Cache()[key] = std::move(record);
    return r;
}

unsigned BuildProgram(ProgramRecord& r) {
    if (r.buildTried || !r.sourcesRead || !HasGLContext()) return r.id;
    // Set before compiling, so a broken shader is not compiled and logged again at every draw;
    // later calls return id, which is still 0. ReleaseShaderPrograms clears it.
    r.buildTried = true;
    GLuint vs = Compile(GL_VERTEX_SHADER, r.vertFile, r.vertSource);
    GLuint fs = Compile(GL_FRAGMENT_SHADER, r.fragFile, r.fragSource);
    // Both stages are compiled before this test, so errors in both files show up in one run.
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        ENG_CHECK_GL("shader compile");
        return 0;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // Deleting an attached shader only marks it; GL frees it together with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        std::string label = r.vertFile + " + " + r.fragFile;
        Print("LoadShader: " + label + ": does not link, using the built-in shading");
        PrintLog(label, ProgramLog(program));
        glDeleteProgram(program);
        ENG_CHECK_GL("shader link");
        return 0;
    }
    r.id = program;
    ++r.generation;
    // A fresh program starts with default uniform values, so no shader counts as applied and the
    // next ApplyShader sends everything.
    r.lastApplied = nullptr;
    ListUniforms(r);
    ENG_CHECK_GL("shader build");
    return r.id;
}

unsigned UniformType(const ProgramRecord& r, int location) {
    for (const auto& u : r.uniforms)
        if (u.location == location) return u.type;
    return 0;
}

void ReleaseShaderPrograms() {
    for (auto& entry : Cache()) {
        ProgramRecord& r = *entry.second;
        if (r.id && HasGLContext()) {
            // GL keeps a deleted program alive while it is current, so it is unbound first.
            State().UseProgram(0);
            glDeleteProgram(r.id);
        }
        // The generation is not reset here. If it started over, a uniform resolved for build 1
        // would match the new build 1 and keep a location from the old program.
        r.id = 0;
        r.buildTried = false;
        r.lastApplied = nullptr;
    }
}

void FreeAllShaderPrograms() {
    // This destroys the records, so no TShader may still be in use with one; FreeAllShaders drops
    // the shaders first.
    ReleaseShaderPrograms();
    Cache().clear();
}

}  // namespace eng
