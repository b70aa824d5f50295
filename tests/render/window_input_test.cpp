// The window, the canvas and polled input, driven by real X events (xdotool).
#include <cstdio>
#include <functional>

#include "engine/src/window.h"
#include "tests/render/render_fixture.h"

// X11 after the test framework: its macros (None, Bool) clash with names the framework uses.
#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#define GLFW_EXPOSE_NATIVE_X11
#include <GLFW/glfw3native.h>
#include <X11/Xlib.h>

namespace {

// The showcase's arrangement in small: the outer window is the canvas's size, so the canvas
// reaches beyond the client area wherever the window has a frame; here it is larger anyway.
constexpr int kWinX = 20, kWinY = 27, kWinW = 200, kWinH = 150;
constexpr int kCanW = 220, kCanH = 170;

std::string Shell(const std::string& command) {
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    if (!p) return out;
    char buf[256];
    while (fgets(buf, sizeof buf, p)) out += buf;
    pclose(p);
    return out;
}

// Polls input until `done` holds or two seconds pass.
bool WaitFor(const std::function<bool()>& done) {
    for (int i = 0; i < 400; ++i) {
        PollSystem();
        if (done()) return true;
        Delay(5);
    }
    return false;
}

class WindowTest : public ::testing::Test {
protected:
    // One window for every suite of the program; the lifetime test at the end replaces it.
    static void SetUpTestSuite() {
        if (window_) return;
        window_ = CreateWindowGadget("window test", kWinX, kWinY, kWinW, kWinH);
        ASSERT_NE(window_, nullptr);
        canvas_ = CreateCanvas(window_, 0, 0, kCanW, kCanH);
        ASSERT_NE(canvas_, nullptr);
        ActivateGadget(canvas_);
        SetGraphics(canvas_);
        Graphics3D(kCanW, kCanH);
        EnablePolledInput();
        for (int i = 0; i < 5; ++i) Flip(0);
        xid_ = std::to_string(glfwGetX11Window(window_->glfw));
    }
    void SetUp() override {
        ClearWorld();
        // Keyboard events go to the window under the pointer when nothing else has the focus.
        Shell("xdotool mousemove --window " + xid_ + " 10 10");
        WaitFor([] { return MouseX() == 10 && MouseY() == 10; });
        FlushKeys();
        FlushMouse();
    }

    static void Xdo(const std::string& args) { Shell("xdotool " + args); }

    static TGadget* window_;
    static TGadget* canvas_;
    static std::string xid_;
};

TGadget* WindowTest::window_ = nullptr;
TGadget* WindowTest::canvas_ = nullptr;
std::string WindowTest::xid_;

TEST_F(WindowTest, OuterRectangleAsGivenAndNotResizable) {
    int x, y, w, h, left, top, right, bottom;
    glfwGetWindowPos(window_->glfw, &x, &y);
    glfwGetWindowSize(window_->glfw, &w, &h);
    glfwGetWindowFrameSize(window_->glfw, &left, &top, &right, &bottom);
    EXPECT_EQ(x - left, kWinX);
    EXPECT_EQ(y - top, kWinY);
    EXPECT_EQ(w + left + right, kWinW);
    EXPECT_EQ(h + top + bottom, kWinH);
    EXPECT_EQ(glfwGetWindowAttrib(window_->glfw, GLFW_RESIZABLE), GLFW_FALSE);
    EXPECT_EQ(GadgetWidth(window_), kWinW);
    EXPECT_EQ(GadgetWidth(canvas_), kCanW);
    EXPECT_EQ(GadgetHeight(canvas_), kCanH);
    EXPECT_EQ(GraphicsWidth(), kCanW);
    EXPECT_EQ(GraphicsHeight(), kCanH);
}

TEST_F(WindowTest, DesktopSizeIsTheScreensAndTheWorkAreaFitsInIt) {
    const std::string info = Shell("xdpyinfo | grep dimensions");
    int sw = 0, sh = 0;
    ASSERT_EQ(sscanf(info.c_str(), " dimensions: %dx%d", &sw, &sh), 2) << info;
    EXPECT_EQ(DesktopWidth(), sw);
    EXPECT_EQ(DesktopHeight(), sh);
    EXPECT_GT(DesktopClientWidth(), 0);
    EXPECT_LE(DesktopClientWidth(), sw);
    EXPECT_GT(DesktopClientHeight(), 0);
    EXPECT_LE(DesktopClientHeight(), sh);
}

TEST_F(WindowTest, CanvasKeepsItsSizeBeyondTheClientAreaAndFlipShowsItsTopLeft) {
    TCamera* all = CreateCamera();
    CameraClsColor(all, 0, 0, 255);
    TCamera* corner = CreateCamera();
    CameraViewport(corner, kCanW - 10, kCanH - 10, 10, 10);
    CameraClsColor(corner, 255, 0, 0);
    TCamera* origin = CreateCamera();
    CameraViewport(origin, 0, 0, 10, 10);
    CameraClsColor(origin, 0, 255, 0);
    RenderWorld();
    Flip(0);
    auto canvas = GrabPixmap(0, 0, kCanW, kCanH);
    EXPECT_TRUE(Near(PixelAt(*canvas, kCanW - 1, kCanH - 1), {255, 0, 0}));
    EXPECT_TRUE(Near(PixelAt(*canvas, 0, 0), {0, 255, 0}));
    // The window shows the canvas's top-left part: green at its origin, blue elsewhere.
    ScratchDir dir;
    const std::string shot = dir.File("window.png");
    Shell("import -window " + xid_ + " " + shot + " 2>/dev/null");
    auto shown = LoadPixmap(shot);
    ASSERT_TRUE(shown) << "could not capture the window";
    EXPECT_TRUE(Near(PixelAt(*shown, 2, 2), {0, 255, 0}));
    EXPECT_TRUE(Near(PixelAt(*shown, shown->width - 2, shown->height - 2), {0, 0, 255}));
}

// A flip without vertical sync is on the window once the program sleeps, as the loading
// screen does after every flip; one with vertical sync at once.
TEST_F(WindowTest, FlipReachesTheWindowByTheNextDelayOrAtOnceWithSync) {
    TCamera* cam = CreateCamera();
    ScratchDir dir;
    const std::string shot = dir.File("window.png");
    const struct {
        int sync;
        Rgb colour;
    } cases[] = {{0, {250, 30, 0}}, {1, {0, 200, 40}}};
    for (const auto& c : cases) {
        SCOPED_TRACE("sync " + std::to_string(c.sync));
        CameraClsColor(cam, c.colour.r, c.colour.g, c.colour.b);
        RenderWorld();
        Flip(c.sync);
        if (c.sync == 0) Delay(1);
        Shell("import -window " + xid_ + " " + shot + " 2>/dev/null");
        auto shown = LoadPixmap(shot);
        ASSERT_TRUE(shown) << "could not capture the window";
        EXPECT_TRUE(Near(PixelAt(*shown, 2, 2), c.colour)) << PixelAt(*shown, 2, 2);
    }
}

TEST_F(WindowTest, CloseBoxLeavesTheWindowOpen) {
    // What a window manager sends when the close box is clicked.
    Display* display = glfwGetX11Display();
    Window xwin = glfwGetX11Window(window_->glfw);
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = xwin;
    ev.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = (long)XInternAtom(display, "WM_DELETE_WINDOW", False);
    ev.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, xwin, False, NoEventMask, &ev);
    XFlush(display);
    for (int i = 0; i < 20; ++i) {
        Flip(0);
        Delay(5);
    }
    EXPECT_EQ(glfwWindowShouldClose(window_->glfw), GLFW_FALSE);
    EXPECT_NE(Shell("xdotool search --name '^window test$'"), "");
}

struct KeyCase {
    const char* xname;
    int code;
};

class KeyTest : public WindowTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(KeyTest, HitReachesItsVirtualKeyCode) {
    const KeyCase c = GetParam();
    Xdo(std::string("key ") + c.xname);
    int hits = 0;
    EXPECT_TRUE(WaitFor([&] { return (hits += KeyHit(c.code)) > 0; })) << c.xname;
    EXPECT_EQ(hits, 1);
    EXPECT_EQ(KeyHit(c.code), 0);
}

// Every key the showcase asks for, and a few neighbours.
INSTANTIATE_TEST_SUITE_P(
    Keys, KeyTest,
    ::testing::Values(KeyCase{"BackSpace", 8}, KeyCase{"Tab", 9}, KeyCase{"Return", 13},
                      KeyCase{"Escape", 27}, KeyCase{"space", 32}, KeyCase{"1", 49},
                      KeyCase{"7", 55}, KeyCase{"a", 65}, KeyCase{"d", 68}, KeyCase{"m", 77},
                      KeyCase{"s", 83}, KeyCase{"t", 84}, KeyCase{"w", 87}, KeyCase{"F1", 112},
                      KeyCase{"F5", 116}, KeyCase{"F6", 117}, KeyCase{"F12", 123},
                      KeyCase{"Left", 37}, KeyCase{"Down", 40}, KeyCase{"Shift_L", 16},
                      KeyCase{"Shift_R", 161}, KeyCase{"Control_L", 17}),
    [](const auto& info) { return std::string(info.param.xname); });

TEST_F(WindowTest, KeyHitCountsPressesAndKeyDownFollowsTheKey) {
    Xdo("key a a a");
    int hits = 0;
    WaitFor([&] { return (hits += KeyHit(65)) >= 3; });
    EXPECT_EQ(hits, 3);
    Xdo("keydown w");
    EXPECT_TRUE(WaitFor([] { return KeyDown(87) == 1; }));
    EXPECT_EQ(KeyDown(87), 1);   // still held: reading does not clear it
    Xdo("keyup w");
    EXPECT_TRUE(WaitFor([] { return KeyDown(87) == 0; }));
    EXPECT_EQ(KeyHit(87), 1);
}

TEST_F(WindowTest, MouseButtonsPointerAndWheel) {
    Xdo("click 1");
    EXPECT_TRUE(WaitFor([] { return MouseHit(1) == 1; }));
    Xdo("click 3");   // the right button
    EXPECT_TRUE(WaitFor([] { return MouseHit(2) == 1; }));
    EXPECT_EQ(MouseHit(1), 0);
    Xdo("mousedown 1");
    EXPECT_TRUE(WaitFor([] { return MouseDown(1) == 1; }));
    Xdo("mouseup 1");
    EXPECT_TRUE(WaitFor([] { return MouseDown(1) == 0; }));

    MouseXSpeed();
    MouseYSpeed();
    Xdo("mousemove --window " + xid_ + " 40 55");
    EXPECT_TRUE(WaitFor([] { return MouseX() == 40 && MouseY() == 55; }));
    EXPECT_EQ(MouseXSpeed(), 30);
    EXPECT_EQ(MouseYSpeed(), 45);
    EXPECT_EQ(MouseXSpeed(), 0);

    MouseZSpeed();
    Xdo("click 4");
    int z = 0;
    EXPECT_TRUE(WaitFor([&] { return (z += MouseZSpeed()) != 0; }));
    EXPECT_EQ(z, 1);
}

TEST_F(WindowTest, MoveMouseWarpsThePointerInClientPixels) {
    MoveMouse(60, 70);
    // Read at once, before the window system reports the move...
    EXPECT_EQ(MouseX(), 60);
    EXPECT_EQ(MouseY(), 70);
    MouseXSpeed();
    MouseYSpeed();
    // ... and the real pointer is there: a move by xdotool from it reports the difference.
    for (int i = 0; i < 10; ++i) {
        PollSystem();
        Delay(5);
    }
    EXPECT_EQ(MouseX(), 60);
    Xdo("mousemove_relative -- 5 -3");
    EXPECT_TRUE(WaitFor([] { return MouseX() == 65; }));
    EXPECT_EQ(MouseY(), 67);
    EXPECT_EQ(MouseXSpeed(), 5);
    EXPECT_EQ(MouseYSpeed(), -3);
}

// Closes the graphics and opens new ones (later tests use them): what was loaded is drawn again.
TEST_F(WindowTest, NewGraphicsAfterEndGraphicsRedrawTheSameWorld) {
    ScratchDir dir;
    auto pix = TPixmap::Create(1, 1, PF_RGB888);
    pix->WritePixel(0, 0, 0xFF2060A0);
    ASSERT_TRUE(SavePixmapPNG(*pix, dir.File("t.png")));
    dir.Write("s.vert", "#version 120\nvoid main() { gl_Position = ftransform(); }\n");
    dir.Write("s.frag", "#version 120\nuniform float level;\n"
                        "void main() { gl_FragColor = vec4(level, 0.0, 0.0, 1.0); }\n");
    CreateCamera();
    TSprite* textured = CreateSprite();
    PositionEntity(textured, -1.5f, 0, 4);
    EntityFX(textured, 1);
    EntityTexture(textured, LoadTexture(dir.File("t.png")));
    TMesh* shaded = CreateCube();
    PositionEntity(shaded, 1.5f, 0, 6);
    TShader* shader = LoadShader("", dir.File("s.vert"), dir.File("s.frag"));
    float level = 1;
    UseFloat(shader, "level", level);
    ShadeEntity(shaded, shader);
    RenderWorld();
    auto before = GrabPixmap(0, 0, kCanW, kCanH);

    // A bare X server resets when its last client leaves, refusing connections for a moment;
    // a connection of our own keeps it up across EndGraphics.
    Display* keepAlive = XOpenDisplay(nullptr);
    EndGraphics();
    EXPECT_EQ(GrabPixmap(0, 0, 4, 4)->ReadPixel(0, 0), 0u);   // no graphics: a blank grab
    RenderWorld();                                            // and nothing to draw into
    window_ = CreateWindowGadget("window test", kWinX, kWinY, kWinW, kWinH);
    ASSERT_NE(window_, nullptr);
    canvas_ = CreateCanvas(window_, 0, 0, kCanW, kCanH);
    SetGraphics(canvas_);
    Graphics3D(kCanW, kCanH);
    RenderWorld();
    auto after = GrabPixmap(0, 0, kCanW, kCanH);
    const int y = kCanH / 2;
    for (int x : {kCanW / 2 - 33, kCanW / 2 + 22}) {
        EXPECT_TRUE(Near(PixelAt(*before, x, y), PixelAt(*after, x, y))) << x;
        EXPECT_FALSE(Near(PixelAt(*after, x, y), {0, 0, 0})) << x;
    }
    EXPECT_NE(ShaderProgramId(shader), 0);
    if (keepAlive) XCloseDisplay(keepAlive);
}

}  // namespace
