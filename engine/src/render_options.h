// The renderer's shortcuts: ways of drawing less that leave every pixel as it would be
// without them. Each can be switched off, so that tests can render the same scene both ways
// and compare the bytes.
#pragma once

namespace eng {

struct RenderShortcuts {
    // Integer uniforms compiled into the programs, so switched-off features cost nothing.
    bool specialisePrograms = true;
    // Opaque surfaces big on screen write depth first, hiding what lies behind them.
    bool depthPrepass = true;
    // Big surfaces are drawn by runs of triangles, skipping the runs outside the view.
    bool cullChunks = true;
    // Nothing else is drawn when the last on-top item (negative order) covers the viewport.
    bool skipCoveredScene = true;
    // A camera draws nothing where a camera drawn after it clears colour and depth.
    bool skipRepaintedPixels = true;
};

RenderShortcuts& Shortcuts();

}  // namespace eng
