// The converter's run from the derived names to the saved texture set, in the order the console
// lines report it: report, loading, conversion, packing, saving.
#include "texmix/convert.h"

#include "texmix/names.h"
#include "texmix/tga.h"

namespace {

struct TMaps {
    std::unique_ptr<TPixmap> baseColor;
    std::unique_ptr<TPixmap> normal;
    std::unique_ptr<TPixmap> ambientOcclusion;
    std::unique_ptr<TPixmap> roughness;
    std::unique_ptr<TPixmap> metallic;
    std::unique_ptr<TPixmap> height;
    std::unique_ptr<TPixmap> emissive;
};

void PrintReport(const TTextureSetNames& n, int width, int height) {
    Print("Processing " + n.src);
    Print(std::string(60, '-'));
    Print("Dimensions.......: " + std::to_string(width) + "x" + std::to_string(height));
    Print("Filename.........: " + n.prefix);
    Print("Extension........: " + n.ext);
    Print("");
    Print("Input:");
    Print("Basecolor........: " + n.baseColorFile);
    Print("Normal...........: " + n.normalFile);
    Print("Ambient Occlusion: " + n.ambientOcclusionFile);
    Print("Roughness........: " + n.roughnessFile);
    Print("Metallic.........: " + n.metallicFile);
    Print("Emissive.........: " + n.emissiveFile);
    Print("Displacement.....: " + n.heightFile);
    Print("");
    Print("Output:");
    Print("Prefix...........: " + n.outName);
    Print("Path.............: " + n.outPath);
    Print("Diffuse..........: " + n.diffuseOut);
    Print("Normal...........: " + n.normalOut);
    Print("PBR..............: " + n.pbrOut);
    Print("Metallic.........: " + n.metalOut);
    Print("Emissive.........: " + n.emissiveOut);
    Print("");
    Print("Loading Textures");
}

std::unique_ptr<TPixmap> Reported(const std::string& label, std::unique_ptr<TPixmap> image) {
    Print(label + (image ? "OK" : "ERROR"));
    return image;
}

TMaps LoadMaps(const TTextureSetNames& n) {
    TMaps maps;
    maps.baseColor = Reported("Basecolor.........: ", LoadPixmap(n.srcPath + n.baseColorFile));
    maps.normal = Reported("Normalmap.........: ", LoadPixmap(n.srcPath + n.normalFile));
    maps.ambientOcclusion =
        Reported("Ambient Occlusion.: ", LoadPixmap(n.srcPath + n.ambientOcclusionFile));
    maps.roughness = Reported("Roughness.........: ", LoadPixmap(n.srcPath + n.roughnessFile));
    maps.metallic = Reported("Metallic..........: ", LoadPixmap(n.srcPath + n.metallicFile));
    // Height maps are always 8-bit greyscale TGA, whatever the set's extension.
    maps.height = Reported("Displacement......: ", LoadTGAGrey(n.srcPath + n.heightFile));
    maps.emissive = Reported("Emissive..........: ", LoadPixmap(n.srcPath + n.emissiveFile));
    Print("");
    return maps;
}

void ConvertToRGB(std::unique_ptr<TPixmap>& image) {
    if (image) image = image->Convert(PF_RGB888);
}

// Red channel at (x, y), or 0 where the map has no pixel.
uint32_t RedAt(const TPixmap& map, int x, int y) {
    if (x >= map.width || y >= map.height) return 0;
    return (map.ReadPixel(x, y) >> 16) & 0xFF;
}

void Save(const std::string& label, const TPixmap* image, const std::string& path) {
    Print(label + (SaveTGA(image, path, 24) != 0 ? "OK" : "ERROR"));
}

}  // namespace

std::unique_ptr<TPixmap> MixPBR(const TPixmap* ambientOcclusion, const TPixmap* roughness,
                                const TPixmap* heightMap, int width, int height) {
    if (!ambientOcclusion || !roughness || !heightMap) return nullptr;
    auto pbr = TPixmap::Create(width, height, PF_RGB888, 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            pbr->WritePixel(x, y,
                            RedAt(*ambientOcclusion, x, y) << 16 | RedAt(*roughness, x, y) << 8 |
                                RedAt(*heightMap, x, y));
        }
    }
    return pbr;
}

void ConvertTextureSet(const std::string& src, const std::string& out) {
    const TTextureSetNames names = DeriveTextureSetNames(src, out);
    // The chosen map gives the size of the properties image; it is loaded again below as one of
    // the seven when it is one of them.
    const std::unique_ptr<TPixmap> chosen = LoadPixmap(src);
    const int width = chosen ? chosen->width : 0;
    const int height = chosen ? chosen->height : 0;
    PrintReport(names, width, height);

    TMaps maps = LoadMaps(names);

    Print("Converting Textures");
    ConvertToRGB(maps.ambientOcclusion);
    ConvertToRGB(maps.roughness);
    ConvertToRGB(maps.metallic);
    ConvertToRGB(maps.height);

    Print("Mixing PBR Texture");
    // Without a readable chosen map there is no size to pack to, so no properties file.
    const std::unique_ptr<TPixmap> pbr =
        chosen ? MixPBR(maps.ambientOcclusion.get(), maps.roughness.get(), maps.height.get(), width,
                        height)
               : nullptr;

    Print("");
    Print("Saving Textures");
    Save("Diffuse: ", maps.baseColor.get(), names.diffuseOut);
    Save("Normal: ", maps.normal.get(), names.normalOut);
    Save("PBR: ", pbr.get(), names.pbrOut);
    Save("Metallic: ", maps.metallic.get(), names.metalOut);
    Save("Emissive: ", maps.emissive.get(), names.emissiveOut);
}
