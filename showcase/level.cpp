// The level builder: floor, ceiling, walls and columns laid out on an 11 by 11 tile map, each
// piece merged into one of four shared meshes under `level`, plus the free-standing sphere.
// Also the mesh routines of the same family (texture-coordinate scaling, coloured merge, grid).
#include <vector>

#include "showcase/showcase.h"

namespace velmora {

// Builds the scenery by moving a cube and two hidden models from tile to tile and copying their
// triangles into shared meshes. BuildLevel walks the map once; MergeInto converts each copy into
// the destination's coordinates, so a piece must be scaled and positioned before it is merged. The
// merged meshes are created first, filled in the loop, and only then scaled and moved. `level`
// must exist beforehand, since they become its children. These globals keep the results after
// BuildLevel returns, except `cube`, which is freed.
TMesh* sphere = nullptr;
TMesh* cube = nullptr;
TMesh* floorMesh = nullptr;
TMesh* ceilingMesh = nullptr;
TMesh* wallMesh = nullptr;
TMesh* columnMesh = nullptr;
TMesh* ceilingModel = nullptr;
TMesh* columnModel = nullptr;

// 11 rows of 11 cells, row after row; non-zero is a wall.
const int levelMap[121] = {
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 1, 1, 0, 0, 0, 0, 0, 1, 1, 0,
    0, 1, 0, 0, 0, 0, 0, 0, 1, 1, 0,
    0, 1, 0, 0, 0, 0, 0, 0, 1, 1, 0,
    0, 1, 0, 0, 0, 0, 0, 0, 1, 1, 0,
    1, 1, 1, 0, 1, 0, 0, 0, 1, 1, 0,
    1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0,
    1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0,
    1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0,
    1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0,
    1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0,
};

namespace {

const int maxSurfaceVertices = 32000;

// A building model that is missing or holds no geometry leaves its piece out of the level. The
// model loader has already named a file that is missing or damaged; a file that loads but holds
// no surface is named here.
bool UsableBuildingModel(TMesh* model, const std::string& file) {
    if (!model) return false;
    // Surfaces are numbered from 1, and MergeInto reads this same first surface, so a model
    // without it could not be merged.
    if (GetSurface(model, 1)) return true;
    Print(file + ": the model holds no surface; the level is built without it");
    return false;
}

// The model serves as a stamp: it stays hidden, and what appears in the level are the copies
// merged from it. The scale set here reaches those copies through TFormPoint.
TMesh* LoadHiddenModel(const std::string& file, float sx, float sy, float sz) {
    TMesh* model = LoadMesh(file);
    if (!model) return nullptr;
    ScaleEntity(model, sx, sy, sz, 0);
    HideEntity(model);
    return model;
}

// The merge of both variants: only the vertex colour differs.
void MergeInto(TMesh* source, TMesh* destination, float red, float green, float blue, float alpha) {
    TSurface* from = GetSurface(source, 1);
    // New geometry goes to the last surface, so the destination must already have one;
    // CreateMergeMesh adds it.
    TSurface* target = GetSurface(destination, CountSurfaces(destination));
    if (CountVertices(target) + CountVertices(from) > maxSurfaceVertices) {
        target = CreateSurface(destination);
    }
    int slot[3];
    const int triangles = CountTriangles(from);
    for (int t = 0; t < triangles; ++t) {
        for (int c = 0; c < 3; ++c) {
            const int v = TriangleVertex(from, t, c);
            // Converts from the source's space to the destination's. The result is held until the
            // next TFormPoint call, so it has to be read at once.
            TFormPoint(VertexX(from, v), VertexY(from, v), VertexZ(from, v), source, destination);
            slot[c] = AddVertex(target, TFormedX(), TFormedY(), TFormedZ(), VertexU(from, v, 0),
                                VertexV(from, v, 0), 0);
            VertexNormal(target, slot[c], VertexNX(from, v), VertexNY(from, v), VertexNZ(from, v));
            VertexColor(target, slot[c], red, green, blue, alpha);
        }
        AddTriangle(target, slot[0], slot[1], slot[2]);
    }
}

TMesh* CreateMergeMesh() {
    TMesh* mesh = CreateMesh(level);
    CreateSurface(mesh);
    return mesh;
}

}  // namespace

void MergeMesh(TMesh* source, TMesh* destination) {
    MergeInto(source, destination, 255, 255, 255, 1.0f);
}

// Colour channels run from 0 to 255 but alpha from 0 to 1, as the plain white merge above shows.
void MergeMeshColored(TMesh* source, TMesh* destination, int red, int green, int blue, float alpha) {
    MergeInto(source, destination, static_cast<float>(red), static_cast<float>(green),
              static_cast<float>(blue), alpha);
}

// Each coordinate is multiplied first and shifted afterwards: u = 0.5 with factor 2 and offset
// 0.25 becomes 1.25. The change is made in place, so a second call works on the result of the
// first.
void ScaleTexCoords(TMesh* mesh, float uFactor, float vFactor, float uOffset, float vOffset) {
    const int surfaces = CountSurfaces(mesh);
    for (int s = 1; s <= surfaces; ++s) {
        TSurface* surf = GetSurface(mesh, s);
        const int vertices = CountVertices(surf);
        for (int n = 0; n < vertices; ++n) {
            const float u = VertexU(surf, n, 0);
            const float v = VertexV(surf, n, 0);
            VertexTexCoords(surf, n, u * uFactor + uOffset, v * vFactor + vOffset, 0, 0);
        }
    }
}

// Makes a flat square grid facing up, with (cells + 1) squared shared vertices and two triangles
// per cell: 2 cells give 9 vertices and 8 triangles. `cells` must be at least 1, because the
// texture step divides by it.
TMesh* CreateGridMesh(int cells) {
    const int side = cells + 1;
    std::vector<int> index(static_cast<size_t>(side) * side);
    // Maps column j and row i to the stored vertex number: with 2 cells, side is 3 and at(1, 2) is
    // entry 2 * 3 + 1 = 7.
    auto at = [&](int j, int i) -> int& { return index[static_cast<size_t>(i) * side + j]; };
    TMesh* mesh = CreateMesh();
    TSurface* surf = CreateSurface(mesh);
    const float step = 1.0f / static_cast<float>(cells);
    const float half = 0.5f * static_cast<float>(cells);
    for (int i = 0; i <= cells; ++i) {
        for (int j = 0; j <= cells; ++j) {
            // Subtracting `half` centres the grid: 2 cells give positions -1, 0 and 1. The v
            // coordinate runs from 0 down to -1 as i grows.
            at(j, i) = AddVertex(surf, static_cast<float>(j) - half, 0, static_cast<float>(i) - half,
                                 static_cast<float>(j) * step, -(static_cast<float>(i) * step), 0);
            VertexNormal(surf, at(j, i), 0, 1, 0);
        }
    }
    for (int i = 0; i < cells; ++i) {
        for (int j = 0; j < cells; ++j) {
            // Both triangles share the diagonal from (j, i) to (j + 1, i + 1) and list their
            // corners in the same turning direction, so they face the same side.
            AddTriangle(surf, at(j, i), at(j + 1, i + 1), at(j + 1, i));
            AddTriangle(surf, at(j, i), at(j, i + 1), at(j + 1, i + 1));
        }
    }
    // Fits the grid into -0.5 to 0.5 on x and z, so `cells` changes its density and not its size.
    FitMesh(mesh, -0.5f, 0, -0.5f, 1, 0, 1, 1);
    return mesh;
}

void BuildLevel() {
    const float S = levelscale;

    // Created without `level` as parent, so moving the level at the end leaves the sphere where it
    // is.
    sphere = CreateSphere(32);
    ScaleEntity(sphere, 0.5f * S, 0.5f * S, 0.5f * S, 0);
    PositionEntity(sphere, 2.0f * S, 0, 0, 0);

    cube = CreateCube(level);
    ScaleEntity(cube, S, 2.0f * S, S, 0);

    floorMesh = CreateMergeMesh();
    ceilingMesh = CreateMergeMesh();
    wallMesh = CreateMergeMesh();
    columnMesh = CreateMergeMesh();
    LoadingTick(1);

    const std::string ceilingFile = "models/ceiling.b3d";
    const std::string columnFile = "models/column.b3d";
    ceilingModel = LoadHiddenModel(ceilingFile, 1, 0.75f, 1);
    const bool haveCeiling = UsableBuildingModel(ceilingModel, ceilingFile);
    LoadingTick(1);
    columnModel = LoadHiddenModel(columnFile, 1.6f, 1.1f, 1.6f);
    const bool haveColumns = UsableBuildingModel(columnModel, columnFile);

    const int* cell = levelMap;
    for (int x = -10; x <= 10; x += 2) {
        for (int z = -10; z <= 10; z += 2) {
            LoadingTick(1);
            // Must advance exactly once per tile, whatever is built there. Both loops take 11
            // steps, which uses up the 121 cells: x picks the row and z the column.
            const int w = *cell++;
            if (haveCeiling) {
                PositionEntity(ceilingModel, static_cast<float>(x) * S, 0, static_cast<float>(z) * S, 0);
                MergeMesh(ceilingModel, ceilingMesh);
            }
            PositionEntity(cube, static_cast<float>(x) * S, 0, static_cast<float>(z) * S, 0);
            MergeMesh(cube, floorMesh);
            if (w != 0) {
                // Walls are placed mirrored from their cell: row 1, column 1 has x = z = -8 and
                // puts its wall at 10 * S, 8 * S. The cube was just merged as floor, so moving it
                // again does not disturb that copy.
                PositionEntity(cube, static_cast<float>(2 - x) * S, S, static_cast<float>(-z) * S, 0);
                MergeMesh(cube, wallMesh);
            }
            // Columns stand on the corners between tiles, one unit further on both axes. The last
            // row and column are left out, which gives 10 by 10 columns.
            if (haveColumns && x <= 9 && z <= 9) {
                PositionEntity(columnModel, static_cast<float>(x + 1) * S, -1.1f * S,
                               static_cast<float>(z + 1) * S, 0);
                MergeMesh(columnModel, columnMesh);
            }
        }
    }

    ScaleEntity(ceilingMesh, 1, 1, 1, 0);
    PositionEntity(ceilingMesh, 0, 1.5f * S, 0, 0);
    ScaleTexCoords(ceilingMesh, 1, 1, 0, 0);
    // A y scale of 0 presses the merged cubes into a plane. This has to wait until the loop is
    // over, because merging converts points into this mesh's space and a zero scale cannot be
    // inverted.
    ScaleEntity(floorMesh, 1, 0, 1, 0);
    PositionEntity(floorMesh, 0, -1.1f * S, 0, 0);
    ScaleTexCoords(floorMesh, 1, 1, 0, 0);

    // The merges copied its vertices, so the cube is no longer needed; clearing the pointer keeps
    // the global from referring to a freed entity.
    FreeEntity(cube);
    cube = nullptr;
    // Moved last, so the merged meshes shift together as children of `level`.
    PositionEntity(level, -5.0f * S, 0, S, 0);
}

}  // namespace velmora
