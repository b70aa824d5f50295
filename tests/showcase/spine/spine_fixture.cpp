/*
 * Builds the surroundings of a spine test: a temporary working folder, B3D bytes in memory and
 * globals at known values. The byte builders nest from the inside out: vertices and triangles
 * become chunks, the chunks become a mesh and a node, and the file header goes round the whole, so
 * each size is taken from finished contents. ScratchDir changes the working directory of the whole
 * process, so its lifetime must enclose each relative path a test uses. The fixture sets the
 * globals before each test and clears the world and its pointers afterwards.
 */
#include "spine_fixture.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace spinetest {

using namespace velmora;

// mkdtemp replaces the six X characters in place, so pattern holds the real folder name only after
// the call. The old working directory is read before the switch, since the destructor has to
// return to it.
ScratchDir::ScratchDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "spine-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
    previous_ = std::filesystem::current_path().string();
    std::filesystem::current_path(path_);
}

// The process leaves the folder before it is deleted. The error_code overload keeps a failed
// removal from throwing out of the destructor.
ScratchDir::~ScratchDir() {
    std::filesystem::current_path(previous_);
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

void ScratchDir::Write(const std::string& name, const std::vector<uint8_t>& bytes) const {
    const std::filesystem::path file = std::filesystem::path(path_) / name;
    // Lets a name carry a subfolder, as "shader/x.vert" does; opening the stream alone would not
    // create it.
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void ScratchDir::Write(const std::string& name, const std::string& text) const {
    Write(name, std::vector<uint8_t>(text.begin(), text.end()));
}

void ScratchDir::WriteShaderPair(const std::string& base) const {
    Write("shader/" + base + ".vert", std::string("void main() { gl_Position = ftransform(); }\n"));
    Write("shader/" + base + ".frag", std::string("void main() { gl_FragColor = vec4(1.0); }\n"));
}

Bytes& Bytes::Int(int32_t v) {
    // Shifting the unsigned value gives the low byte first: 258 becomes 2, 1, 0, 0, and -1 becomes
    // four bytes of 255.
    const uint32_t u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i) data.push_back(static_cast<uint8_t>(u >> (8 * i)));
    return *this;
}

Bytes& Bytes::Float(float v) {
    int32_t bits;
    std::memcpy(&bits, &v, 4);
    return Int(bits);
}

Bytes& Bytes::Str(const std::string& s) {
    Raw(s);
    data.push_back(0);
    return *this;
}

Bytes& Bytes::Raw(const std::string& s) {
    data.insert(data.end(), s.begin(), s.end());
    return *this;
}

Bytes& Bytes::Add(const Bytes& more) {
    data.insert(data.end(), more.data.begin(), more.data.end());
    return *this;
}

Bytes Chunk(const std::string& tag, const Bytes& contents) {
    Bytes b;
    // The size counts the contents only, without the tag and the size field. One texture named "a"
    // gives 2 bytes of name and 7 * 4 of numbers, so its TEXS chunk states 30.
    b.Raw(tag).Int(static_cast<int32_t>(contents.data.size())).Add(contents);
    return b;
}

Bytes TexsEntry(const std::string& name) {
    Bytes b;
    b.Str(name).Int(1).Int(2).Float(0).Float(0).Float(1).Float(1).Float(0);
    return b;
}

Bytes TexsChunk(const std::vector<std::string>& names) {
    Bytes entries;
    for (const std::string& n : names) entries.Add(TexsEntry(n));
    return Chunk("TEXS", entries);
}

Bytes BrusChunk(int count) {
    Bytes b;
    b.Int(0);                                        // textures per brush
    for (int i = 0; i < count; ++i) {
        b.Str("brush" + std::to_string(i)).Float(1).Float(1).Float(1).Float(1).Float(0).Int(1).Int(0);
    }
    return Chunk("BRUS", b);
}

Bytes MeshNode(const std::string& name, const std::vector<std::array<float, 3>>& vertices,
               const std::vector<int>& trianglesPerBrush) {
    Bytes vrts;
    vrts.Int(1).Int(1).Int(2);                       // normals, one set of two coordinates
    for (const auto& v : vertices) {
        // Each vertex takes eight floats: position, an upward normal, then x and z again as
        // texture coordinates.
        vrts.Float(v[0]).Float(v[1]).Float(v[2]).Float(0).Float(1).Float(0).Float(v[0]).Float(v[2]);
    }
    Bytes mesh;
    mesh.Int(-1).Add(Chunk("VRTS", vrts));
    const int n = static_cast<int>(vertices.size());
    for (size_t brush = 0; brush < trianglesPerBrush.size(); ++brush) {
        Bytes tris;
        tris.Int(static_cast<int32_t>(brush));
        // With four vertices the triangles run 0 1 2, then 0 2 3, then 0 1 2 again, so a count may
        // exceed the n - 2 distinct ones. A brush with triangles needs at least three vertices.
        for (int t = 0; t < trianglesPerBrush[brush]; ++t) tris.Int(0).Int(1 + t % (n - 2)).Int(2 + t % (n - 2));
        mesh.Add(Chunk("TRIS", tris));
    }
    Bytes node;
    node.Str(name).Float(0).Float(0).Float(0).Float(1).Float(1).Float(1).Float(1).Float(0).Float(0).Float(0);
    node.Add(Chunk("MESH", mesh));
    return Chunk("NODE", node);
}

Bytes B3DFile(const Bytes& contents) {
    Bytes header;
    header.Int(1).Add(contents);
    return Chunk("BB3D", header);
}

void SpineTest::SetUp() {
    loadingTickCount = 0;
    loadTime = 5.0f;
    loadProgress = 0.0f;
    loadFade = 1.0f;
    loadingMessage.clear();
    mainCanvas = nullptr;
    levelscale = 128.0f;
    fogRange = 384.0f;
    fogColor[0] = 8;
    fogColor[1] = 16;
    fogColor[2] = 32;
    FOV = 120.0f;
    flagAL = flagNM = flagPR = flagME = flagEM = 1;
    for (float& r : lightradius) r = 0.0f;
    b3dChunkEnd.assign(101, 0);
}

void SpineTest::TearDown() {
    sources = SceneSources{};
    ClearWorld();
    // The list holds the addresses of the globals, so the loop clears the globals themselves and
    // not copies.
    for (TShader** s : {&wallShader, &caveShader, &rockShader, &spareShader, &floorShader,
                        &ceilingShader, &columnShader, &sphereShader}) {
        *s = nullptr;
    }
    level = camera = cameraBase = cameraYaw = mapCamera = loaderSprite = nullptr;
}

}  // namespace spinetest
