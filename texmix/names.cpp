// Derivation of every file name of a converter run from the two dialog answers.
#include "texmix/names.h"

#include "platform/platform.h"

namespace {

// Everything up to and including the last '/' or '\' ("" when there is none). Only the final
// file-name part is cut off, so a folder whose name contains the file name stays whole.
std::string FolderOf(const std::string& path) {
    return path.substr(0, path.size() - StripDir(path).size());
}

}  // namespace

TTextureSetNames DeriveTextureSetNames(const std::string& src, const std::string& out) {
    TTextureSetNames n;
    n.src = src;
    n.out = out;

    n.outFile = StripDir(out);
    n.outPath = FolderOf(out);
    n.outName = StripExt(n.outFile);
    const std::string base = n.outPath + n.outName;
    n.diffuseOut = base + ".tga";
    n.normalOut = base + "_NRM.tga";
    n.pbrOut = base + "_PBR.tga";
    n.metalOut = base + "_MET.tga";
    n.emissiveOut = base + "_EMI.tga";

    n.srcFile = StripDir(src);
    n.srcPath = FolderOf(src);
    n.stem = StripExt(n.srcFile);
    n.ext = n.srcFile.size() > n.stem.size() ? n.srcFile.substr(n.stem.size() + 1) : "";
    const size_t underscore = n.stem.find('_');
    n.prefix = underscore == std::string::npos ? "" : n.stem.substr(0, underscore);

    const std::string dotExt = "." + n.ext;
    n.baseColorFile = n.prefix + "_BaseColor" + dotExt;
    n.normalFile = n.prefix + "_Normal" + dotExt;
    n.ambientOcclusionFile = n.prefix + "_AmbientOcclusion" + dotExt;
    n.roughnessFile = n.prefix + "_Roughness" + dotExt;
    n.metallicFile = n.prefix + "_Metallic" + dotExt;
    n.emissiveFile = n.prefix + "_Emissive" + dotExt;
    n.heightFile = n.prefix + "_Height" + dotExt;
    return n;
}
