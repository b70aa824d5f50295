// GL programs, one per distinct pair of shader files however many TShaders use it. The
// sources are read once; the program is built when a context exists and rebuilt after a new
// context. Compile and link failures are printed as console lines with the file and the log.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct TShader;

namespace eng {

struct ProgramRecord {
    std::string vertFile, fragFile;
    std::string vertSource, fragSource;
    bool sourcesRead = false;           // both files were read
    bool buildTried = false;            // in the current context
    unsigned id = 0;                    // GL program; 0 while unbuilt or when it failed
    unsigned generation = 0;            // bumped at every successful build
    struct Uniform { std::string name; int location; unsigned type; };
    std::vector<Uniform> uniforms;      // active uniforms, array elements listed one by one
    const TShader* lastApplied = nullptr;  // whose values the program holds now
    uint64_t lastPass = 0;                 // in which render pass
};

// The record for a pair of files; reads them at the first request.
ProgramRecord* FindOrReadProgram(const std::string& vertFile, const std::string& fragFile);
unsigned BuildProgram(ProgramRecord& record);     // the GL id; builds once per context
// The GL type of the active uniform at `location` (0 when there is none).
unsigned UniformType(const ProgramRecord& record, int location);
void ReleaseShaderPrograms();                     // the context is going
void FreeAllShaderPrograms();

}  // namespace eng
