// The text overlay: fifteen settings rows in the top-left corner and, while the indicators
// are on, a dot, a view label, a map label and a row for each of the eight nearest lights.
// It draws with the font, colour and blend mode that the loading screen left current. Its texts
// are rewritten in place every frame, so once warm it allocates nothing.
#include <cstdio>

#include "showcase/showcase.h"

namespace velmora {

namespace {

// Number texts appended in place: no temporary string, so a text whose storage has grown in an
// earlier frame takes them without allocating.
void AppendInt(std::string& text, int v) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%d", v);
    text.append(digits);
}

void AppendFloat(std::string& text, float v) {
    char digits[64];
    std::snprintf(digits, sizeof digits, "%#.9g", static_cast<double>(v));
    text.append(digits);
}

std::string& Row(OverlayRow& row, int y, const char* label) {
    row.y = y;
    row.text.assign(label);
    return row.text;
}

}  // namespace

void FormatOverlayRows(std::array<OverlayRow, 15>& rows) {
    Row(rows[0], 0, "F1 Simple Depth Map.....: ").append(onOff[flagDM]);
    Row(rows[1], 15, "F2 Radial Distance Fog..: ").append(onOff[flagFG]);
    Row(rows[2], 30, "F3 PBR Shading..........: ").append(onOff[flagPB]);
    Row(rows[3], 45, "F4 Tonemapping Model....: ").append(toneMapNames[flagTM]);
    AppendFloat(Row(rows[4], 60, "F5 Camera FOV...........: "), FOV);
    rows[4].text.append("\u00B0");
    Row(rows[5], 75, "F6 Parallax Mapping.....: ").append(onOff[flagPM]);
    Row(rows[6], 100, "1 Albedo Texture........: ").append(onOff[flagAL]);
    Row(rows[7], 115, "2 Normal Texture........: ").append(onOff[flagNM]);
    Row(rows[8], 130, "3 Properties Texture....: ").append(onOff[flagPR]);
    Row(rows[9], 145, "4 Metal Texture.........: ").append(onOff[flagME]);
    Row(rows[10], 160, "5 Emission Texture......: ").append(onOff[flagEM]);
    Row(rows[11], 175, "6 Workflow..............: ").append(workflowNames[workflow]);
    Row(rows[12], 190, "7 Light Indicators......: ").append(onOff[indicators]);
    Row(rows[13], 210, "M Torchlight............: ").append(onOff[flagTL]);
    std::string& fps = Row(rows[14], 235, "FPS: ");
    AppendInt(fps, renderFPS->FPS);
    fps.append(" (internal: ");
    AppendInt(fps, tickFPS->FPS);
    fps.append(", average: ");
    AppendInt(fps, renderFPS->averagefps);
    fps.append(")");
}

void FormatLightRow(const TLights& light, std::string& text) {
    text.assign("Light #");
    AppendInt(text, light.id);
    text.append(": ");
    AppendFloat(text, light.dist);
    text.append(" [");
    AppendFloat(text, light.power);
    text.append("]");
}

void FormatLightMapLabel(const TLights& light, std::string& text) {
    text.clear();
    AppendInt(text, light.id);
    text.append("=");
    AppendInt(text, static_cast<int>(light.power));
}

namespace {

// The texts of the last frame, rewritten in place every frame.
std::array<OverlayRow, 15> rows;
std::string idText, mapLabel, lightRow;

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
            idText.clear();
            AppendInt(idText, l.id);
            DrawText(idText, ProjectedX(), ProjectedY());
        }

        SetColor(255, 255, 255);
        CameraProject(mapCamera, x, y, z);
        FormatLightMapLabel(l, mapLabel);
        DrawText(mapLabel, static_cast<float>(width / 2 - 128) + ProjectedX() * 0.5f,
                 static_cast<float>(height / 2 - 128) + ProjectedY() * 0.5f);

        FormatLightRow(l, lightRow);
        DrawText(lightRow, 400, static_cast<float>(r));
        r += 15;
    }
}

}  // namespace

void DrawOverlay() {
    // The 64-pixel font draws 16 pixels high.
    SetScale(0.25f, 0.25f);
    FormatOverlayRows(rows);
    for (const OverlayRow& row : rows) DrawText(row.text, 0, static_cast<float>(row.y));
    if (indicators != 0) DrawLightIndicators();
    SetScale(1, 1);
}

}  // namespace velmora
