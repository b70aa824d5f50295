// The converter's run from the derived names to the saved texture set. The seven maps load side
// by side and the five files save side by side; the console lines come in the order of the
// steps (report, loading, conversion, packing, saving) from the collected results.
#include "texmix/convert.h"

#include <algorithm>
#include <future>
#include <iterator>
#include <new>
#include <stdexcept>
#include <vector>

#include "texmix/names.h"
#include "texmix/tga.h"

namespace {

// The seven maps in the order they are reported as loaded.
enum MapIndex : int {
    kBaseColor,
    kNormal,
    kAmbientOcclusion,
    kRoughness,
    kMetallic,
    kHeight,
    kEmissive,
    kMapCount
};

struct TMapSource {
    const char* loadingLabel;
    std::string TTextureSetNames::*file;
    bool greyTga;  // read as an 8-bit greyscale TGA file, whatever the set's extension
    bool toRGB;    // replaced by its conversion to format 4 once read
};

const TMapSource kMapSources[kMapCount] = {
    {"Basecolor.........: ", &TTextureSetNames::baseColorFile, false, false},
    {"Normalmap.........: ", &TTextureSetNames::normalFile, false, false},
    {"Ambient Occlusion.: ", &TTextureSetNames::ambientOcclusionFile, false, true},
    {"Roughness.........: ", &TTextureSetNames::roughnessFile, false, true},
    {"Metallic..........: ", &TTextureSetNames::metallicFile, false, true},
    {"Displacement......: ", &TTextureSetNames::heightFile, true, true},
    {"Emissive..........: ", &TTextureSetNames::emissiveFile, false, false},
};

// The five outputs in the order they are saved and reported.
const char* const kSavingLabels[] = {"Diffuse: ", "Normal: ", "PBR: ", "Metallic: ", "Emissive: "};

// Maps load and files save side by side (in the calling thread when no thread can be started);
// the console lines are printed from the results, in order.
constexpr auto kSideBySide = std::launch::async | std::launch::deferred;

struct TLoadedMap {
    bool read = false;  // the file gave an image (its loading line says "OK")
    int width = 0;      // as read
    int height = 0;
    std::unique_ptr<TPixmap> image;  // null when not read or its conversion failed
};

// Running out of memory or into a stream error on one map or file fails that map or file like
// any other damage: the run reports it and goes on with the rest.
template <typename Work>
auto OrNothing(Work&& work) -> decltype(work()) {
    try {
        return work();
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {
    } catch (const TStreamReadException&) {
    } catch (const TStreamWriteException&) {
    }
    return {};
}

// A conversion from format 4 to format 4 would be a plain copy, so such a map is kept as it is.
std::unique_ptr<TPixmap> ToRGB(std::unique_ptr<TPixmap> image) {
    return image->format == PF_RGB888 ? std::move(image) : image->Convert(PF_RGB888);
}

TLoadedMap LoadMap(const std::string& path, bool greyTga, bool toRGB) {
    TLoadedMap map;
    map.image = OrNothing([&] { return greyTga ? LoadTGAGrey(path) : LoadPixmap(path); });
    if (!map.image) return map;
    map.read = true;
    map.width = map.image->width;
    map.height = map.image->height;
    if (toRGB) map.image = OrNothing([&] { return ToRGB(std::move(map.image)); });
    return map;
}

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

// The index of the map that is the chosen file, or -1. The height map's reader is not the one
// that measures the chosen file, so it never stands in for it.
int ChosenMap(const std::string& chosen, const std::string (&inputs)[kMapCount]) {
    for (int i = 0; i < kMapCount; ++i)
        if (!kMapSources[i].greyTga && SameFile(inputs[i], chosen)) return i;
    return -1;
}

// Saves one output unless it is one of the run's inputs (the same file, by whatever name or
// link), which it must not replace. inputs are the files as they were read, case resolved.
int SaveOutput(const TPixmap* image, const std::string& path,
               const std::vector<std::string>& inputs) {
    for (const std::string& input : inputs)
        if (SameFile(path, input)) return 0;
    return OrNothing([&] { return SaveTGA(image, path, 24); });
}

}  // namespace

std::unique_ptr<TPixmap> MixPBR(const TPixmap* ambientOcclusion, const TPixmap* roughness,
                                const TPixmap* heightMap, int width, int height) {
    if (!ambientOcclusion || !roughness || !heightMap) return nullptr;
    auto pbr = TPixmap::Create(width, height, PF_RGB888, 4);
    if (!pbr) return nullptr;
    const TPixmap* sources[3] = {ambientOcclusion, roughness, heightMap};  // red, green, blue
    for (int channel = 0; channel < 3; ++channel) {
        const TPixmap& source = *sources[channel];
        // Every format stores red first (grey counts as red); an unknown one reads as 0, and
        // the image is already 0 wherever a source has no pixel.
        const int step = BytesPerPixel(source.format);
        if (step == 0) continue;
        const int rows = std::min(height, source.height);
        const int columns = std::min(width, source.width);
        for (int y = 0; y < rows; ++y) {
            const uint8_t* in = source.pixels() + static_cast<size_t>(y) * source.pitch;
            uint8_t* out = pbr->pixels() + static_cast<size_t>(y) * pbr->pitch + channel;
            for (int x = 0; x < columns; ++x) out[3 * x] = in[step * x];
        }
    }
    return pbr;
}

void ConvertTextureSet(const std::string& src, const std::string& out) {
    const TTextureSetNames names = DeriveTextureSetNames(src, out);
    // The files as the readers will open them: the exact name, else its one case variant.
    std::string paths[kMapCount];
    for (int i = 0; i < kMapCount; ++i)
        paths[i] = ResolveCase(names.srcPath + names.*kMapSources[i].file);
    const std::string chosenPath = ResolveCase(src);
    // The chosen map gives the size of the properties image. When it is one of the seven, that
    // map's image is measured instead of reading the file a second time.
    const int chosenMap = ChosenMap(chosenPath, paths);

    std::future<TLoadedMap> loading[kMapCount];
    for (int i = 0; i < kMapCount; ++i)
        loading[i] = std::async(kSideBySide, LoadMap, paths[i], kMapSources[i].greyTga,
                                kMapSources[i].toRGB);
    std::future<TLoadedMap> loadingChosen;
    if (chosenMap < 0) loadingChosen = std::async(kSideBySide, LoadMap, chosenPath, false, false);
    TLoadedMap maps[kMapCount];
    for (int i = 0; i < kMapCount; ++i) maps[i] = loading[i].get();
    const TLoadedMap chosen = chosenMap < 0 ? loadingChosen.get() : TLoadedMap{};
    const TLoadedMap& measured = chosenMap < 0 ? chosen : maps[chosenMap];
    const int width = measured.width;
    const int height = measured.height;

    // Nothing that was read may be replaced by an output.
    std::vector<std::string> inputs(std::begin(paths), std::end(paths));
    inputs.push_back(chosenPath);

    // The properties image is packed beside the saving of the other four; without a readable
    // chosen map there is no size to pack to, so no properties file.
    const auto savePbr = [&] {
        const std::unique_ptr<TPixmap> pbr =
            measured.read ? OrNothing([&] {
                return MixPBR(maps[kAmbientOcclusion].image.get(), maps[kRoughness].image.get(),
                              maps[kHeight].image.get(), width, height);
            })
                          : nullptr;
        return SaveOutput(pbr.get(), names.pbrOut, inputs);
    };
    const auto save = [&](int map, const std::string& path) {
        return std::async(kSideBySide, SaveOutput, maps[map].image.get(), std::cref(path),
                          std::cref(inputs));
    };
    std::future<int> saving[] = {save(kBaseColor, names.diffuseOut),
                                 save(kNormal, names.normalOut), std::async(kSideBySide, savePbr),
                                 save(kMetallic, names.metalOut),
                                 save(kEmissive, names.emissiveOut)};

    PrintReport(names, width, height);
    for (int i = 0; i < kMapCount; ++i)
        Print(kMapSources[i].loadingLabel + std::string(maps[i].read ? "OK" : "ERROR"));
    Print("");
    Print("Converting Textures");
    Print("Mixing PBR Texture");
    Print("");
    Print("Saving Textures");
    for (size_t i = 0; i < std::size(kSavingLabels); ++i)
        Print(kSavingLabels[i] + std::string(saving[i].get() != 0 ? "OK" : "ERROR"));
}
