// Where the canvas draws: an offscreen framebuffer of the canvas's own size, so the canvas keeps
// its size whatever the window's client area is, and a grab always reads the frame last drawn.
// Without framebuffer objects the canvas draws straight into the window.
#pragma once

struct GLFWwindow;

namespace eng {

void CreateCanvasTarget(int width, int height);  // replaces any previous target
void DestroyCanvasTarget();
void BindCanvasTarget();                          // for drawing and for reading pixels
// GL rows count from the bottom: canvas row r (from the top) is GL row CanvasTargetHeight()-1-r.
int CanvasTargetHeight();
int CanvasTargetWidth();
// Copies the part of the canvas that lies inside the client area to the window's back buffer,
// the canvas's top-left corner at client position (x, y).
void PresentCanvas(GLFWwindow* window, int x, int y);

}  // namespace eng
