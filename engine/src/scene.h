// The engine's scene data: entities in one tree, mesh geometry shared between copies,
// camera, light and sprite parameters, and the appearance state that rendering reads.
// The CPU side (entity.cpp, transform.cpp, mesh.cpp, camera.cpp, b3d.cpp) owns and edits it;
// the GPU side (render.cpp, texture.cpp, shader.cpp) reads it and keeps its GL handles here.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/src/math3d.h"
#include "engine/src/serial.h"

enum class EntityKind { Pivot, Camera, Light, Mesh, Sprite };

struct Vertex {
    eng::Vec3 pos;
    eng::Vec3 normal;
    float r = 255, g = 255, b = 255, a = 1;   // colour 0..255, alpha 0..1
    float uvw[2][3] = {{0, 0, 0}, {0, 0, 0}};  // two texture-coordinate sets
};

// A surface's material as a model file describes it (B3D BRUS).
struct TBrush {
    std::string name;
    float r = 255, g = 255, b = 255, a = 1;    // 0..255, alpha 0..1
    float shininess = 0;
    int blend = 1;
    int fx = 0;
    std::vector<std::string> textureFiles;     // relative to the model's folder
    std::vector<int> textureFlags;             // TEXS flags of each texture
    std::vector<int> textureBlends;            // TEXS blend of each texture
    std::vector<TTexture*> textures;           // not owned; loaded by rendering on first use
    std::string modelDir;                      // folder of the model file ("" when none)
};

struct MeshData;

// A run of consecutive triangles of a surface and the box around them, for culling parts of
// big meshes: skipped runs are wholly outside the view, the others keep their order.
struct TriangleChunk {
    eng::Vec3 boundsMin, boundsMax;
    uint32_t firstIndex = 0, indexCount = 0;
};

struct TSurface {
    MeshData* owner = nullptr;                 // not owned; the geometry this surface is part of
    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;             // three a triangle, clockwise from the front
    std::unique_ptr<TBrush> brush;             // owned; null for surfaces made by code
    TShader* shader = nullptr;                 // not owned; overrides the entity's shader
    bool dirty = true;                         // geometry changed since the last upload
    unsigned vbo = 0, ibo = 0;                 // GL buffers, owned by rendering
    std::vector<TriangleChunk> chunks;         // made at upload when the surface is big
};

// Geometry shared between a mesh and its copies.
struct MeshData {
    uint64_t serial = NewSerial();
    std::vector<std::unique_ptr<TSurface>> surfaces;
    bool boundsDirty = true;
    eng::Vec3 boundsMin, boundsMax;            // cached by mesh.cpp
};

struct CameraData {
    float zoom = 1;
    float nearZ = 1, farZ = 1000;
    int vx = 0, vy = 0, vw = 0, vh = 0;        // viewport, canvas pixels, top-left origin
    float clsR = 0, clsG = 0, clsB = 0;        // 0..255
    bool clsColor = true, clsDepth = true;
};

struct LightData {
    int type = 1;                              // 1 directional, 2 point, 3 spot
    float r = 255, g = 255, b = 255;           // 0..255
    float range = 1000;
};

struct SpriteData {
    float scaleX = 1, scaleY = 1;              // half-width, half-height
    int viewMode = 1;                          // 1 face camera, 2 free, 3 upright
};

struct TEntity {
    EntityKind kind = EntityKind::Pivot;
    std::string name;
    TEntity* parent = nullptr;                 // not owned
    std::vector<TEntity*> children;            // not owned (the world owns every entity)
    uint64_t serial = 0;                       // creation order

    // Local transform: world = parentWorld * T(position) * R(rotation) * S(scale)
    eng::Vec3 position;
    eng::Mat4 rotation;                        // pure rotation
    eng::Vec3 scale{1, 1, 1};
    mutable eng::Mat4 worldCache;
    mutable bool worldDirty = true;            // set on this entity and its subtree on change

    bool hidden = false;                       // its own flag; ancestors hide it too

    // Appearance
    float r = 255, g = 255, b = 255;           // 0..255, not clamped
    float alpha = 1;
    int fx = 0;
    int blend = 1;
    int order = 0;
    float shininess = 0;
    TTexture* textures[8] = {};                // not owned; by slot
    TShader* shader = nullptr;                 // not owned

    std::shared_ptr<MeshData> mesh;            // meshes and sprites
    CameraData camera;
    LightData light;
    SpriteData sprite;
};

namespace eng {

// The world: owns every entity, texture and shader; keeps creation order.
std::vector<TEntity*>& AllEntities();          // creation order, live entities only
const Mat4& WorldMatrix(const TEntity* e);     // cached, recomputed when dirty
void MarkTransformDirty(TEntity* e);           // e and its subtree
bool IsEffectivelyHidden(const TEntity* e);    // its own flag or an ancestor's
void UpdateBounds(MeshData& mesh);             // recompute boundsMin/Max if dirty
// Bounding sphere of an entity in world space: a point for pivots, cameras and lights.
void WorldSphere(const TEntity* e, Vec3& centre, float& radius);
Mat4 CameraProjection(const TEntity* cam);     // GL-style projection from zoom, range, viewport
Mat4 CameraView(const TEntity* cam);           // world -> camera space (camera looks along +Z)

// Canvas size that Graphics3D sets (640 x 480 before); new cameras take it as their viewport.
struct GraphicsSizeState { int w = 640, h = 480; };
GraphicsSizeState& GraphicsSize();

// Called by ClearWorld after every entity is freed, so rendering can drop its textures and
// shaders too (null: nothing more to free).
using ClearWorldHook = void (*)();
ClearWorldHook& ClearWorldResources();

// Ambient light set by AmbientLight (0..255).
struct AmbientState { float r = 127, g = 127, b = 127; };
AmbientState& Ambient();

}  // namespace eng
