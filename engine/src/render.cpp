// RenderWorld: every shown camera in creation order. For each camera the draw list is prepared
// first (culling, looks, matrices, sorting) and then submitted, so the engine's own CPU time is
// measurable apart from the driver's. Order of drawing within a camera:
//   1. EntityOrder > 0, larger first, without depth test or write (behind everything else);
//   2. opaque surfaces, sorted by program, shader, texture and geometry to save GL switches
//      (by creation numbers, so the order is the same in every run);
//   3. transparent surfaces, farthest first, depth-tested without depth write;
//   4. EntityOrder < 0, larger first, without depth test or write (on top of everything).
//
// Fragments are shaded on the CPU here, so the renderer draws nothing that cannot be seen,
// and every shortcut leaves each pixel exactly as the plain order above makes it:
//   - when the last item is an on-top one, it is drawn first where its pixels come out opaque
//     (alpha test); when that was the whole viewport (an occlusion query tells), nothing else
//     is drawn, since nothing else could be seen;
//   - opaque surfaces that are big on screen write their depth first with colour writes off
//     (a depth-only program of the same vertex stage, so positions match bit for bit); then
//     every opaque surface is drawn as usual. With LEQUAL the last drawn of the nearest
//     fragments at a pixel wins, whatever depths were written before, so the picture is the
//     same, but fragments behind the big surfaces are never shaded;
//   - big surfaces skip their runs of triangles that lie wholly outside the view;
//   - a camera draws nothing where a camera drawn after it clears colour and depth (the map
//     camera's corner of the main view).
// The driver rasterises on its own threads what this thread has set up once it is flushed, so
// the renderer flushes after the depth pass, after every camera and every few thousand
// triangles, and the two run side by side.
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
#include "engine/src/render_options.h"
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

// Share of the viewport's width an entity's bounding sphere must span for its depth to be
// written first.
constexpr float kPrefillShare = 0.125f;

// Triangles are set up on this thread and rasterised by the driver's threads only once they
// are flushed: handing them over in parts of about this many indices lets both run at once.
constexpr size_t kFlushIndices = 49152;

// Stencil bit of the pixels that a camera drawn later repaints.
constexpr GLuint kRepaintedBit = 0x80;

struct DrawItem {
    TEntity* entity;
    TSurface* surf;
    TShader* shader;              // null: built-in shading
    ProgramVariant* variant;      // the program it is shaded with (with a shader)
    uint64_t programKey;          // creation numbers, for grouping in a stable order
    uint64_t variantKey;
    uint64_t textureKey;          // first texture in use
    int group;
    int order;
    int surfIndex;
    float depth;                  // eye-space z of the entity's origin
    size_t firstRange, rangeCount;  // the triangle ranges to draw, in Renderer::ranges
    bool prefillDepth;            // big on screen: its depth goes first, to hide what it covers
    Mat4 modelView;
    SurfaceLook look;
};

struct IndexRange { uint32_t first, count; };

// How an item is drawn in a pass: shaded, depth only, or shaded where it comes out opaque.
enum class PassKind { Shaded, DepthOnly, Coverage };

// The last on-top item that did not cover the whole viewport: a fading item stays so for many
// frames, and trying it again every frame would shade it twice for nothing.
struct CoverageMiss {
    uint64_t serial = 0;
    int skipsLeft = 0;
};

struct Renderer {
    std::vector<TEntity*> cameras;    // the shown cameras of this render, in order
    std::vector<DrawItem> items;      // reused every camera: no allocation once grown
    CoverageMiss coverageMiss;
    std::vector<IndexRange> ranges;   // the triangles of every item
    std::vector<GLsizei> rangeCounts;         // one item's ranges as glMultiDrawElements
    std::vector<const void*> rangeOffsets;    // takes them
    std::vector<float> colorScratch;  // vertex colours tinted by the entity colour
    size_t unflushedIndices = 0;      // drawn since the last flush
    uint64_t pass = 0;
    bool wireframe = false;
    RenderStats stats;
};

Renderer& R() {
    static Renderer r;
    return r;
}

// Hands what was drawn so far to the driver's rasteriser threads.
void Flush() {
    glFlush();
    R().unflushedIndices = 0;
}

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

bool ItemBefore(const DrawItem& a, const DrawItem& b) {
    if (a.group != b.group) return a.group < b.group;
    switch (a.group) {
        case kOpaque:
            if (a.programKey != b.programKey) return a.programKey < b.programKey;
            if (a.variantKey != b.variantKey) return a.variantKey < b.variantKey;
            // Equal program keys: both shaded by one file pair, or both built-in.
            if (a.shader && a.shader->serial != b.shader->serial)
                return a.shader->serial < b.shader->serial;
            if (a.textureKey != b.textureKey) return a.textureKey < b.textureKey;
            if (a.entity->mesh->serial != b.entity->mesh->serial)
                return a.entity->mesh->serial < b.entity->mesh->serial;
            break;
        case kTransparent:
            if (a.depth != b.depth) return a.depth > b.depth;
            break;
        default:
            if (a.order != b.order) return a.order > b.order;
            break;
    }
    if (a.entity->serial != b.entity->serial) return a.entity->serial < b.entity->serial;
    return a.surfIndex < b.surfIndex;
}

uint64_t FirstTexture(const DrawItem& item) {
    if (item.shader) {
        for (const auto& s : item.shader->samplers)
            if (s.texture) return s.texture->serial;
        return 0;
    }
    for (int i = 0; i < item.look.textureCount; ++i)
        if (item.look.textures[i]) return item.look.textures[i]->serial;
    return 0;
}

// True unless the box lies wholly beyond one plane of the clip volume. The margin keeps the
// test on the safe side of rounding: a run is skipped only where it cannot touch a pixel.
bool BoxInView(const Mat4& clip, const Vec3& lo, const Vec3& hi) {
    int outside[6] = {0, 0, 0, 0, 0, 0};
    for (int corner = 0; corner < 8; ++corner) {
        const Vec3 p{corner & 1 ? hi.x : lo.x, corner & 2 ? hi.y : lo.y, corner & 4 ? hi.z : lo.z};
        float c[4];
        for (int row = 0; row < 4; ++row)
            c[row] = clip.at(row, 0) * p.x + clip.at(row, 1) * p.y + clip.at(row, 2) * p.z +
                     clip.at(row, 3);
        const float w = c[3] + 1e-3f * std::fabs(c[3]) + 1e-5f;
        for (int axis = 0; axis < 3; ++axis) {
            if (c[axis] > w) ++outside[axis * 2];
            if (c[axis] < -w) ++outside[axis * 2 + 1];
        }
    }
    for (int plane = 0; plane < 6; ++plane)
        if (outside[plane] == 8) return false;
    return true;
}

// The item's triangles as ranges: the whole surface, or its runs that may be in view, with
// neighbouring runs joined so the draw calls stay few.
void CollectRanges(DrawItem& item, const Mat4& projection) {
    auto& ranges = R().ranges;
    item.firstRange = ranges.size();
    const auto& chunks = item.surf->chunks;
    if (!Shortcuts().cullChunks || chunks.empty()) {
        ranges.push_back({0, (uint32_t)item.surf->indices.size()});
        item.rangeCount = 1;
        return;
    }
    const Mat4 clip = projection * item.modelView;
    for (const TriangleChunk& c : chunks) {
        if (!BoxInView(clip, c.boundsMin, c.boundsMax)) continue;
        if (ranges.size() > item.firstRange &&
            ranges.back().first + ranges.back().count == c.firstIndex)
            ranges.back().count += c.indexCount;
        else
            ranges.push_back({c.firstIndex, c.indexCount});
    }
    item.rangeCount = ranges.size() - item.firstRange;
}

// Whether the entity is big enough on screen for its depth to be worth writing first: its
// bounding sphere spans at least an eighth of the viewport's width, or holds the eye.
bool WorthPrefilling(const TEntity* e, const TEntity* cam, const Mat4& view, int viewportWidth) {
    Vec3 centre;
    float radius = 0;
    WorldSphere(e, centre, radius);
    const float depth = view.TransformPoint(centre).z;
    if (depth <= radius) return true;
    const float pixels = radius / depth * cam->camera.zoom * viewportWidth * 0.5f;
    return pixels >= viewportWidth * kPrefillShare;
}

void Prepare(TEntity* cam, const Mat4& view, const Mat4& camWorld, int viewportWidth) {
    auto& items = R().items;
    items.clear();
    R().ranges.clear();
    const Mat4 projection = CameraProjection(cam);
    for (TEntity* e : AllEntities()) {
        if (e->kind != EntityKind::Mesh && e->kind != EntityKind::Sprite) continue;
        if (!e->mesh || e->mesh->surfaces.empty() || e->alpha <= 0 || IsEffectivelyHidden(e))
            continue;
        if (!EntityInView(e, cam)) continue;
        const Mat4 model =
            e->kind == EntityKind::Sprite ? SpriteMatrix(e, camWorld) : WorldMatrix(e);
        const Mat4 modelView = view * model;
        const bool prefill = WorthPrefilling(e, cam, view, viewportWidth);
        int index = 0;
        for (auto& surfPtr : e->mesh->surfaces) {
            TSurface& surf = *surfPtr;
            ++index;
            if (surf.indices.empty()) continue;
            items.emplace_back();
            DrawItem& item = items.back();
            item.entity = e;
            item.surf = &surf;
            item.shader = surf.shader ? surf.shader : e->shader;
            item.variant =
                SelectProgram(item.shader, Shortcuts().specialisePrograms, false);
            if (!item.variant) item.shader = nullptr;
            item.programKey = item.shader ? item.shader->program->serial : 0;
            item.variantKey = item.variant ? item.variant->serial : 0;
            ResolveLook(e, surf, item.shader != nullptr, item.look);
            item.order = e->order;
            item.group = e->order > 0 ? kBehind : e->order < 0 ? kOnTop
                                                : item.look.transparent ? kTransparent : kOpaque;
            item.surfIndex = index;
            // A NaN would break the sort's ordering; such an entity draws as if at the eye.
            item.depth = std::isnan(modelView.at(2, 3)) ? 0 : modelView.at(2, 3);
            item.modelView = modelView;
            item.prefillDepth = prefill;
            item.textureKey = FirstTexture(item);
            UploadIfChanged(surf);
            CollectRanges(item, projection);
            if (item.rangeCount == 0) items.pop_back();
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

// The item's ranges in one call: the driver validates its state once, not once a range.
void DrawRanges(const DrawItem& item) {
    const IndexRange* r = &R().ranges[item.firstRange];
    for (size_t i = 0; i < item.rangeCount; ++i) R().unflushedIndices += r[i].count;
    if (item.rangeCount == 1) {
        glDrawElements(GL_TRIANGLES, (GLsizei)r->count, GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(sizeof(uint32_t) * r->first));
    } else {
        auto& counts = R().rangeCounts;
        auto& offsets = R().rangeOffsets;
        counts.clear();
        offsets.clear();
        for (size_t i = 0; i < item.rangeCount; ++i) {
            counts.push_back((GLsizei)r[i].count);
            offsets.push_back(reinterpret_cast<const void*>(sizeof(uint32_t) * r[i].first));
        }
        glMultiDrawElements(GL_TRIANGLES, counts.data(), GL_UNSIGNED_INT, offsets.data(),
                            (GLsizei)item.rangeCount);
    }
    ++R().stats.drawCalls;
    if (R().unflushedIndices >= kFlushIndices) Flush();
}

// Draws one item as `kind` asks; the depth state is the caller's.
void DrawItemAs(DrawItem& item, PassKind kind, float& shininess) {
    GLState& st = State();
    const SurfaceLook& look = item.look;
    st.CullBack((look.fx & 16) == 0);
    // Where the cover pass writes, alpha is 1: blending would give the source colour anyway.
    st.Blend(kind == PassKind::Shaded ? BlendFor(look) : BlendFunc::Off);
    SurfaceArrays arrays;
    if (item.shader) {
        ProgramVariant* variant = item.variant;
        // The depth pass needs only positions, unless the fragment stage may discard: then
        // the shading program must decide which fragments exist there too.
        if (kind == PassKind::DepthOnly && item.shader->program->fragmentKeepsCoverage) {
            if (ProgramVariant* depth = SelectProgram(item.shader, true, true)) variant = depth;
        }
        // The alpha test belongs to the built-in shading's masked textures only.
        st.AlphaTest(false);
        ApplyShader(item.shader, *variant, R().pass);
        arrays.units = 2;   // gl_MultiTexCoord0 and 1
        arrays.texCoordSets[0] = 0;
        arrays.texCoordSets[1] = 1;
    } else {
        ApplyBuiltinShading(look, arrays);
    }
    if (kind == PassKind::Coverage) {
        // Only pixels that come out fully opaque hide what lies beneath them.
        if (look.transparent) {
            st.AlphaTest(true);
            glAlphaFunc(GL_EQUAL, 1.0f);
        }
    }
    const bool vertexColors = (look.fx & 2) != 0;
    arrays.colors = vertexColors && IsWhite(look.color);
    if (look.shininess != shininess) {
        shininess = look.shininess;
        glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS,
                    std::min(128.0f, std::max(0.0f, shininess)));
    }
    glLoadMatrixf(item.modelView.m);
    if (BindSurface(*item.surf, arrays)) {
        if (vertexColors && !arrays.colors)
            OverrideColorArray(TintedColors(*item.surf, look.color));
        else if (!vertexColors) glColor4fv(look.color);
        DrawRanges(item);
    }
    if (kind == PassKind::Coverage && look.transparent) {
        glAlphaFunc(GL_GREATER, 0.5f);
        st.AlphaTest(look.masked);
    }
}

// Items [first, last) of one group, drawn the plain way.
void DrawGroup(size_t first, size_t last, float& shininess) {
    GLState& st = State();
    auto& items = R().items;
    for (size_t i = first; i < last; ++i) {
        const int group = items[i].group;
        st.DepthTest(group == kOpaque || group == kTransparent);
        st.DepthWrite(group == kOpaque);
        DrawItemAs(items[i], PassKind::Shaded, shininess);
    }
}

// The opaque group: the depth of the big surfaces first, then every surface shaded as usual.
void DrawOpaqueWithPrepass(size_t first, size_t last, float& shininess) {
    GLState& st = State();
    auto& items = R().items;
    st.DepthTest(true);
    st.DepthWrite(true);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    for (size_t i = first; i < last; ++i)
        if (items[i].prefillDepth) DrawItemAs(items[i], PassKind::DepthOnly, shininess);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    Flush();
    DrawGroup(first, last, shininess);
}

bool HasStencil() {
    GLint bits = 0;
    glGetIntegerv(GL_STENCIL_BITS, &bits);
    return bits >= 8;
}

// An item hides what lies beneath the pixels it writes at alpha 1 when it replaces them.
bool CanCover(const DrawItem& item) {
    const BlendFunc blend = BlendFor(item.look);
    return blend == BlendFunc::Off || blend == BlendFunc::Alpha;
}

// Draws the last on-top item where it comes out opaque; true when that was every pixel of the
// viewport, so nothing else can be seen. Otherwise everything is drawn as usual after it, the
// item too: where it came out opaque it then writes the very colour it wrote here.
bool DrawCoverage(DrawItem& item, int viewportPixels, float& shininess, bool repaintedMarked) {
    GLState& st = State();
    st.DepthTest(false);
    st.DepthWrite(false);
    // Counted over the whole viewport, the pixels a later camera repaints included.
    if (repaintedMarked) glDisable(GL_STENCIL_TEST);
    // A query of its own each time: contexts come and go, and the count is waited for at once.
    GLuint query = 0, samples = 0;
    glGenQueries(1, &query);
    glBeginQuery(GL_SAMPLES_PASSED, query);
    DrawItemAs(item, PassKind::Coverage, shininess);
    glEndQuery(GL_SAMPLES_PASSED);
    glGetQueryObjectuiv(query, GL_QUERY_RESULT, &samples);
    glDeleteQueries(1, &query);
    if (repaintedMarked) glEnable(GL_STENCIL_TEST);
    return samples >= (GLuint)viewportPixels;
}

// False for a few frames after the item last failed to cover the whole viewport.
bool WorthCovering(const DrawItem& item) {
    CoverageMiss& miss = R().coverageMiss;
    if (miss.serial != item.entity->serial || miss.skipsLeft <= 0) return true;
    --miss.skipsLeft;
    return false;
}

// `repaintedMarked`: the pixels that a later camera repaints are marked in the stencil buffer.
void Submit(int viewportPixels, bool repaintedMarked) {
    glMatrixMode(GL_MODELVIEW);
    float shininess = -1;
    auto& items = R().items;
    const RenderShortcuts& shortcuts = Shortcuts();
    if (repaintedMarked) {
        glEnable(GL_STENCIL_TEST);
        glStencilMask(0);
        glStencilFunc(GL_NOTEQUAL, kRepaintedBit, kRepaintedBit);
    }
    // The last item drawn decides alone the pixels it makes opaque.
    if (!R().wireframe && shortcuts.skipCoveredScene && !items.empty() &&
        items.back().group == kOnTop && CanCover(items.back()) && WorthCovering(items.back())) {
        if (DrawCoverage(items.back(), viewportPixels, shininess, repaintedMarked)) {
            glDisable(GL_STENCIL_TEST);
            ENG_CHECK_GL("render");
            return;
        }
        R().coverageMiss = {items.back().entity->serial, 8};
    }
    const size_t end = items.size();
    size_t opaqueFirst = 0, opaqueLast = 0;
    while (opaqueFirst < end && items[opaqueFirst].group < kOpaque) ++opaqueFirst;
    opaqueLast = opaqueFirst;
    while (opaqueLast < end && items[opaqueLast].group == kOpaque) ++opaqueLast;
    DrawGroup(0, opaqueFirst, shininess);
    if (shortcuts.depthPrepass && !R().wireframe)
        DrawOpaqueWithPrepass(opaqueFirst, opaqueLast, shininess);
    else
        DrawGroup(opaqueFirst, opaqueLast, shininess);
    DrawGroup(opaqueLast, end, shininess);
    glDisable(GL_STENCIL_TEST);
    ENG_CHECK_GL("render");
}

// A camera's viewport in GL's lower-left origin; the whole canvas when it has none.
struct Rect { int x, y, w, h; };

Rect ViewportOf(const TEntity* cam) {
    const CameraData& c = cam->camera;
    if (c.vw <= 0 || c.vh <= 0)
        return {0, CanvasTargetHeight() - GraphicsSize().h, GraphicsSize().w, GraphicsSize().h};
    return {c.vx, CanvasTargetHeight() - c.vy - c.vh, c.vw, c.vh};
}

Rect Intersection(const Rect& a, const Rect& b) {
    const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

// Pixels of the rectangle that lie on the render target.
int VisiblePixels(const Rect& r) {
    const Rect on = Intersection(r, {0, 0, CanvasTargetWidth(), CanvasTargetHeight()});
    return on.w * on.h;
}

// Marks in the stencil buffer the part of `own` that a camera drawn later clears of colour and
// depth: nothing drawn there now could be seen. True when any pixel was marked; `all` when
// every one was.
bool MarkRepaintedByLater(const Rect& own, TEntity* const* later, size_t count, bool& all) {
    all = false;
    bool any = false;
    for (size_t i = 0; i < count; ++i) {
        const CameraData& c = later[i]->camera;
        if (!c.clsColor || !c.clsDepth) continue;
        const Rect r = Intersection(own, ViewportOf(later[i]));
        if (r.w <= 0 || r.h <= 0) continue;
        if (!any) {
            glStencilMask(0xFF);
            glClearStencil(kRepaintedBit);
        }
        glScissor(r.x, r.y, r.w, r.h);
        glClear(GL_STENCIL_BUFFER_BIT);
        any = true;
        all = all || (r.w == own.w && r.h == own.h);
    }
    if (any) glScissor(own.x, own.y, own.w, own.h);
    return any;
}

// `later`: the cameras drawn after this one in this render.
void RenderCamera(TEntity* cam, TEntity* const* later, size_t laterCount) {
    const CameraData& c = cam->camera;
    const Rect own = ViewportOf(cam);
    GLState& st = State();
    glViewport(own.x, own.y, own.w, own.h);
    glScissor(own.x, own.y, own.w, own.h);
    st.Scissor(true);
    st.Wireframe(false);
    GLbitfield clear = 0;
    if (c.clsColor) {
        glClearColor(c.clsR / 255.0f, c.clsG / 255.0f, c.clsB / 255.0f, 1);
        clear |= GL_COLOR_BUFFER_BIT;
    }
    if (c.clsDepth) {
        st.DepthWrite(true);
        clear |= GL_DEPTH_BUFFER_BIT;
    }
    const bool stencil = HasStencil();
    if (stencil) {
        // The stencil buffer is the renderer's own bookkeeping, cleared for every camera.
        glStencilMask(0xFF);
        glClearStencil(0);
        clear |= GL_STENCIL_BUFFER_BIT;
    }
    if (clear) glClear(clear);
    bool allRepainted = false;
    const bool repainted = stencil && Shortcuts().skipRepaintedPixels &&
                           MarkRepaintedByLater(own, later, laterCount, allRepainted);
    if (allRepainted) return;
    st.Wireframe(R().wireframe);

    const auto t0 = Clock::now();
    const Mat4 view = CameraView(cam);
    const Mat4& camWorld = WorldMatrix(cam);
    Prepare(cam, view, camWorld, own.w);
    const auto t1 = Clock::now();

    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(CameraProjection(cam).m);
    SetupLights(view, camWorld.TranslationPart());
    Submit(VisiblePixels(own), repainted);
    const auto t2 = Clock::now();
    R().stats.prepareSeconds += Seconds(t0, t1);
    R().stats.submitSeconds += Seconds(t1, t2);
    ++R().stats.cameras;
    Flush();
}

}  // namespace

// The reference is to live figures, so copy them to compare two frames.
const RenderStats& LastRenderStats() { return R().stats; }

RenderShortcuts& Shortcuts() {
    static RenderShortcuts shortcuts;
    return shortcuts;
}

}  // namespace eng

void RenderWorld() {
    using namespace eng;
    if (!HasGLContext() || !CurrentCanvas()) return;
    CompleteFlip();
    Renderer& r = R();
    r.stats = RenderStats{};
    GLState& st = State();
    const int changesBefore = st.changes, programsBefore = st.programChanges;
    ++r.pass;
    Forget2DSetup();
    ReleaseDeadSurfaceBuffers();
    BindCanvasTarget();
    auto& cameras = r.cameras;
    cameras.clear();
    for (TEntity* e : AllEntities())
        if (e->kind == EntityKind::Camera && !IsEffectivelyHidden(e)) cameras.push_back(e);
    for (size_t i = 0; i < cameras.size(); ++i)
        RenderCamera(cameras[i], cameras.data() + i + 1, cameras.size() - i - 1);
    st.Wireframe(false);
    st.Scissor(false);
    r.stats.stateChanges = st.changes - changesBefore;
    r.stats.programSwitches = st.programChanges - programsBefore;
}

int RenderWorldRepaintsCanvas() {
    using namespace eng;
    const int w = GraphicsSize().w, h = GraphicsSize().h;
    for (TEntity* e : AllEntities()) {
        if (e->kind != EntityKind::Camera || IsEffectivelyHidden(e)) continue;
        const CameraData& c = e->camera;
        const bool whole = c.vw <= 0 || c.vh <= 0 ||
                           (c.vx <= 0 && c.vy <= 0 && c.vx + c.vw >= w && c.vy + c.vh >= h);
        if (whole && c.clsColor && c.clsDepth) return 1;
    }
    return 0;
}

// Only stored here; each camera picks it up after its clear in the next RenderWorld.
void Wireframe(int enable) { eng::R().wireframe = enable != 0; }
