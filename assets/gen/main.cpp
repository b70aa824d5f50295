// assetgen <bin folder> <scratch folder>: writes the showcase's models, texture sets and sprite
// textures into the bin folder; the painted maps from which the texture sets are converted
// go to the scratch folder.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include "assets/gen/generate.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: assetgen <bin folder> <scratch folder>\n");
        return 2;
    }
    try {
        assetgen::GenerateAll(argv[1], argv[2]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "assetgen: %s\n", e.what());
        return 1;
    }
    return 0;
}
