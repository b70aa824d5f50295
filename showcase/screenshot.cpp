// Screenshots: the canvas grabbed into a pixmap and saved under the local date and time.
#include <algorithm>
#include <cctype>
#include <ctime>

#include "showcase/showcase.h"

namespace velmora {

void TScreenshot::Create() {
    filename = FTimestamp(GetTimeStamp());
    int w = width, h = height;
    if (canvas) {
        w = GadgetWidth(canvas);
        h = GadgetHeight(canvas);
        SetGraphics(canvas);
    }
    pixmap = GrabPixmap(0, 0, w, h);
}

void TScreenshot::Save() {
    std::string ext = extension;
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (!pixmap) return;
    const std::string path = filename + "." + ext;
    bool ok = false;
    if (ext == "jpg") {
        ok = SavePixmapJPeg(*pixmap, path, quality);
    } else if (ext == "png") {
        ok = SavePixmapPNG(*pixmap, path, compression);
    } else {
        return;
    }
    // A failed save keeps the pixmap, so nothing of the grab is lost.
    if (!ok) return;
    Print("Screenshot: " + path);
    pixmap.reset();
    GCCollect();
}

std::string TScreenshot::FTimestamp(int64_t t) {
    const std::time_t when = static_cast<std::time_t>(t);
    std::tm local{};
    if (!localtime_r(&when, &local)) return "";
    char text[256];
    const size_t n = std::strftime(text, sizeof text, format.c_str(), &local);
    return std::string(text, n);
}

int64_t TScreenshot::GetTimeStamp() { return static_cast<int64_t>(std::time(nullptr)); }

}  // namespace velmora
