// Reads the fields of a TGA file's 18-byte header that the tests compare.
#pragma once

#include <fstream>
#include <string>

namespace assetgen {

struct TgaHeader {
    bool ok = false;
    int type = 0, width = 0, height = 0, depth = 0;
    long long fileSize = 0;
};

inline TgaHeader ReadTgaHeader(const std::string& path) {
    TgaHeader h;
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return h;
    h.fileSize = in.tellg();
    in.seekg(0);
    unsigned char b[18];
    if (!in.read(reinterpret_cast<char*>(b), 18)) return h;
    h.ok = true;
    h.type = b[2];
    h.width = b[12] | b[13] << 8;
    h.height = b[14] | b[15] << 8;
    h.depth = b[16];
    return h;
}

}  // namespace assetgen
