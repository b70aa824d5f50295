// The text overlay: fifteen settings rows in the top-left corner and, while the indicators
// are on, a dot, a view label, a map label and a row for each of the eight nearest lights.
// It draws with the font, colour and blend mode that the loading screen left current.
#include <cstdio>

#include "showcase/showcase.h"

namespace velmora {

std::string FloatText(float v) {
    char text[64];
    std::snprintf(text, sizeof text, "%#.9g", static_cast<double>(v));
    return text;
}

std::array<OverlayRow, 15> OverlayRows() {
    const std::string fps = "FPS: " + std::to_string(renderFPS->FPS) + " (internal: " +
                            std::to_string(tickFPS->FPS) + ", average: " +
                            std::to_string(renderFPS->averagefps) + ")";
    return {{
        {0, std::string("F1 Simple Depth Map.....: ") + onOff[flagDM]},
        {15, std::string("F2 Radial Distance Fog..: ") + onOff[flagFG]},
        {30, std::string("F3 PBR Shading..........: ") + onOff[flagPB]},
        {45, std::string("F4 Tonemapping Model....: ") + toneMapNames[flagTM]},
        {60, "F5 Camera FOV...........: " + FloatText(FOV) + "\u00B0"},
        {75, std::string("F6 Parallax Mapping.....: ") + onOff[flagPM]},
        {100, std::string("1 Albedo Texture........: ") + onOff[flagAL]},
        {115, std::string("2 Normal Texture........: ") + onOff[flagNM]},
        {130, std::string("3 Properties Texture....: ") + onOff[flagPR]},
        {145, std::string("4 Metal Texture.........: ") + onOff[flagME]},
        {160, std::string("5 Emission Texture......: ") + onOff[flagEM]},
        {175, std::string("6 Workflow..............: ") + workflowNames[workflow]},
        {190, std::string("7 Light Indicators......: ") + onOff[indicators]},
        {210, std::string("M Torchlight............: ") + onOff[flagTL]},
        {235, fps},
    }};
}

std::string LightRowText(const TLights& light) {
    return "Light #" + std::to_string(light.id) + ": " + FloatText(light.dist) + " [" +
           FloatText(light.power) + "]";
}

std::string LightMapLabel(const TLights& light) {
    return std::to_string(light.id) + "=" + std::to_string(static_cast<int>(light.power));
}

namespace {

void DrawLightIndicators() {
    int r = 0;
    for (const auto& lp : lightList) {
        const TLights& l = *lp;
        if (r == 120) break;
        const float x = EntityX(l.light, 1), y = EntityY(l.light, 1), z = EntityZ(l.light, 1);

        SetColor(255, 0, 0);
        DrawOval(static_cast<float>(width / 2 - 8), static_cast<float>(height / 2 - 8), 16, 16);

        // The view test takes the pivot, the projection the light's own position.
        if (EntityInView(l.pivot, camera) != 0) {
            SetColor(255, 0, 255);
            CameraProject(camera, x, y, z);
            DrawText(std::to_string(l.id), ProjectedX(), ProjectedY());
        }

        SetColor(255, 255, 255);
        CameraProject(mapCamera, x, y, z);
        DrawText(LightMapLabel(l), static_cast<float>(width / 2 - 128) + ProjectedX() * 0.5f,
                 static_cast<float>(height / 2 - 128) + ProjectedY() * 0.5f);

        DrawText(LightRowText(l), 400, static_cast<float>(r));
        r += 15;
    }
}

}  // namespace

void DrawOverlay() {
    // The 64-pixel font draws 16 pixels high.
    SetScale(0.25f, 0.25f);
    for (const OverlayRow& row : OverlayRows()) DrawText(row.text, 0, static_cast<float>(row.y));
    if (indicators != 0) DrawLightIndicators();
    SetScale(1, 1);
}

}  // namespace velmora
