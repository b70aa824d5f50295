// The names of a run, derived from the chosen map and the output base name.
#include <gtest/gtest.h>

#include "texmix/names.h"

namespace {

// The field what becomes part of the test's name, so it must be unique and made of letters, digits
// or underscores.
struct NamesCase {
    const char* what;
    const char* src;
    const char* srcPath;
    const char* ext;
    const char* stem;
    const char* prefix;
    const char* baseColorFile;  // the other six follow the same pattern
    const char* heightFile;
};

class InputNames : public testing::TestWithParam<NamesCase> {};

TEST_P(InputNames, FollowThePrefixAndExtension) {
    const NamesCase& c = GetParam();
    // The output base is the same for each case, as only names derived from the chosen map are
    // compared here.
    const TTextureSetNames n = DeriveTextureSetNames(c.src, "textures/rock");
    EXPECT_EQ(n.srcPath, c.srcPath);
    EXPECT_EQ(n.ext, c.ext);
    EXPECT_EQ(n.stem, c.stem);
    EXPECT_EQ(n.prefix, c.prefix);
    // The map names come without their folder; srcPath holds that separately, with its closing
    // separator.
    EXPECT_EQ(n.baseColorFile, c.baseColorFile);
    EXPECT_EQ(n.heightFile, c.heightFile);
}

// The stem loses only what follows the last dot, and the prefix is the stem up to its first
// underscore. So "Old.Rock_Normal.tga" gives the stem "Old.Rock_Normal" and the prefix "Old.Rock",
// while "Rock_Wall_BaseColor" gives just "Rock" and leads to Rock_BaseColor.tga. Without an
// underscore the prefix is empty and the map names begin with the underscore itself.
INSTANTIATE_TEST_SUITE_P(
    Maps, InputNames,
    testing::Values(
        NamesCase{"BaseColor", "maps/Rock_BaseColor.tga", "maps/", "tga", "Rock_BaseColor", "Rock",
                  "Rock_BaseColor.tga", "Rock_Height.tga"},
        NamesCase{"PrefixEndsAtFirstUnderscore", "maps/Rock_Wall_BaseColor.tga", "maps/", "tga",
                  "Rock_Wall_BaseColor", "Rock", "Rock_BaseColor.tga", "Rock_Height.tga"},
        NamesCase{"NoUnderscore", "maps/rock.png", "maps/", "png", "rock", "", "_BaseColor.png",
                  "_Height.png"},
        NamesCase{"ExtensionKeepsCase", "maps/Rock_Normal.TGA", "maps/", "TGA", "Rock_Normal",
                  "Rock", "Rock_BaseColor.TGA", "Rock_Height.TGA"},
        NamesCase{"NoFolder", "Rock_Normal.png", "", "png", "Rock_Normal", "Rock",
                  "Rock_BaseColor.png", "Rock_Height.png"},
        NamesCase{"BackslashFolder", "C:\\paint\\Rock_Roughness.tga", "C:\\paint\\", "tga",
                  "Rock_Roughness", "Rock", "Rock_BaseColor.tga", "Rock_Height.tga"},
        // The folder is kept whole even when its name holds the file's name.
        NamesCase{"FolderNamedLikeTheFile", "/x/Rock_Normal.tga.d/Rock_Normal.tga",
                  "/x/Rock_Normal.tga.d/", "tga", "Rock_Normal", "Rock", "Rock_BaseColor.tga",
                  "Rock_Height.tga"},
        NamesCase{"DotsInTheName", "maps/Old.Rock_Normal.tga", "maps/", "tga", "Old.Rock_Normal",
                  "Old.Rock", "Old.Rock_BaseColor.tga", "Old.Rock_Height.tga"}),
    [](const testing::TestParamInfo<NamesCase>& info) { return info.param.what; });

TEST(InputNames, AllSevenMapsAndAnyChosenOneGivesThem) {
    const std::vector<std::string> expected = {
        "Rock_BaseColor.tga", "Rock_Normal.tga",   "Rock_AmbientOcclusion.tga",
        "Rock_Roughness.tga", "Rock_Metallic.tga", "Rock_Emissive.tga",
        "Rock_Height.tga"};
    // The two chosen files differ only in their map part, which must have no influence: both have
    // to lead to the same seven names.
    for (const char* chosen : {"maps/Rock_BaseColor.tga", "maps/Rock_Height.tga"}) {
        const TTextureSetNames n = DeriveTextureSetNames(chosen, "out");
        EXPECT_EQ((std::vector<std::string>{n.baseColorFile, n.normalFile, n.ambientOcclusionFile,
                                            n.roughnessFile, n.metallicFile, n.emissiveFile,
                                            n.heightFile}),
                  expected)
            << chosen;
    }
}

// Expected split of one output answer: outPath keeps its closing separator, and outName has
// neither folder nor extension.
struct OutputCase {
    const char* out;
    const char* outPath;
    const char* outName;
};

class OutputNames : public testing::TestWithParam<OutputCase> {};

TEST_P(OutputNames, FiveFilesOfOneBaseName) {
    const OutputCase& c = GetParam();
    const TTextureSetNames n = DeriveTextureSetNames("maps/Rock_BaseColor.tga", c.out);
    // No separator is added, because outPath ends in one or is empty. For "rock" the base is just
    // "rock", and the files land relative to the current folder.
    const std::string base = std::string(c.outPath) + c.outName;
    EXPECT_EQ(n.outPath, c.outPath);
    EXPECT_EQ(n.outName, c.outName);
    // The diffuse map is the one output without a suffix, so its name equals the base name plus
    // the extension.
    EXPECT_EQ(n.diffuseOut, base + ".tga");
    EXPECT_EQ(n.normalOut, base + "_NRM.tga");
    EXPECT_EQ(n.pbrOut, base + "_PBR.tga");
    EXPECT_EQ(n.metalOut, base + "_MET.tga");
    EXPECT_EQ(n.emissiveOut, base + "_EMI.tga");
}

// A typed extension is dropped whatever its case, so "textures/rock.tga" does not end up as
// "rock.tga.tga". "Rock.TGA" keeps the capital of its name, but the files still end in lower-case
// ".tga". Both kinds of slash end a folder.
INSTANTIATE_TEST_SUITE_P(Outputs, OutputNames,
                         testing::Values(OutputCase{"textures/rock", "textures/", "rock"},
                                         OutputCase{"textures/rock.tga", "textures/", "rock"},
                                         OutputCase{"/home/a/textures/Rock.TGA",
                                                    "/home/a/textures/", "Rock"},
                                         OutputCase{"rock", "", "rock"},
                                         // The set goes into the folder given, not "art/set/".
                                         OutputCase{"art/rockset/rock", "art/rockset/", "rock"},
                                         OutputCase{"C:\\art\\rock", "C:\\art\\", "rock"}));

}  // namespace
