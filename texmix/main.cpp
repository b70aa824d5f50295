// texmix: asks for one painted map and an output name, then packs the map set into a texture set.
#include "platform/platform.h"
#include "texmix/convert.h"

int main() {
    ChangeToExecutableDir();
    const std::string src = RequestFile("Select a Substance Texture Output",
                                        "Textures (TGA):tga,All Files:*", false, CurrentDir());
    if (src.empty()) return 0;
    const std::string out =
        RequestFile("Select OUTPUT prefix", "", true, CurrentDir() + "/textures/");
    if (out.empty()) return 0;
    ConvertTextureSet(src, out);
    return 0;
}
