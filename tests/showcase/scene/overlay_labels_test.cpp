// The light indicators' labels on a real canvas: the id where the main camera shows the light,
// and "id=power" where the map camera shows it, halved into the square around the centre.
#include <array>

#include "canvas_fixture.h"

using namespace velmora;
using namespace scenetest;

namespace {

using OverlayLabelsTest = CanvasSceneTest;

// The main camera sits at the origin looking along +Z with a zoom of 1 over 640 x 480: a point
// (x, y, z) shows at (320 + 320 x / z, 240 - 320 y / z). The map camera looks down from
// (0, 512, 0) through 512 x 512 pixels, so the map label of a point stands at
// (320 + 128 x / (512 - y), 240 - 128 z / (512 - y)).
struct LabelCase {
    const char* what;
    std::array<float, 3> pivot, offset;              // the light sits at pivot + offset
    float power;
    const char* mapLabel;
    bool viewLabel;                                  // the pivot is in the main camera's view
    float viewX, viewY, mapX, mapY;
};

TEST_F(OverlayLabelsTest, LabelsStandAtTheLightsProjections) {
    const LabelCase cases[] = {
        // Light at (150, -75, 300): the view label follows the light, not its pivot.
        {"seen by both cameras", {0, 0, 300}, {150, -75, 0}, 2.7f, "0=2", true,
         480, 320, 320 + 128 * 150 / 587.0f, 240 - 128 * 300 / 587.0f},
        // Light at (150, 0, 200), in the main view; its pivot behind the camera.
        {"pivot out of the main view", {0, 0, -400}, {150, 0, 600}, -1.5f, "0=-1", false,
         0, 0, 320 + 128 * 150 / 512.0f, 240 - 128 * 200 / 512.0f},
    };
    for (const LabelCase& c : cases) {
        SCOPED_TRACE(c.what);
        lightList.clear();
        TLights& l = AddTestLight(c.pivot[0], c.pivot[1], c.pivot[2], 100);
        PositionEntity(l.light, c.offset[0], c.offset[1], c.offset[2], 0);
        l.power = c.power;
        // Only the 2D drawing on a plain background: the light's sprites stay out of the frame.
        HideEntity(l.dummy);
        HideEntity(l.glow);
        std::string label;
        FormatLightMapLabel(l, label);
        ASSERT_EQ(label, c.mapLabel);
        const Box idInk = InkOf("0", 0.25f);
        const Box labelInk = InkOf(label, 0.25f);

        indicators = 1;
        RenderWorld();
        BeginMax2D(1);
        DrawOverlay();
        EndMax2D(1);

        const Box view = BoundsOf(*Canvas(), Magenta);
        if (c.viewLabel) {
            ASSERT_FALSE(view.empty());
            EXPECT_NEAR(view.x0 - idInk.x0, c.viewX, 1);
            EXPECT_NEAR(view.y0 - idInk.y0, c.viewY, 1);
            EXPECT_NEAR(view.w(), idInk.w(), 1);
        } else {
            EXPECT_TRUE(view.empty());
        }
        // The white map label, looked for in a margin around where it belongs.
        const int x = static_cast<int>(c.mapX), y = static_cast<int>(c.mapY);
        const Box map = CanvasInk(x - 12, y - 12, 72, 44, White);
        ASSERT_FALSE(map.empty());
        EXPECT_NEAR(map.x0 - labelInk.x0, c.mapX, 1);
        EXPECT_NEAR(map.y0 - labelInk.y0, c.mapY, 1);
        EXPECT_NEAR(map.w(), labelInk.w(), 1);
        EXPECT_NEAR(map.h(), labelInk.h(), 1);
    }
}

}  // namespace
