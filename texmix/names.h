// The file names of one converter run, derived from the chosen map and the output base name.
#pragma once

#include <string>

struct TTextureSetNames {
    std::string src;  // the chosen map
    std::string out;  // the output base name as given

    std::string outFile;  // file-name part of out
    std::string outPath;  // folder part of out, with its trailing separator
    std::string outName;  // outFile without its extension: the set's name
    std::string diffuseOut;
    std::string normalOut;
    std::string pbrOut;
    std::string metalOut;
    std::string emissiveOut;

    std::string srcFile;  // file-name part of src
    std::string srcPath;  // folder of the maps, with its trailing separator
    std::string ext;      // extension without the dot, case kept
    std::string stem;     // srcFile without its extension
    std::string prefix;   // stem before its first "_" ("" when none)

    // The seven maps, looked for in srcPath.
    std::string baseColorFile;
    std::string normalFile;
    std::string ambientOcclusionFile;
    std::string roughnessFile;
    std::string metallicFile;
    std::string emissiveFile;
    std::string heightFile;
};

TTextureSetNames DeriveTextureSetNames(const std::string& src, const std::string& out);
