// Our 3D engine, 2D layer, window and polled input: the flat API the showcase calls.
// Conventions (axes, rotation order, flags, file formats) are fixed in ENGINE.md of the
// project documents; the classes behind these calls live in engine/src and never leak GL or
// GLFW types here. Every entity handle is a TEntity*; the aliases only say what is expected.
#pragma once

#include <memory>
#include <string>

struct TPixmap;      // platform/platform.h

struct TEntity;      // pivots, cameras, lights, meshes, sprites
struct TSurface;     // a mesh surface (vertices, triangles, brush, shader)
struct TBrush;       // a surface's material as a model file gives it
struct TTexture;
struct TShader;
struct TImageFont;
struct TGadget;      // the window and the canvas

using TPivot = TEntity;
using TCamera = TEntity;
using TLight = TEntity;
using TMesh = TEntity;
using TSprite = TEntity;

//------------------------------------------------------------------------------------------------
// Desktop, window, canvas, graphics
//------------------------------------------------------------------------------------------------
int DesktopWidth();                                  // primary display, pixels
int DesktopHeight();
int DesktopClientWidth();                            // work area (desktop without panels)
int DesktopClientHeight();
// A window with a title bar and close box, no resizing; x, y, w, h is its outer rectangle.
// A click on the close box has no effect.
TGadget* CreateWindowGadget(const std::string& title, int x, int y, int w, int h);
// A canvas of w x h pixels whose top-left corner sits at the window's client-area origin;
// parts beyond the client area are not visible. Owns the OpenGL 2.1 compatibility context.
TGadget* CreateCanvas(TGadget* window, int x, int y, int w, int h);
void ActivateGadget(TGadget* gadget);                // keyboard focus
int GadgetWidth(TGadget* gadget);
int GadgetHeight(TGadget* gadget);
void SetGraphics(TGadget* canvas);                   // make the canvas's context current
void Graphics3D(int width, int height);              // engine set-up on the current canvas
int GraphicsWidth();                                 // size given to Graphics3D (640 x 480 before)
int GraphicsHeight();
// Presents the canvas; 1 waits for vsync. With 0 the frame reaches the window by the next
// Delay, input poll, RenderWorld, GrabPixmap or Flip, as a GPU would present it meanwhile.
void Flip(int sync);
void EndGraphics();                                  // close window and context (tests)

//------------------------------------------------------------------------------------------------
// Polled input (Windows virtual-key codes; mouse buttons 1 left, 2 right, 3 middle)
// Events are pumped by Flip and by every query.
//------------------------------------------------------------------------------------------------
void EnablePolledInput();
void PollSystem();                                   // pump window events now
int KeyHit(int key);                                 // presses since the last query, then cleared
int KeyDown(int key);                                // 1 while held
int MouseHit(int button);
int MouseDown(int button);
int MouseX();                                        // pointer in client-area pixels
int MouseY();
int MouseXSpeed();                                   // change since the last reading
int MouseYSpeed();
int MouseZSpeed();                                   // wheel
void MoveMouse(int x, int y);                        // warp, client-area pixels
void FlushKeys();
void FlushMouse();

//------------------------------------------------------------------------------------------------
// Entities
//------------------------------------------------------------------------------------------------
TPivot* CreatePivot(TEntity* parent = nullptr);
TCamera* CreateCamera(TEntity* parent = nullptr);
TLight* CreateLight(int type = 1, TEntity* parent = nullptr); // 1 directional, 2 point, 3 spot
TMesh* CreateMesh(TEntity* parent = nullptr);
TMesh* CreateCube(TEntity* parent = nullptr);        // corners at +-1, 24 vertices, 12 triangles
TMesh* CreateSphere(int segments = 8, TEntity* parent = nullptr); // radius 1
TSprite* CreateSprite(TEntity* parent = nullptr);    // quad at +-1 in local XY, front on -Z
TSprite* LoadSprite(const std::string& file, int textureFlags = 1, TEntity* parent = nullptr);
TMesh* LoadMesh(const std::string& file, TEntity* parent = nullptr);     // one static mesh
TMesh* LoadAnimMesh(const std::string& file, TEntity* parent = nullptr); // node tree kept
TEntity* CopyEntity(TEntity* entity, TEntity* parent = nullptr);         // shares geometry
void FreeEntity(TEntity* entity);                    // with its children
void HideEntity(TEntity* entity);
void ShowEntity(TEntity* entity);
int EntityHidden(TEntity* entity);                   // 1 when it or an ancestor is hidden
void EntityParent(TEntity* entity, TEntity* parent, int global = 1);
TEntity* GetParent(TEntity* entity);
int CountChildren(TEntity* entity);
TEntity* GetChild(TEntity* entity, int index);       // index from 1, creation order
TEntity* FindChild(TEntity* entity, const std::string& name); // depth first, exact name
std::string EntityName(TEntity* entity);             // node name from the model file, "" if made
void NameEntity(TEntity* entity, const std::string& name);
std::string EntityClass(TEntity* entity);            // "Pivot", "Camera", "Light", "Mesh", "Sprite"
void ClearWorld();                                   // free every entity, texture and shader

//------------------------------------------------------------------------------------------------
// Transforms (global = 0: parent space, 1: world space)
//------------------------------------------------------------------------------------------------
void PositionEntity(TEntity* entity, float x, float y, float z, int global = 0);
void MoveEntity(TEntity* entity, float x, float y, float z);   // along its own axes
void TranslateEntity(TEntity* entity, float x, float y, float z, int global = 0);
void RotateEntity(TEntity* entity, float pitch, float yaw, float roll, int global = 0);
void TurnEntity(TEntity* entity, float pitch, float yaw, float roll, int global = 0);
void ScaleEntity(TEntity* entity, float x, float y, float z, int global = 0);
void PointEntity(TEntity* entity, TEntity* target, float roll = 0);
void AlignToVector(TEntity* entity, float x, float y, float z, int axis, float rate = 1);
float EntityX(TEntity* entity, int global = 0);
float EntityY(TEntity* entity, int global = 0);
float EntityZ(TEntity* entity, int global = 0);
float EntityPitch(TEntity* entity, int global = 0);
float EntityYaw(TEntity* entity, int global = 0);
float EntityRoll(TEntity* entity, int global = 0);
float EntityScaleX(TEntity* entity, int global = 0);
float EntityScaleY(TEntity* entity, int global = 0);
float EntityScaleZ(TEntity* entity, int global = 0);
float EntityDistance(TEntity* a, TEntity* b);        // between world positions
void TFormPoint(float x, float y, float z, TEntity* source, TEntity* dest);   // null = world
void TFormVector(float x, float y, float z, TEntity* source, TEntity* dest);  // no translation
void TFormNormal(float x, float y, float z, TEntity* source, TEntity* dest);  // normalised
float TFormedX();
float TFormedY();
float TFormedZ();

//------------------------------------------------------------------------------------------------
// Meshes and surfaces (surfaces from 1, vertices and triangles from 0)
//------------------------------------------------------------------------------------------------
TSurface* CreateSurface(TMesh* mesh, TBrush* brush = nullptr);
int CountSurfaces(TMesh* mesh);
TSurface* GetSurface(TMesh* mesh, int index);        // null when out of range
int AddVertex(TSurface* surf, float x, float y, float z, float u = 0, float v = 0, float w = 0);
int AddTriangle(TSurface* surf, int v0, int v1, int v2); // clockwise seen from the front
int CountVertices(TSurface* surf);
int CountTriangles(TSurface* surf);
void VertexCoords(TSurface* surf, int vid, float x, float y, float z);
void VertexNormal(TSurface* surf, int vid, float nx, float ny, float nz);
void VertexColor(TSurface* surf, int vid, float r, float g, float b, float a = 1); // 0..255, 0..1
void VertexTexCoords(TSurface* surf, int vid, float u, float v, float w = 0, int set = 0);
float VertexX(TSurface* surf, int vid);
float VertexY(TSurface* surf, int vid);
float VertexZ(TSurface* surf, int vid);
float VertexNX(TSurface* surf, int vid);
float VertexNY(TSurface* surf, int vid);
float VertexNZ(TSurface* surf, int vid);
float VertexRed(TSurface* surf, int vid);
float VertexGreen(TSurface* surf, int vid);
float VertexBlue(TSurface* surf, int vid);
float VertexAlpha(TSurface* surf, int vid);
float VertexU(TSurface* surf, int vid, int set = 0);
float VertexV(TSurface* surf, int vid, int set = 0);
float VertexW(TSurface* surf, int vid, int set = 0);
int TriangleVertex(TSurface* surf, int tri, int corner); // corner 0..2
void UpdateNormals(TMesh* mesh);                     // smooth normals from the triangles
void FlipMesh(TMesh* mesh);                          // reverse winding, negate normals
void FitMesh(TMesh* mesh, float x, float y, float z, float w, float h, float d, int uniform = 0);
void ScaleMesh(TMesh* mesh, float x, float y, float z);
void PositionMesh(TMesh* mesh, float x, float y, float z);
float MeshWidth(TMesh* mesh);                        // bounding box of the vertices
float MeshHeight(TMesh* mesh);
float MeshDepth(TMesh* mesh);
// The brush a model file gave the surface (null if none) and its texture file names.
TBrush* GetSurfaceBrush(TSurface* surf);
int CountBrushTextures(TBrush* brush);
std::string BrushTextureName(TBrush* brush, int index);  // relative to the model's folder

//------------------------------------------------------------------------------------------------
// Cameras
//------------------------------------------------------------------------------------------------
void CameraZoom(TCamera* cam, float zoom);           // horizontal FOV = 2 atan(1 / zoom)
void CameraRange(TCamera* cam, float nearZ, float farZ);
void CameraViewport(TCamera* cam, int x, int y, int w, int h); // canvas pixels, top-left origin
void CameraClsColor(TCamera* cam, float r, float g, float b);  // 0..255
void CameraClsMode(TCamera* cam, int color, int depth);
void CameraProject(TCamera* cam, float x, float y, float z);   // world point -> viewport pixels
float ProjectedX();
float ProjectedY();
float ProjectedZ();
int EntityInView(TEntity* entity, TCamera* cam);     // inside the view volume

//------------------------------------------------------------------------------------------------
// Appearance
//------------------------------------------------------------------------------------------------
void EntityColor(TEntity* entity, float r, float g, float b, int recursive = 0); // 0..255
void EntityAlpha(TEntity* entity, float alpha);
void EntityFX(TEntity* entity, int fx);              // 1 fullbright 2 vertex colours 4 flat
                                                     // 8 no fog 16 no culling 32 force alpha
void EntityBlend(TEntity* entity, int blend);        // 1 alpha, 2 multiply, 3 add
void EntityOrder(TEntity* entity, int order);        // != 0: no depth, larger first
void EntityShininess(TEntity* entity, float shininess);
void EntityTexture(TEntity* entity, TTexture* tex, int frame = 0, int index = 0);
void ScaleSprite(TSprite* sprite, float x, float y); // half-width, half-height
void SpriteViewMode(TSprite* sprite, int mode);      // 1 face camera, 2 free, 3 upright
void LightColor(TLight* light, float r, float g, float b); // 0..255
void LightRange(TLight* light, float range);
void AmbientLight(float r, float g, float b);        // default 127, 127, 127

//------------------------------------------------------------------------------------------------
// Textures (flags: 1 colour, 2 alpha, 4 masked, 8 mipmapped, 16 clamp U, 32 clamp V)
//------------------------------------------------------------------------------------------------
TTexture* LoadTexture(const std::string& file, int flags = 1); // blank one if it cannot load
TTexture* CreateTexture(int width, int height, int flags = 1, int frames = 1); // all zero
void TextureBlend(TTexture* tex, int blend);         // 0 none 1 alpha 2 multiply 3 add 4 dot3 5 mul2x
int TextureWidth(TTexture* tex);
int TextureHeight(TTexture* tex);
std::string TextureName(TTexture* tex);              // the file it came from, "" if created

//------------------------------------------------------------------------------------------------
// Shaders: one GL program per distinct pair of files; each TShader keeps its own values.
//------------------------------------------------------------------------------------------------
TShader* LoadShader(const std::string& name, const std::string& vertFile,
                    const std::string& fragFile);
void ShaderTexture(TShader* shader, TTexture* tex, const std::string& sampler, int unit = 0);
void SetFloat(TShader* shader, const std::string& name, float v);
void SetFloat2(TShader* shader, const std::string& name, float x, float y);
void SetFloat3(TShader* shader, const std::string& name, float x, float y, float z);
void SetFloat4(TShader* shader, const std::string& name, float x, float y, float z, float w);
void SetInteger(TShader* shader, const std::string& name, int v);
void UseFloat(TShader* shader, const std::string& name, float& v);      // read at every render
void UseFloat2(TShader* shader, const std::string& name, float& x, float& y);
void UseInteger(TShader* shader, const std::string& name, int& v);
void ShadeEntity(TEntity* entity, TShader* shader);
void ShadeSurface(TSurface* surf, TShader* shader);  // overrides the entity's shader
// What a shader will feed at its next render (for tests and tools).
TShader* GetEntityShader(TEntity* entity);
TShader* GetSurfaceShader(TSurface* surf);
const void* ShaderBoundAddress(TShader* shader, const std::string& name); // null if not bound
int ShaderHasUniform(TShader* shader, const std::string& name);           // set or bound
TTexture* ShaderSamplerTexture(TShader* shader, const std::string& sampler);
int ShaderProgramId(TShader* shader);                // 0 when the pair failed to build

//------------------------------------------------------------------------------------------------
// Rendering
//------------------------------------------------------------------------------------------------
void RenderWorld();                                  // every shown camera, in creation order
int RenderWorldRepaintsCanvas();                     // its cameras clear every canvas pixel
void Wireframe(int enable);

//------------------------------------------------------------------------------------------------
// 2D over 3D (canvas pixels, origin top-left, y down)
//------------------------------------------------------------------------------------------------
void BeginMax2D(int mode = 1);
void EndMax2D(int mode = 1);
TImageFont* LoadImageFont(const std::string& path, int size, int style = 0); // null on failure
void SetImageFont(TImageFont* font);                 // null = built-in default font
void SetScale(float x, float y);
void SetColor(int r, int g, int b);
void SetAlpha(float alpha);
void SetBlend(int mode);                             // 1 solid 2 mask 3 alpha 4 light 5 shade
void DrawText(const std::string& utf8, float x, float y);
int TextWidth(const std::string& utf8);              // sum of glyph advances, unscaled
int TextHeight(const std::string& utf8);             // the font's line height, unscaled
void DrawOval(float x, float y, float w, float h);   // filled
void DrawRect(float x, float y, float w, float h);   // filled
std::unique_ptr<TPixmap> GrabPixmap(int x, int y, int w, int h); // RGBA, top row first
