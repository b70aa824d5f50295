// B3D texture lists and shaded models: a small chunk reader of our own walks a model file's
// header for its texture list, and every entry becomes the texture set of a shader on the
// model's surface in the same position. A damaged file ends the walk with one console line.
#include <cstdint>
#include <limits>

#include "showcase/showcase.h"

namespace velmora {

std::unique_ptr<TStream> b3dStream;
std::vector<int> b3dChunkEnd(101, 0);
int b3dDepth = 0;

namespace {

const size_t maxTextureNames = 99;
const int chunkHeaderBytes = 8;
const int textureEntryNumberBytes = 2 * 4 + 5 * 4;  // flags, blend; position, scale, rotation

// What ends the walk over a damaged file; the text names the fault.
struct B3DDamage {
    std::string reason;
};

// Names and tags are bytes; each byte is one character of that code (0 to 255), kept as UTF-8
// so it prints and forms paths like every other text of the program.
void AppendByteAsCharacter(std::string& text, int byte) {
    if (byte < 0x80) {
        text += static_cast<char>(byte);
    } else {
        text += static_cast<char>(0xC0 | (byte >> 6));
        text += static_cast<char>(0x80 | (byte & 0x3F));
    }
}

// Bytes left in the innermost open chunk; before the file header, in the file.
int64_t B3DChunkSize() {
    const int64_t end = b3dDepth > 0 ? b3dChunkEnd[b3dDepth] : b3dStream->Size();
    return end - b3dStream->Pos();
}

int B3DReadByte() { return b3dStream->ReadByte(); }
int32_t B3DReadInt() { return b3dStream->ReadInt(); }
float B3DReadFloat() { return b3dStream->ReadFloat(); }

// Bytes up to a 0 byte, which is consumed; a name must end inside the open chunk.
std::string B3DReadString() {
    std::string text;
    for (;;) {
        if (B3DChunkSize() <= 0) throw B3DDamage{"a texture name runs past the end of its chunk"};
        const int byte = B3DReadByte();
        if (byte == 0) return text;
        AppendByteAsCharacter(text, byte);
    }
}

// Opens the next chunk one level deeper. A chunk must lie inside the chunk that holds it; a
// file cut short shows when a read or a seek reaches its end.
std::string B3DReadTag() {
    if (b3dDepth > 0 && B3DChunkSize() < chunkHeaderBytes) {
        throw B3DDamage{"a chunk header runs past the end of the chunk holding it"};
    }
    std::string tag;
    for (int i = 0; i < 4; ++i) AppendByteAsCharacter(tag, B3DReadByte());
    const int32_t size = B3DReadInt();
    const int64_t end = b3dStream->Pos() + static_cast<int64_t>(size);
    if (size < 0 || (b3dDepth > 0 && end > b3dChunkEnd[b3dDepth]) ||
        end > std::numeric_limits<int>::max()) {
        throw B3DDamage{"chunk " + tag + " runs past the end of the chunk holding it"};
    }
    ++b3dDepth;
    b3dChunkEnd[b3dDepth] = static_cast<int>(end);
    return tag;
}

void B3DPassOverChunk() {
    const int64_t end = b3dChunkEnd[b3dDepth];
    if (end > b3dStream->Size() || !b3dStream->Seek(end)) throw TStreamReadException("past the end");
    --b3dDepth;
}

void ReadTextureList(const std::string& dir, std::vector<std::string>& names) {
    B3DReadTag();                                    // the file header
    if (B3DChunkSize() < 4) throw B3DDamage{"the file header holds no version"};
    B3DReadInt();                                    // version, not needed here
    while (b3dStream->Pos() != b3dChunkEnd[b3dDepth]) {
        if (B3DReadTag() != "TEXS") {
            B3DPassOverChunk();
            continue;
        }
        while (b3dStream->Pos() != b3dChunkEnd[b3dDepth]) {
            const std::string name = B3DReadString();
            if (B3DChunkSize() < textureEntryNumberBytes) {
                throw B3DDamage{"texture entry " + name + " runs past the end of its chunk"};
            }
            for (int i = 0; i < 2; ++i) B3DReadInt();
            for (int i = 0; i < 5; ++i) B3DReadFloat();
            // Entries past the list's room are read and dropped.
            if (names.size() < maxTextureNames) names.push_back(dir + StripExt(name));
        }
        return;
    }
}

}  // namespace

std::vector<std::string> GetB3DTextures(const std::string& path) {
    std::vector<std::string> names;
    b3dStream = ReadFile(path);
    b3dDepth = 0;
    if (!b3dStream) {
        Print(path + ": cannot open the model file to read its texture list");
        return names;
    }
    const std::string directory = ExtractDir(path);
    // A model in the current folder names its textures without a leading "/", which would make
    // them absolute paths.
    const std::string dir = directory.empty() ? std::string() : directory + "/";
    try {
        ReadTextureList(dir, names);
    } catch (const B3DDamage& damage) {
        Print(path + ": damaged model file, " + damage.reason + "; " + std::to_string(names.size()) +
              " texture names read");
    } catch (const TStreamReadException&) {
        Print(path + ": damaged model file, it ends too early; " + std::to_string(names.size()) +
              " texture names read");
    }
    b3dStream->Close();
    b3dStream.reset();
    return names;
}

TMesh* LoadShadedModel(const std::string& path, const std::string& shaderBase) {
    TMesh* mesh = LoadAnimMesh(path);
    if (!mesh) return nullptr;
    const std::vector<std::string> names = GetB3DTextures(path);
    const std::string vert = "shader/" + shaderBase + ".vert";
    const std::string frag = "shader/" + shaderBase + ".frag";
    for (size_t i = 0; i < names.size(); ++i) {
        LoadingMessage("Loading " + names[i]);
        LoadingTick(1);
        TShader* shader = LoadShader("", vert, frag);
        LoadingTick(1);
        SetupShader(shader, names[i], {1.0f, 1.0f, 0.0f, 0.0f});
        LoadingTick(1);
        // An entry without a surface of its own shades nothing.
        if (TSurface* surf = GetSurface(mesh, static_cast<int>(i) + 1)) ShadeSurface(surf, shader);
    }
    return mesh;
}

}  // namespace velmora
