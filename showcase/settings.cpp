// The settings block: the feature flags, fog, light and tone values that the level and model
// shaders read by reference, the keys switch and the overlay shows. Every variable has static
// storage so the addresses the shaders hold stay valid for the whole run.
#include "showcase/showcase.h"

namespace velmora {

int flagDM = 0;
int flagFG = 1;
int flagPB = 1;
int flagTM = 4;
int flagPM = 1;
float FOV = 120.0f;

// Texture presence: start-up sets them to 1, every shader set-up re-probes them.
int flagAL = 0;
int flagNM = 0;
int flagPR = 0;
int flagME = 0;
int flagEM = 0;

int workflow = 0;
int indicators = 0;
int flagTL = 0;
int TE = 0;
int flagIN = 0;

int wireframe = 0;
int vsync = 1;
int screenshot = 0;

float fogRange = 0.0f;                               // 3 * levelscale from start-up on
float fogDensity = 0.1f;
int fogColor[3] = {0, 0, 0};                         // [8, 16, 32] from start-up on
float ambFactor = 1.0f;
float gamma = 0.66f;
float levelscale = 128.0f;
float texScale = 1.0f;
float LA = 64.0f;
float LB = 1024.0f;
float LC = 1.5f;
float XA = 8.0f;
float XB = 1024.0f;
float flickerLevel = 0.0f;
float lightradius[8] = {};
float shaderTime = 0.0f;
float resolutionX = 0.0f;
float resolutionY = 0.0f;

}  // namespace velmora
