// GL programs, one record per distinct pair of shader files however many TShaders use it. The
// sources are read once; programs are built when a context exists and rebuilt after a new
// context. Compile and link failures are printed as console lines with the file and the log.
//
// Besides the program the files describe (the generic one), a record builds specialised
// variants on demand: every switch (a line `uniform int NAME;  // switch ...`) fixed at a
// value, so that the features a shader leaves off are compiled out instead of being paid for
// by every pixel (the software rasteriser runs both sides of a branch), the fragment stage's
// lookups of a sampler (a line `uniform sampler2D NAME;`) whose texture is one colour of 0s
// and 1s replaced by a uniform holding that colour, and a depth-only variant of each for the
// depth pre-pass.
// The generic program stays the fallback whenever a variant fails.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct TShader;

namespace eng {

struct ProgramVariant {
    unsigned id = 0;                    // GL program; 0 while unbuilt or when it failed
    bool buildTried = false;            // in the current context
    uint64_t build = 0;                 // unique number of the build that made `id` (0: none)
    uint64_t serial = 0;                // creation order, for a draw order that never changes
    struct Uniform { std::string name; int location; unsigned type; };
    std::vector<Uniform> uniforms;      // active uniforms, array elements listed one by one
    const TShader* lastApplied = nullptr;  // whose values the program holds now
    uint64_t lastPass = 0;                 // in which render pass
    // Specialised variants only: the values of the record's intNames, the colours of the
    // record's samplerNames (as TTexture::constantColour; -1 keeps the lookups), and whether
    // the fragment stage is replaced by one that writes nothing but depth.
    std::vector<int> ints;
    std::vector<int> constantMaps;
    std::vector<int> fixedLocations;    // uniforms holding those colours: set once, never fed
    bool depthOnly = false;
};

struct ProgramRecord {
    std::string vertFile, fragFile;
    std::string vertSource, fragSource;
    bool sourcesRead = false;           // both files were read
    // The fragment stage neither discards nor writes depth, so a depth-only stage that writes
    // every fragment gives the same depth buffer.
    bool fragmentKeepsCoverage = false;
    uint64_t serial = 0;                // creation order
    std::vector<std::string> intNames;  // names of the switches, both stages
    std::vector<std::string> samplerNames;  // the 2D samplers, both stages
    ProgramVariant generic;             // the program as the files say
    std::vector<std::unique_ptr<ProgramVariant>> variants;  // specialised, in creation order
};

// The record for a pair of files; reads them at the first request.
ProgramRecord* FindOrReadProgram(const std::string& vertFile, const std::string& fragFile);
unsigned BuildProgram(ProgramRecord& record);     // the generic program's GL id; built once
// The variant with the integer uniforms fixed at `ints` (one value per intNames entry) and
// the samplers at `constantMaps` (one per samplerNames entry; ignored for depth only), built
// at the first request; null when it cannot be built (the generic program then serves).
ProgramVariant* SpecialisedVariant(ProgramRecord& record, const std::vector<int>& ints,
                                   const std::vector<int>& constantMaps, bool depthOnly);
// The GL type of the active uniform at `location` (0 when there is none).
unsigned UniformType(const ProgramVariant& variant, int location);
void ReleaseShaderPrograms();                     // the context is going
void FreeAllShaderPrograms();

}  // namespace eng
