// The materials of the level and of the props, painted into map sets.
#pragma once

#include "assets/gen/painted_maps.h"

namespace assetgen {

// Level materials, tiling, 512 x 512.
MapSet PaintFloorTiles();    // "test1": stone floor tiles
MapSet PaintBrickWall();     // "test2": brick wall
MapSet PaintMossyRock();     // "moss": rock overgrown with moss
MapSet PaintMetalPlates();   // "metal": riveted metal plates
MapSet PaintBasalt();        // "basalt": dark basalt

// Prop materials, 256 x 256, laid out in the cells of prop_atlas.h.
MapSet PaintTorch();         // wood and wrought iron
MapSet PaintBrazier();       // iron and glowing coals
MapSet PaintCandle();        // wax and iron
MapSet PaintGem();           // crystal

}  // namespace assetgen
