// Overlay texts: the number format, the fifteen rows and the light rows.
#include "scene_fixture.h"

using namespace velmora;
using scenetest::SceneTest;

namespace {

// Adds nothing to the base fixture, whose set-up gives every test the settings' start values, so a
// test may change the switches freely.
class OverlayTest : public SceneTest {};

// Formats the rows from the globals as they stand at the call, so a test has to set its switches
// first and call this afterwards.
std::array<OverlayRow, 15> Rows() {
    std::array<OverlayRow, 15> rows;
    FormatOverlayRows(rows);
    return rows;
}

// Floats show nine significant digits and the point, as the F5 row shows the field of view.
TEST_F(OverlayTest, FloatsKeepNineSignificantDigitsAndThePoint) {
    // Each text holds the float nearest to the number written: 0.1f shows its error in the ninth
    // digit, and 123456789 becomes 123456792. With all nine digits before the point, the text ends
    // in the bare point.
    const std::vector<std::pair<float, std::string>> cases = {
        {120.0f, "120.000000"},     {90.0f, "90.0000000"},        {0.0f, "0.00000000"},
        {0.75f, "0.750000000"},     {0.1f, "0.100000001"},        {-2.5f, "-2.50000000"},
        {511.9f, "511.899994"},     {1e-5f, "9.99999975e-06"},    {1e10f, "1.00000000e+10"},
        {123456789.0f, "123456792."},
    };
    const float before = FOV;
    for (const auto& [value, text] : cases) {
        FOV = value;
        EXPECT_EQ(Rows()[4].text, "F5 Camera FOV...........: " + text + "\u00B0") << value;
    }
    FOV = before;
}

TEST_F(OverlayTest, RowsWithTheStartValues) {
    // Each pair is the row's y and its text. Rows stand 15 apart, with wider steps of 25, 20 and
    // 25 at y 75, 190 and 210.
    const std::vector<std::pair<int, std::string>> expected = {
        {0, "F1 Simple Depth Map.....: off"},
        {15, "F2 Radial Distance Fog..: on"},
        {30, "F3 PBR Shading..........: on"},
        {45, "F4 Tonemapping Model....: PBR"},
        {60, "F5 Camera FOV...........: 120.000000\u00B0"},
        {75, "F6 Parallax Mapping.....: on"},
        {100, "1 Albedo Texture........: on"},
        {115, "2 Normal Texture........: on"},
        {130, "3 Properties Texture....: on"},
        {145, "4 Metal Texture.........: on"},
        {160, "5 Emission Texture......: on"},
        {175, "6 Workflow..............: Nonmetal"},
        {190, "7 Light Indicators......: off"},
        {210, "M Torchlight............: off"},
        {235, "FPS: 999 (internal: 999, average: 60)"},
    };
    const auto rows = Rows();
    // Stops here if the table and the rows differ in number, since the loop indexes both with one
    // counter.
    ASSERT_EQ(rows.size(), expected.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].y, expected[i].first);
        EXPECT_EQ(rows[i].text, expected[i].second);
    }
}

TEST_F(OverlayTest, RowsFollowTheSwitchesAndCounters) {
    flagDM = 1;
    flagTM = 6;
    FOV = 90;
    flagEM = 0;
    workflow = 1;
    indicators = 1;
    flagTL = 1;
    // The three counters get different values, so a row that mixes them up fails. The negative
    // average shows that the sign is kept.
    renderFPS->FPS = 58;
    tickFPS->FPS = 62;
    renderFPS->averagefps = -3;
    const auto rows = Rows();
    EXPECT_EQ(rows[0].text, "F1 Simple Depth Map.....: on");
    EXPECT_EQ(rows[3].text, "F4 Tonemapping Model....: S-Curve");
    EXPECT_EQ(rows[4].text, "F5 Camera FOV...........: 90.0000000\u00B0");
    EXPECT_EQ(rows[10].text, "5 Emission Texture......: off");
    EXPECT_EQ(rows[11].text, "6 Workflow..............: Metallic");
    EXPECT_EQ(rows[12].text, "7 Light Indicators......: on");
    EXPECT_EQ(rows[13].text, "M Torchlight............: on");
    EXPECT_EQ(rows[14].text, "FPS: 58 (internal: 62, average: -3)");
}

TEST_F(OverlayTest, ToneMapNamesInKeyOrder) {
    // The position in this list is the value of flagTM, from 0 for none to 6 for S-Curve.
    const char* names[] = {"none", "Filmic", "Simple", "Exposure", "PBR", "Uncharted2", "S-Curve"};
    for (int i = 0; i < 7; ++i) {
        flagTM = i;
        EXPECT_EQ(Rows()[3].text, std::string("F4 Tonemapping Model....: ") + names[i]);
    }
}

TEST(LightTexts, ShowIdDistanceAndPower) {
    TLights l;
    l.id = 7;
    l.dist = 300.5f;
    l.power = 0.75f;
    // Texts left from another light are replaced whole.
    std::string row = "Light #12345: 1.00000000e+10 [1.00000000e+10] and more";
    // Longer than the label that replaces it, so any tail left behind would show in the
    // comparison.
    std::string label = "12345=12345";
    FormatLightRow(l, row);
    FormatLightMapLabel(l, label);
    EXPECT_EQ(row, "Light #7: 300.500000 [0.750000000]");
    EXPECT_EQ(label, "7=0");
    // The map label cuts the power toward zero: 0.75 gave 0 above, and -63.9 gives -63 where
    // rounding would give -64.
    l.power = -63.9f;
    FormatLightMapLabel(l, label);
    EXPECT_EQ(label, "7=-63");
}

}  // namespace
