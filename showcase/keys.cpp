// Key handling: the keyboard and mouse-button toggles of the settings block, once a frame.
// Also the polled sources that the scene logic reads its input and clocks from.
#include "showcase/showcase.h"

namespace velmora {

SceneSources sources;

namespace {

// Windows virtual-key codes
constexpr int kBackspace = 8, kTab = 9, kSpace = 32, kKeyT = 84;
constexpr int kF1 = 112, kF2 = 113, kF3 = 114, kF4 = 115, kF5 = 116, kF6 = 117;
constexpr int kDigit1 = 49;

bool Hit(int key) { return sources.keyHit(key) != 0; }

void SwitchFieldOfView() {
    float zoom = FovToZoom(FOV);
    if (FOV == 90) {
        FOV = 120;
        zoom = 0.57735026f;
    } else if (FOV == 120) {
        FOV = 90;
        zoom = 1.0f;
    }
    CameraZoom(camera, zoom);
}

}  // namespace

void HandleKeys() {
    screenshot = 0;
    if (Hit(kTab)) vsync = 1 - vsync;
    if (Hit(kSpace)) wireframe = 1 - wireframe;
    if (Hit(kBackspace)) screenshot = 1;
    if (Hit(kF1)) flagDM = (flagDM + 1) % 2;
    if (Hit(kF2)) flagFG = (flagFG + 1) % 2;
    if (Hit(kF3)) flagPB = (flagPB + 1) % 2;
    if (Hit(kF4)) flagTM = (flagTM + 1) % 7;
    // F6 is asked before F5.
    if (Hit(kF6)) flagPM = (flagPM + 1) % 2;
    if (Hit(kF5)) SwitchFieldOfView();
    if (Hit(kDigit1)) flagAL = 1 - flagAL;
    if (Hit(kDigit1 + 1)) flagNM = 1 - flagNM;
    if (Hit(kDigit1 + 2)) flagPR = 1 - flagPR;
    if (Hit(kDigit1 + 3)) flagME = 1 - flagME;
    if (Hit(kDigit1 + 4)) flagEM = 1 - flagEM;
    if (Hit(kDigit1 + 5)) workflow = 1 - workflow;
    if (Hit(kDigit1 + 6)) indicators = 1 - indicators;
    if (Hit(kKeyT)) TE = 1 - TE;
    // Button 2 is asked only when button 1 had no press, so its press stays counted.
    if (sources.mouseHit(1) != 0 || sources.mouseHit(2) != 0) flagTL = (flagTL + 1) % 2;
}

}  // namespace velmora
