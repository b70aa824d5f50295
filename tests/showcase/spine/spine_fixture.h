// Shared helpers of the spine tests: a scratch folder made current for the test, the console
// lines a call prints, and B3D files assembled chunk by chunk (whole or cut short).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "showcase/showcase.h"
#include "tests/common/text_lines.h"

namespace spinetest {

// A fresh folder under the system's temporary folder, current while the object lives.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    const std::string& path() const { return path_; }
    void Write(const std::string& name, const std::vector<uint8_t>& bytes) const;
    void Write(const std::string& name, const std::string& text) const;
    // shader/<base>.vert and .frag, so that loading the pair reads two files (nothing compiles
    // without a GL context).
    void WriteShaderPair(const std::string& base) const;
private:
    std::string path_;
    std::string previous_;
};

// Runs f and returns the lines it printed on standard output, without their CR LF.
template <typename F>
std::vector<std::string> PrintedLines(F&& f);

// Little-endian bytes as a B3D file holds them.
struct Bytes {
    std::vector<uint8_t> data;
    Bytes& Int(int32_t v);
    Bytes& Float(float v);
    Bytes& Str(const std::string& s);                // with its 0 byte
    Bytes& Raw(const std::string& s);                // without one
    Bytes& Add(const Bytes& more);
};
Bytes Chunk(const std::string& tag, const Bytes& contents);
Bytes TexsEntry(const std::string& name);           // flags 1, blend 2, no offset, unit scale
Bytes TexsChunk(const std::vector<std::string>& names);
// A BRUS chunk of `count` plain brushes without textures.
Bytes BrusChunk(int count);
// A NODE at the origin holding a MESH: one TRIS chunk per entry of `trianglesPerBrush`, each a
// fan of triangles over the shared vertices, brush ids 0, 1, ...
Bytes MeshNode(const std::string& name, const std::vector<std::array<float, 3>>& vertices,
               const std::vector<int>& trianglesPerBrush);
Bytes B3DFile(const Bytes& contents);                // "BB3D", version 1, then the contents

template <typename F>
std::vector<std::string> PrintedLines(F&& f) {
    ::testing::internal::CaptureStdout();
    f();
    return SplitLines(::testing::internal::GetCapturedStdout());
}

// Every global a spine test touches back at its start value, and an empty world.
class SpineTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};

}  // namespace spinetest
