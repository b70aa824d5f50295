// Builds small B3D files in memory for tests: chunks are nested byte strings.
#pragma once

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

namespace b3dtest {

using Bytes = std::vector<uint8_t>;

// The value is shifted as unsigned, lowest byte first, so the layout is little-endian on any host:
// 258 becomes 02 01 00 00 and -1 becomes four FF bytes.
inline Bytes I32(int32_t v) {
    Bytes b(4);
    for (int i = 0; i < 4; ++i) b[i] = static_cast<uint8_t>(uint32_t(v) >> (8 * i));
    return b;
}

// The bit pattern is copied rather than converted, so 1.0f is stored as 0x3F800000 and not as the
// integer 1.
inline Bytes F32(float f) {
    int32_t bits;
    std::memcpy(&bits, &f, 4);
    return I32(bits);
}

inline Bytes Str(const std::string& s) {
    Bytes b(s.begin(), s.end());
    b.push_back(0);
    return b;
}

inline Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

inline Bytes Floats(std::initializer_list<float> fs) {
    Bytes out;
    for (float f : fs) {
        Bytes b = F32(f);
        out.insert(out.end(), b.begin(), b.end());
    }
    return out;
}

inline Bytes Ints(std::initializer_list<int32_t> is) {
    Bytes out;
    for (int32_t i : is) {
        Bytes b = I32(i);
        out.insert(out.end(), b.begin(), b.end());
    }
    return out;
}

// The size counts the body alone, not the tag and size in front of it: a 12-byte body gives a
// 20-byte chunk that says 12. Exactly four characters of the tag are copied, so a shorter tag
// would be read past its end.
inline Bytes Chunk(const char* tag, const Bytes& body) {
    Bytes out(tag, tag + 4);
    Bytes size = I32(static_cast<int32_t>(body.size()));
    out.insert(out.end(), size.begin(), size.end());
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

// The leading int 1 is part of the body, so the BB3D size covers it: a file with no chunks is 12
// bytes long and its size field says 4.
inline Bytes File(std::initializer_list<Bytes> chunks) {
    Bytes body = I32(1);
    for (const Bytes& c : chunks) body.insert(body.end(), c.begin(), c.end());
    return Chunk("BB3D", body);
}

// NODE header: name, position, scale, rotation (w, x, y, z); children follow in `rest`.
inline Bytes Node(const std::string& name, std::initializer_list<float> posScaleRot, const Bytes& rest = {}) {
    // The float count is not checked; a caller must give ten, or the bytes of rest are taken for
    // the missing ones.
    return Chunk("NODE", Cat({Str(name), Floats(posScaleRot), rest}));
}

inline Bytes IdentityNode(const std::string& name, const Bytes& rest = {}) {
    return Node(name, {0, 0, 0, 1, 1, 1, 1, 0, 0, 0}, rest);
}

// VRTS with positions only (flags 0, no texture coordinates).
inline Bytes PlainVertices(std::initializer_list<float> xyz) {
    return Chunk("VRTS", Cat({Ints({0, 0, 0}), Floats(xyz)}));
}

inline Bytes Tris(int32_t brush, std::initializer_list<int32_t> indices) {
    return Chunk("TRIS", Cat({I32(brush), Ints(indices)}));
}

}  // namespace b3dtest
