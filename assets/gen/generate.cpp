// Runs the generator's steps and places their output under the bin folder.
#include "assets/gen/generate.h"

#include <filesystem>
#include <stdexcept>

#include "assets/gen/materials.h"
#include "assets/gen/models.h"
#include "texmix/convert.h"

namespace assetgen {
namespace {

void Save(const B3DModel& model, const std::string& path) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    if (!WriteB3D(model, path)) throw std::runtime_error("cannot write " + path);
}

// Writes the painted maps into the scratch folder and has the converter turn them into the
// five files of the texture set outBase, exactly as a user's run of texmix would.
void MakeTextureSet(const MapSet& maps, const std::string& scratch, const std::string& prefix,
                    const std::string& outBase) {
    const std::string source = WriteMapSet(maps, scratch + "/" + prefix, prefix);
    std::filesystem::create_directories(std::filesystem::path(outBase).parent_path());
    ConvertTextureSet(source, outBase);
    for (const char* suffix : {".tga", "_NRM.tga", "_PBR.tga", "_MET.tga", "_EMI.tga"})
        if (!std::filesystem::exists(outBase + suffix))
            throw std::runtime_error("the conversion did not write " + outBase + suffix);
}

// A prop's texture set, and the brush texture its model names (its base colour as PNG).
void MakePropTextures(const MapSet& maps, const std::string& scratch, const std::string& bin,
                      const std::string& name) {
    const std::string base = bin + "/models/" + name + "/" + name;
    MakeTextureSet(maps, scratch, name, base);
    SaveImagePNG(RgbImage(maps.base, maps.size, maps.size), base + ".png");
}

}  // namespace

void GenerateModels(const std::string& bin) {
    Save(BuildCeilingModel(), bin + "/models/ceiling.b3d");
    Save(BuildColumnModel(), bin + "/models/column.b3d");
    Save(BuildCaveModel(), bin + "/models/cave.b3d");
    Save(BuildRockModel(), bin + "/models/rock.b3d");
    Save(BuildTorchModel(), bin + "/models/torch1/torch1.b3d");
    Save(BuildBrazierModel(), bin + "/models/brazier/brazier.b3d");
    Save(BuildCandleModel(), bin + "/models/candle1/candle1.b3d");
    Save(BuildGemModel(), bin + "/models/gem/gem.b3d");
}

void GenerateLevelTextures(const std::string& bin, const std::string& scratch) {
    const std::string out = bin + "/textures/";
    MakeTextureSet(PaintFloorTiles(), scratch, "test1", out + "test1");
    MakeTextureSet(PaintBrickWall(), scratch, "test2", out + "test2");
    MakeTextureSet(PaintMossyRock(), scratch, "moss", out + "moss");
    MakeTextureSet(PaintMetalPlates(), scratch, "metal", out + "metal");
    MakeTextureSet(PaintBasalt(), scratch, "basalt", out + "basalt");
}

void GeneratePropTextures(const std::string& bin, const std::string& scratch) {
    MakePropTextures(PaintTorch(), scratch, bin, "torch1");
    MakePropTextures(PaintBrazier(), scratch, bin, "brazier");
    MakePropTextures(PaintCandle(), scratch, bin, "candle1");
    MakePropTextures(PaintGem(), scratch, bin, "gem");
}

void GenerateAll(const std::string& bin, const std::string& scratch) {
    GenerateModels(bin);
    GenerateLevelTextures(bin, scratch);
    GeneratePropTextures(bin, scratch);
    GenerateFxTextures(bin);
}

}  // namespace assetgen
