// RenderWorld: every shown camera in creation order. For each camera the draw list is prepared
// first (culling, looks, matrices, sorting) and then submitted, so the engine's own CPU time is
// measurable apart from the driver's. Order of drawing within a camera:
//   1. EntityOrder > 0, larger first, without depth test or write (behind everything else);
//   2. opaque surfaces, sorted by program, shader, texture and geometry to save GL switches;
//   3. transparent surfaces, farthest first, depth-tested without depth write;
//   4. EntityOrder < 0, larger first, without depth test or write (on top of everything).
#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include "engine/engine.h"
#include "engine/src/builtin_shading.h"
#include "engine/src/canvas_target.h"
#include "engine/src/draw2d.h"
#include "engine/src/gl.h"
#include "engine/src/gl_state.h"
#include "engine/src/lights.h"
#include "engine/src/render_stats.h"
#include "engine/src/scene.h"
#include "engine/src/shader.h"
#include "engine/src/sprite.h"
#include "engine/src/surface_buffers.h"
#include "engine/src/texture.h"
#include "engine/src/window.h"

namespace eng {

namespace {

// The values are the drawing order: ItemBefore sorts by group, smallest first.
enum Group { kBehind = 0, kOpaque = 1, kTransparent = 2, kOnTop = 3 };

// One surface as one camera sees it. Prepare fills in everything Submit needs, and the raw
// pointers are good only until the next Prepare, as the list is rebuilt for each camera.
struct DrawItem {
    TEntity* entity;
    TSurface* surf;
    TShader* shader;              // null: built-in shading
    unsigned program;
    unsigned textureKey;          // first texture in use, for grouping
    int group;
    int order;
    int surfIndex;
    float depth;                  // eye-space z of the entity's origin
    Mat4 modelView;
    SurfaceLook look;
};

struct Renderer {
    std::vector<DrawItem> items;      // reused every camera: no allocation once grown
    std::vector<float> colorScratch;  // vertex colours tinted by the entity colour
    uint64_t pass = 0;
    bool wireframe = false;
    RenderStats stats;
};

Renderer& R() {
    static Renderer r;
    return r;
}

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

// std::sort doesn't keep equal items in place, so ties end on serial and surface number. Without
// that, surfaces at equal depth could swap places between frames and flicker.
bool ItemBefore(const DrawItem& a, const DrawItem& b) {
    if (a.group != b.group) return a.group < b.group;
    switch (a.group) {
        case kOpaque:
            if (a.program != b.program) return a.program < b.program;
            if (a.shader != b.shader) return a.shader < b.shader;
            if (a.textureKey != b.textureKey) return a.textureKey < b.textureKey;
            if (a.entity->mesh != b.entity->mesh) return a.entity->mesh < b.entity->mesh;
            break;
        case kTransparent:
            // The camera looks along +Z, so a larger depth is farther away: 50 is drawn before 10
            // and the nearer surface blends over it.
            if (a.depth != b.depth) return a.depth > b.depth;
            break;
        default:
            // Serves both ordered groups. Among negative orders -1 comes before -3, so -3 ends up
            // on top.
            if (a.order != b.order) return a.order > b.order;
            break;
    }
    if (a.entity->serial != b.entity->serial) return a.entity->serial < b.entity->serial;
    return a.surfIndex < b.surfIndex;
}

// Used only as a sort key. A shader's samplers replace the look's textures here, and 0 stands for
// no texture.
unsigned FirstTexture(const DrawItem& item) {
    if (item.shader) {
        for (const auto& s : item.shader->samplers)
            if (s.texture) return TextureHandle(s.texture);
        return 0;
    }
    for (int i = 0; i < item.look.textureCount; ++i)
        if (item.look.textures[i]) return TextureHandle(item.look.textures[i]);
    return 0;
}

void Prepare(TEntity* cam, const Mat4& view, const Mat4& camWorld) {
    auto& items = R().items;
    items.clear();
    for (TEntity* e : AllEntities()) {
        if (e->kind != EntityKind::Mesh && e->kind != EntityKind::Sprite) continue;
        // An entity with zero alpha is dropped whole, before any matrix or look is worked out for
        // it.
        if (!e->mesh || e->mesh->surfaces.empty() || e->alpha <= 0 || IsEffectivelyHidden(e))
            continue;
        if (!EntityInView(e, cam)) continue;
        // A sprite's matrix depends on the camera, so it can't come from the world cache and is
        // built anew for each one.
        const Mat4 model =
            e->kind == EntityKind::Sprite ? SpriteMatrix(e, camWorld) : WorldMatrix(e);
        const Mat4 modelView = view * model;
        int index = 0;
        for (auto& surfPtr : e->mesh->surfaces) {
            TSurface& surf = *surfPtr;
            // Counted before the empty test, so a surface's number is its place in the mesh
            // whether or not earlier ones are skipped.
            ++index;
            if (surf.indices.empty()) continue;
            items.emplace_back();
            DrawItem& item = items.back();
            item.entity = e;
            item.surf = &surf;
            // A surface's own shader wins over the entity's.
            item.shader = surf.shader ? surf.shader : e->shader;
            item.program = ShaderProgram(item.shader);
            // Program 0 means there is nothing usable to run, so the item falls back to built-in
            // shading. This has to happen before ResolveLook, which is told whether a shader is in
            // use.
            if (!item.program) item.shader = nullptr;
            ResolveLook(e, surf, item.shader != nullptr, item.look);
            item.order = e->order;
            // A nonzero order outranks transparency. A transparent surface on an ordered entity
            // still blends, because BlendFor looks at the look and not at the group.
            item.group = e->order > 0 ? kBehind : e->order < 0 ? kOnTop
                                                : item.look.transparent ? kTransparent : kOpaque;
            item.surfIndex = index;
            // A NaN would break the sort's ordering; such an entity draws as if at the eye.
            item.depth = std::isnan(modelView.at(2, 3)) ? 0 : modelView.at(2, 3);
            item.modelView = modelView;
            // Needs the final shader and the resolved look, so it comes last.
            item.textureKey = FirstTexture(item);
        }
    }
    std::sort(items.begin(), items.end(), ItemBefore);
}

BlendFunc BlendFor(const SurfaceLook& look) {
    // The blend mode matters only for transparent surfaces; an opaque one with mode 3 is still
    // drawn without blending.
    if (!look.transparent) return BlendFunc::Off;
    switch (look.blend) {
        case 2: return BlendFunc::Multiply;
        case 3: return BlendFunc::Add;
        default: return BlendFunc::Alpha;
    }
}

bool IsWhite(const float c[4]) { return c[0] == 1 && c[1] == 1 && c[2] == 1 && c[3] == 1; }

// Vertex colours times the entity's colour and alpha, in a buffer kept between frames.
const float* TintedColors(const TSurface& surf, const float tint[4]) {
    // One buffer serves every surface, so the returned pointer holds only until the next call.
    auto& out = R().colorScratch;
    out.resize(surf.vertices.size() * 4);
    for (size_t i = 0; i < surf.vertices.size(); ++i) {
        const Vertex& v = surf.vertices[i];
        // Colour is stored as 0 to 255 and scaled to 0 to 1 first: 255 with a tint of 0.5 gives
        // 0.5. Alpha is already 0 to 1 and is only multiplied.
        out[i * 4 + 0] = v.r / 255.0f * tint[0];
        out[i * 4 + 1] = v.g / 255.0f * tint[1];
        out[i * 4 + 2] = v.b / 255.0f * tint[2];
        out[i * 4 + 3] = v.a * tint[3];
    }
    return out.data();
}

// Expects the projection and the lights to be set and the list sorted. State goes through GLState,
// so neighbours that need the same settings cost few GL calls.
void Submit() {
    GLState& st = State();
    glMatrixMode(GL_MODELVIEW);
    float shininess = -1;
    for (DrawItem& item : R().items) {
        const SurfaceLook& look = item.look;
        const bool depthTested = item.group == kOpaque || item.group == kTransparent;
        st.DepthTest(depthTested);
        // Only opaque surfaces write depth. A transparent one that did would hide whatever is
        // drawn behind it later.
        st.DepthWrite(item.group == kOpaque);
        st.CullBack((look.fx & 16) == 0);
        st.Blend(BlendFor(look));
        SurfaceArrays arrays;
        if (item.shader) {
            ApplyShader(item.shader, R().pass);
            arrays.units = 2;   // gl_MultiTexCoord0 and 1
            arrays.texCoordSets[0] = 0;
            arrays.texCoordSets[1] = 1;
        } else {
            ApplyBuiltinShading(look, arrays);
        }
        const bool vertexColors = (look.fx & 2) != 0;
        // With a white tint the surface's stored colours can be used as they are, which saves
        // rebuilding them on the CPU for this draw.
        arrays.colors = vertexColors && IsWhite(look.color);
        if (look.shininess != shininess) {
            shininess = look.shininess;
            // GL accepts 0 to 128 here and reports an error outside that range, leaving the old
            // value in place.
            glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS,
                        std::min(128.0f, std::max(0.0f, shininess)));
        }
        glLoadMatrixf(item.modelView.m);
        // A surface that can't be bound is skipped and not counted as a draw call. The tinted
        // colours must follow this call, since they replace the colour array it sets up.
        if (!BindSurface(*item.surf, arrays)) continue;
        if (vertexColors && !arrays.colors)
            OverrideColorArray(TintedColors(*item.surf, look.color));
        else if (!vertexColors) glColor4fv(look.color);
        // The null pointer is offset 0 in the bound index buffer, not a missing array.
        glDrawElements(GL_TRIANGLES, (GLsizei)item.surf->indices.size(), GL_UNSIGNED_INT, nullptr);
        ++R().stats.drawCalls;
    }
    ENG_CHECK_GL("render");
}

void RenderCamera(TEntity* cam) {
    const CameraData& c = cam->camera;
    int vx = c.vx, vy = c.vy, vw = c.vw, vh = c.vh;
    // A viewport without area means the whole canvas.
    if (vw <= 0 || vh <= 0) {
        vx = vy = 0;
        vw = GraphicsSize().w;
        vh = GraphicsSize().h;
    }
    GLState& st = State();
    const int targetHeight = CanvasTargetHeight();
    // The viewport counts y from the top, GL from the bottom. On a target 480 high, vy 0 and vh
    // 240 give 240, the upper half.
    glViewport(vx, targetHeight - vy - vh, vw, vh);
    // glClear ignores the viewport; the scissor is what keeps one camera's clear from wiping
    // another's picture.
    glScissor(vx, targetHeight - vy - vh, vw, vh);
    st.Scissor(true);
    st.Wireframe(false);
    GLbitfield clear = 0;
    if (c.clsColor) {
        glClearColor(c.clsR / 255.0f, c.clsG / 255.0f, c.clsB / 255.0f, 1);
        clear |= GL_COLOR_BUFFER_BIT;
    }
    if (c.clsDepth) {
        // glClear obeys the depth mask, and the last surface of the camera before may have left
        // writing off.
        st.DepthWrite(true);
        clear |= GL_DEPTH_BUFFER_BIT;
    }
    if (clear) glClear(clear);
    st.Wireframe(R().wireframe);

    const auto t0 = Clock::now();
    const Mat4 view = CameraView(cam);
    const Mat4& camWorld = WorldMatrix(cam);
    Prepare(cam, view, camWorld);
    const auto t1 = Clock::now();

    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(CameraProjection(cam).m);
    SetupLights(view, camWorld.TranslationPart());
    Submit();
    const auto t2 = Clock::now();
    // Summed over the cameras; RenderWorld sets the figures back to zero at its start.
    R().stats.prepareSeconds += Seconds(t0, t1);
    R().stats.submitSeconds += Seconds(t1, t2);
    ++R().stats.cameras;
}

}  // namespace

// The reference is to live figures, so copy them to compare two frames.
const RenderStats& LastRenderStats() { return R().stats; }

}  // namespace eng

void RenderWorld() {
    using namespace eng;
    // Returns before the reset, so the figures of the last completed run stay readable.
    if (!HasGLContext() || !CurrentCanvas()) return;
    Renderer& r = R();
    r.stats = RenderStats{};
    GLState& st = State();
    // The state counters run on from frame to frame, so this run's share is the difference taken
    // at the end.
    const int changesBefore = st.changes, programsBefore = st.programChanges;
    // Raised once a run, not once a camera: all cameras hand ApplyShader the same number.
    ++r.pass;
    Forget2DSetup();
    ReleaseDeadSurfaceBuffers();
    BindCanvasTarget();
    for (TEntity* e : AllEntities())
        if (e->kind == EntityKind::Camera && !IsEffectivelyHidden(e)) RenderCamera(e);
    // Put back so that drawing after this call is neither wireframe nor cut to the last camera's
    // viewport.
    st.Wireframe(false);
    st.Scissor(false);
    r.stats.stateChanges = st.changes - changesBefore;
    r.stats.programSwitches = st.programChanges - programsBefore;
}

// Only stored here; each camera picks it up after its clear in the next RenderWorld.
void Wireframe(int enable) { eng::R().wireframe = enable != 0; }
