// Reads the GLSL files as text: each pair declares every uniform the showcase sets or binds,
// with the type the engine's call needs (an int bound with UseInteger, a float with UseFloat,
// ...), the two stages agree on shared names, every file is GLSL 1.20 and opens with a comment
// block that documents each uniform it declares.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Binary mode hands over line endings as they are on disk, which the exact "#version 120\n" check
// depends on. A file that cannot be opened yields an empty string, which then reads as a file
// without uniforms.
std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Block comments go first, then line comments. Each becomes a space rather than nothing, so words
// that only a comment kept apart do not merge. [\s\S] is needed because a dot does not match a
// newline in these expressions.
std::string StripComments(const std::string& text) {
    static const std::regex block(R"(/\*[\s\S]*?\*/)"), line(R"(//[^\n]*)");
    return std::regex_replace(std::regex_replace(text, block, " "), line, " ");
}

// Uniform names of one file as the linker sees them, with their GLSL types. Arrays of a struct
// expand into name[i].member, the form in which the engine addresses them.
std::map<std::string, std::string> Uniforms(const std::string& text) {
    const std::string code = StripComments(text);
    // Struct name to member name to member type, for example FloatStruct to Float to float. It has
    // to be filled before the uniforms are read, since a type found here decides how a uniform
    // expands.
    std::map<std::string, std::map<std::string, std::string>> structs;
    static const std::regex structDecl(R"(struct\s+(\w+)\s*\{([^}]*)\})");
    // Takes members written as one type, one name and a semicolon.
    static const std::regex member(R"((\w+)\s+(\w+)\s*;)");
    for (std::sregex_iterator it(code.begin(), code.end(), structDecl), end; it != end; ++it) {
        // The body needs a variable of its own: the iterators over it keep pointing into the
        // string, so a temporary would leave them dangling.
        const std::string body = (*it)[2];
        for (std::sregex_iterator m(body.begin(), body.end(), member); m != end; ++m)
            structs[(*it)[1]][(*m)[2]] = (*m)[1];
    }
    std::map<std::string, std::string> out;
    static const std::regex uniform(R"(uniform\s+(\w+)\s+([^;]+);)");
    // Splits a list such as "a, b[4]" into names with an optional size; the size has to be a
    // literal number.
    static const std::regex name(R"((\w+)\s*(?:\[\s*(\d+)\s*\])?)");
    for (std::sregex_iterator it(code.begin(), code.end(), uniform), end; it != end; ++it) {
        const std::string type = (*it)[1], names = (*it)[2];
        for (std::sregex_iterator n(names.begin(), names.end(), name); n != end; ++n) {
            const std::string base = (*n)[1];
            // Zero stands for "not an array", so an array of one element still gets its index.
            const int count = (*n)[2].matched ? std::stoi((*n)[2]) : 0;
            const auto s = structs.find(type);
            if (s == structs.end()) {
                // A plain array is listed once, under its first element: "float w[4]" gives only
                // "w[0]", the way OpenGL reports it.
                out[count ? base + "[0]" : base] = type;
                continue;
            }
            // A single struct has count 0 but still needs one pass, which gives "name.member"
            // without an index. With lightradius[2] the passes give lightradius[0].Float and
            // lightradius[1].Float.
            for (int i = 0; i < std::max(count, 1); ++i)
                for (const auto& [field, fieldType] : s->second)
                    out[(count ? base + "[" + std::to_string(i) + "]" : base) + "." + field] =
                        fieldType;
        }
    }
    return out;
}

// The comment lines at the top of a file, after the #version line.
std::string HeaderComment(const std::string& text) {
    std::istringstream in(text);
    std::string line, header;
    while (std::getline(in, line)) {
        if (line.rfind("#version", 0) == 0) continue;
        // Any line that does not begin with // ends the header, a blank one included, so the block
        // must follow #version directly.
        if (line.rfind("//", 0) != 0) break;
        header += line + "\n";
    }
    return header;
}

// The paths are relative to Dir(). The required names use the expanded form that Uniforms returns,
// such as lightradius[0].Float. The pair's name becomes part of the test name, where GoogleTest
// accepts only letters, digits and underscores.
struct Pair {
    const char* name;
    const char* vert;
    const char* frag;
    std::vector<std::pair<std::string, std::string>> required;  // name, type
};

// Shared by the level and gem pairs, so a name added here must be declared by both.
std::vector<std::pair<std::string, std::string>> LevelUniforms() {
    std::vector<std::pair<std::string, std::string>> u = {
        {"colorMap", "sampler2D"}, {"normalMap", "sampler2D"}, {"propMap", "sampler2D"},
        {"metallicMap", "sampler2D"}, {"emissionMap", "sampler2D"},
        {"texscale", "vec2"}, {"texoffset", "vec2"}, {"resolution", "vec2"},
        {"fogColor", "vec3"}};
    for (const char* i : {"texAL", "texNM", "texPR", "texME", "texEM", "flagDM", "flagFG",
                          "flagPB", "flagTM", "flagTL", "flagPM", "flagIN", "TE"})
        u.emplace_back(i, "int");
    for (const char* f : {"time", "timed", "flicker", "fogRange", "fogDensity", "ambFactor",
                          "FOV", "LA", "LB", "LC", "XA", "XB", "gamma", "levelscale"})
        u.emplace_back(f, "float");
    // Needs an array of at least eight elements in the shader; a shorter one lacks the last names
    // and fails, a longer one passes.
    for (int i = 0; i < 8; ++i) u.emplace_back("lightradius[" + std::to_string(i) + "].Float", "float");
    return u;
}

std::vector<Pair> Pairs() {
    return {
        {"level", "shader.vert", "shader.frag", LevelUniforms()},
        {"gem", "plasma.vert", "plasma.frag", LevelUniforms()},
        {"flame", "flame.vert", "flame.frag",
         {{"time", "float"}, {"resolution", "vec2"}, {"flamecolor", "vec4"},
          {"colorMap", "sampler2D"}}},
        {"candle", "candle2.vert", "candle2.frag",
         {{"time", "float"}, {"resolution", "vec2"}, {"colorMap", "sampler2D"}}},
        {"loader", "loader/loader.vert", "loader/campfire.frag",
         {{"iTime", "float"}, {"iFade", "float"}, {"iProgress", "float"},
          {"iResolution", "vec3"}, {"iChannel0", "sampler2D"}}},
    };
}

// SHADER_SOURCE_DIR has to be defined for the compiler as a path string.
fs::path Dir() { return fs::path(SHADER_SOURCE_DIR); }

class PairTest : public ::testing::TestWithParam<Pair> {};

TEST_P(PairTest, DeclaresEveryUniformWithTheTypeTheShowcaseSets) {
    const Pair& pair = GetParam();
    std::map<std::string, std::string> declared = Uniforms(ReadText(Dir() / pair.vert));
    // A uniform may sit in either stage, so the two maps are merged. On a clash the fragment type
    // wins here; StagesAgreeOnSharedUniforms reports the clash itself.
    for (const auto& [name, type] : Uniforms(ReadText(Dir() / pair.frag))) declared[name] = type;
    for (const auto& [name, type] : pair.required) {
        const auto it = declared.find(name);
        if (it == declared.end()) {
            // Not fatal, so one run lists every missing name of the pair.
            ADD_FAILURE() << pair.name << ": \"" << name << "\" is not declared";
        } else {
            EXPECT_EQ(it->second, type) << pair.name << ": type of \"" << name << "\"";
        }
    }
}

TEST_P(PairTest, StagesAgreeOnSharedUniforms) {
    const Pair& pair = GetParam();
    const auto vert = Uniforms(ReadText(Dir() / pair.vert));
    const auto frag = Uniforms(ReadText(Dir() / pair.frag));
    for (const auto& [name, type] : vert) {
        const auto it = frag.find(name);
        if (it != frag.end()) {
            EXPECT_EQ(type, it->second) << pair.name << ": " << name;
        }
    }
}

// Puts the pair's name in place of an index, as in
// Shaders/PairTest.StagesAgreeOnSharedUniforms/gem. The names must be unique.
INSTANTIATE_TEST_SUITE_P(Shaders, PairTest, ::testing::ValuesIn(Pairs()),
                         [](const auto& info) { return std::string(info.param.name); });

// Walks subfolders too, so the checks below also cover shaders that belong to no pair.
std::vector<fs::path> AllShaderFiles() {
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(Dir())) {
        const std::string ext = entry.path().extension().string();
        if (ext == ".vert" || ext == ".frag") files.push_back(entry.path());
    }
    return files;
}

TEST(ShaderFiles, EveryPairFileExists) {
    for (const Pair& pair : Pairs())
        for (const char* file : {pair.vert, pair.frag})
            EXPECT_TRUE(fs::is_regular_file(Dir() / file)) << file;
}

TEST(ShaderFiles, AreGlsl120ForTheEnginesContext) {
    // Searching backwards from position 0 can match only at the very start. A byte order mark, a
    // space after 120 or a CRLF line ending fails.
    for (const fs::path& file : AllShaderFiles())
        EXPECT_EQ(ReadText(file).rfind("#version 120\n", 0), 0u) << file;
}

TEST(ShaderFiles, HeaderDocumentsEveryDeclaredUniform) {
    for (const fs::path& file : AllShaderFiles()) {
        const std::string text = ReadText(file);
        const std::string header = HeaderComment(text);
        EXPECT_FALSE(header.empty()) << file << " has no comment block at the top";
        for (const auto& [name, type] : Uniforms(text)) {
            // Cuts "lightradius[0].Float" down to "lightradius", the word the header must contain.
            // The word boundaries below keep a mention of "timed" from counting as one of "time".
            const std::string base = name.substr(0, name.find_first_of("[."));
            EXPECT_TRUE(std::regex_search(header, std::regex("\\b" + base + "\\b")))
                << file << ": \"" << base << "\" is not described in the header";
        }
    }
}

// The parser itself, on the declarations it must understand.
TEST(UniformParser, ExpandsStructArraysAndSkipsComments) {
    const auto u = Uniforms(
        "struct FloatStruct { float Float; };\n"
        "uniform FloatStruct lightradius[2];\n"
        "// uniform int commented;\n"
        "/* uniform int blocked; */\n"
        "uniform int a, b;\n"
        "uniform vec3 fog;\n");
    // The whole map is compared, so a name leaking out of either comment would fail the test as
    // surely as a missing one.
    const std::map<std::string, std::string> expected = {
        {"lightradius[0].Float", "float"}, {"lightradius[1].Float", "float"},
        {"a", "int"}, {"b", "int"}, {"fog", "vec3"}};
    EXPECT_EQ(u, expected);
}

}  // namespace
