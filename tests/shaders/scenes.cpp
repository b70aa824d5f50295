// Scenes for the GLSL bench: the room under the level shader, the texture sets, the uniforms.
#include "tests/shaders/scenes.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace shadertest {

using eng::Mat4;
using eng::Vec3;

// Uploads the settings through parallel arrays: a name and its value are matched by position
// alone, so a new uniform must go into the same place in both lists. The program is put in use
// first because the setters write to the current one.
void ApplyLevelSettings(const Program& p, const LevelSettings& s, int width, int height) {
    p.Use();
    const char* ints[] = {"flagDM", "flagFG", "flagPB", "flagTM", "flagTL", "flagPM",
                          "flagIN", "TE",     "texAL",  "texNM",  "texPR",  "texME", "texEM"};
    const int intValues[] = {s.flagDM, s.flagFG, s.flagPB, s.flagTM, s.flagTL, s.flagPM, s.flagIN,
                             s.TE,     s.texAL,  s.texNM,  s.texPR,  s.texME,  s.texEM};
    for (size_t i = 0; i < sizeof(ints) / sizeof(ints[0]); ++i) p.SetInt(ints[i], intValues[i]);
    const char* floats[] = {"flicker", "fogRange", "fogDensity", "ambFactor", "FOV", "LA",
                            "LB",      "LC",       "XA",         "XB",        "gamma",
                            "levelscale", "time", "timed"};
    // The same time feeds both "time" and "timed", hence the repeated last value.
    const float floatValues[] = {s.flicker, s.fogRange, s.fogDensity, s.ambFactor, s.FOV,
                                 s.LA,      s.LB,       s.LC,         s.XA,        s.XB,
                                 s.gamma,   s.levelscale, s.time,     s.time};
    for (size_t i = 0; i < sizeof(floats) / sizeof(floats[0]); ++i) p.Set(floats[i], floatValues[i]);
    // Eight entries, one for each GL light that SetUpCamera fills; entry i belongs to GL_LIGHT0 +
    // i.
    for (int i = 0; i < 8; ++i)
        p.Set("lightradius[" + std::to_string(i) + "].Float", s.radius[i]);
    p.Set("texscale", s.texscale[0], s.texscale[1]);
    p.Set("texoffset", s.texoffset[0], s.texoffset[1]);
    p.Set("resolution", static_cast<float>(width), static_cast<float>(height));
    p.Set("fogColor", s.fogColor[0], s.fogColor[1], s.fogColor[2]);
}

// ---- texture sets ------------------------------------------------------------------------

namespace {

constexpr int kTex = 256;

// A repeatable pseudo-random value from 0 to 1 inclusive: the same texel gives the same result on
// every run, so renders can be compared. The arithmetic is unsigned because its overflow is meant
// to wrap.
float Hash(int x, int y) {
    unsigned h = static_cast<unsigned>(x) * 374761393u + static_cast<unsigned>(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>((h ^ (h >> 16)) & 0xffff) / 65535.0f;
}

struct BrickTexel {
    float height, ao, rough, metal;
    Vec3 albedo, emission;
};

// Bricks of 128 x 64 texels in rows offset by half a brick; the brick in column 0 of row 1
// is a metal plate, and the brick in column 1 of row 2 has a glowing crack.
BrickTexel Brick(int x, int y) {
    // The 256 texel square holds four rows of two bricks. Texel (100, 70) is in row 1, shifted to
    // 164, which makes it column 1 with bx = 36 and by = 6.
    const int row = y / 64;
    const int shifted = x + (row % 2) * 64;
    // The remainder lets a brick continue across the picture's side. In row 1, x = 200 shifts to
    // 264 and lands in column 0, the same brick that x = 0 belongs to, so the pattern tiles.
    const int col = (shifted / 128) % 2;
    const int bx = shifted % 128, by = y % 64;
    const float edge = static_cast<float>(std::min(std::min(bx, 127 - bx), std::min(by, 63 - by)));
    // Flat mortar up to 4 texels from the brick's edge, then a ramp that reaches the full face at
    // 10. An edge distance of 6 gives (6 - 4) / 6 = 0.33.
    const float bevel = std::clamp((edge - 4.0f) / 6.0f, 0.0f, 1.0f);
    const float grain = Hash(x, y) * 0.08f;
    BrickTexel t;
    t.height = 0.15f + 0.75f * bevel + grain * bevel;
    t.ao = 0.55f + 0.45f * bevel;
    // Hashed from the brick's column and row rather than the texel, so a whole brick shares one
    // tint.
    const float tint = Hash(col + 7, row + 3);
    t.albedo = Vec3(0.45f + 0.2f * tint, 0.22f + 0.08f * tint, 0.16f) * (0.9f + grain);
    t.rough = 0.7f + grain;
    t.metal = 0;
    // Mortar is tested first, so the joint around the metal plate stays mortar and only the raised
    // part becomes metal.
    if (bevel <= 0) {  // mortar
        t.albedo = Vec3(0.35f, 0.34f, 0.32f);
        t.rough = 0.95f;
    } else if (row == 1 && col == 0) {
        t.albedo = Vec3(0.85f, 0.65f, 0.35f);
        t.rough = 0.25f + grain;
        t.metal = 1;
    }
    t.emission = Vec3();
    if (row == 2 && col == 1 && bevel > 0) {
        // Distance in texels from a sine wave around the middle of the brick, with a swing of 8.
        // Near bx = 21 the wave crosses its centre line, so by = 30 to 34 glow.
        const float crack = std::abs(by - 32 - 8.0f * std::sin(bx * 0.15f));
        if (crack < 2.5f) {
            t.emission = Vec3(1.0f, 0.45f, 0.1f);
            // Sunk below the brick's face; MakeBrickSet derives normals from the heights, so the
            // crack gets sloping sides.
            t.height = 0.2f;
        }
    }
    return t;
}

// Clamped so that values out of range cannot wrap round, then rounded to nearest: 0.5 becomes 128.
uint8_t Byte(float v) {
    return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

// Brightens the middle tones and keeps 0 and 1 in place: 0.5 becomes about 0.63. Negative input is
// raised to 0 because pow with a fractional exponent would give NaN.
float Encode(float linear) { return std::pow(std::max(linear, 0.0f), 0.66f); }

}  // namespace

// Works in two passes, since a normal needs the heights of the neighbouring texels: first the
// whole brick pattern, then the five maps from it. Needs a current GL context for the upload.
TextureSet MakeBrickSet() {
    std::vector<BrickTexel> texels(kTex * kTex);
    for (int y = 0; y < kTex; ++y)
        for (int x = 0; x < kTex; ++x) texels[y * kTex + x] = Brick(x, y);
    // Coordinates wrap, so x = -1 reads column 255. The slopes at the border then match the
    // opposite side, and the normal map tiles without a seam under repeat wrapping.
    auto at = [&](int x, int y) -> const BrickTexel& {
        return texels[((y + kTex) % kTex) * kTex + (x + kTex) % kTex];
    };
    std::vector<uint8_t> maps[5];
    for (auto& m : maps) m.resize(kTex * kTex * 4);
    for (int y = 0; y < kTex; ++y)
        for (int x = 0; x < kTex; ++x) {
            const BrickTexel& t = at(x, y);
            // Green points up the picture: the height's slope towards the top row.
            const float dx = (at(x + 1, y).height - at(x - 1, y).height) * 4.0f;
            const float dUp = (at(x, y - 1).height - at(x, y + 1).height) * 4.0f;
            // The normal leans away from rising height. On level ground both slopes are 0, giving
            // (0, 0, 1), stored as bytes 128, 128, 255.
            const Vec3 n = eng::Normalized(Vec3(-dx, -dUp, 1.0f));
            // The order of the rows is the order of the texture units, and must agree with the
            // names in SetSamplers. Colours pass through Encode; normals and material properties
            // are stored as they are.
            const float values[5][3] = {
                {Encode(t.albedo.x), Encode(t.albedo.y), Encode(t.albedo.z)},
                {n.x * 0.5f + 0.5f, n.y * 0.5f + 0.5f, n.z * 0.5f + 0.5f},
                {t.ao, t.rough, t.height},
                {t.metal, t.metal, t.metal},
                {Encode(t.emission.x), Encode(t.emission.y), Encode(t.emission.z)}};
            for (int m = 0; m < 5; ++m) {
                uint8_t* px = &maps[m][(y * kTex + x) * 4];
                for (int c = 0; c < 3; ++c) px[c] = Byte(values[m][c]);
                px[3] = 255;
            }
        }
    TextureSet set;
    for (int m = 0; m < 5; ++m) set.maps[m] = MakeTexture(kTex, kTex, maps[m]);
    return set;
}

// Gives the five units something defined to sample when a scene has no maps of its own. Alpha is
// zero too, unlike in the brick set, where it is 255.
TextureSet MakeBlankSet() {
    const std::vector<uint8_t> zero(32 * 32 * 4, 0);
    TextureSet set;
    for (auto& map : set.maps) map = MakeTexture(32, 32, zero);
    return set;
}

// Map m goes to unit m, the number SetSamplers stores in the matching sampler.
void BindSet(const TextureSet& set) {
    for (int m = 0; m < 5; ++m) BindTexture(m, set.maps[m]);
}

void SetSamplers(const Program& program) {
    program.Use();
    const char* names[] = {"colorMap", "normalMap", "propMap", "metallicMap", "emissionMap"};
    for (int m = 0; m < 5; ++m) program.SetInt(names[m], m);
}

// ---- the room ----------------------------------------------------------------------------

namespace {

// The camera looks along +z: w takes the eye-space z, and depth runs from -1 at nearZ to 1 at
// farZ. Zoom sets the horizontal view, and the vertical scale follows from the picture's shape to
// keep pixels square: zoom 1 at 200 x 100 gives 1 across and 2 up.
Mat4 Projection(const Camera& c, int width, int height) {
    Mat4 p;
    p.at(0, 0) = c.zoom;
    p.at(1, 1) = c.zoom * static_cast<float>(width) / static_cast<float>(height);
    p.at(2, 2) = (c.farZ + c.nearZ) / (c.farZ - c.nearZ);
    p.at(2, 3) = -2 * c.farZ * c.nearZ / (c.farZ - c.nearZ);
    p.at(3, 2) = 1;
    // The entry is cleared because w must be z alone; a 1 left here would shift the perspective
    // divide.
    p.at(3, 3) = 0;
    return p;
}

// Inverts the camera's placement. A pure rotation is undone by its transpose, so rows and columns
// are swapped, and the move by -pos is applied to a point before it.
Mat4 View(const Camera& c) {
    const Mat4 rotation = Mat4::Rotation(c.pitch, c.yaw, 0);
    Mat4 inverse;
    for (int r = 0; r < 3; ++r)
        for (int col = 0; col < 3; ++col) inverse.at(r, col) = rotation.at(col, r);
    return inverse * Mat4::Translation(-c.pos);
}

Mat4 Mirror() { return Mat4::Scale(Vec3(1, 1, -1)); }

struct Vtx {
    Vec3 pos, normal;
    float u, v;
};

// glVertex3f completes the vertex with the current normal and texture coordinate, so it has to
// come last.
void Emit(const Vtx& v) {
    glNormal3f(v.normal.x, v.normal.y, v.normal.z);
    glMultiTexCoord2f(GL_TEXTURE0, v.u, v.v);
    glVertex3f(v.pos.x, v.pos.y, v.pos.z);
}

// A grid quad from corner o along edges a and b, texture coordinates in texels of 256 units.
void Quad(Vec3 o, Vec3 a, Vec3 b, Vec3 n, float u0, float v0, float du, float dv, int cells) {
    // Draws cells * cells squares of two triangles, so 8 cells make 128 triangles. The normal is
    // taken as given, not computed from a and b. The matrices must be loaded beforehand, because
    // they cannot be changed between glBegin and glEnd.
    glBegin(GL_TRIANGLES);
    for (int i = 0; i < cells; ++i)
        for (int j = 0; j < cells; ++j) {
            // Neighbouring squares compute a shared corner from the same indices and get identical
            // values, so no cracks open between them.
            auto corner = [&](int ci, int cj) {
                const float s = static_cast<float>(ci) / cells, t = static_cast<float>(cj) / cells;
                return Vtx{o + a * s + b * t, n, u0 + du * s, v0 + dv * t};
            };
            Emit(corner(i, j)); Emit(corner(i + 1, j)); Emit(corner(i + 1, j + 1));
            Emit(corner(i, j)); Emit(corner(i + 1, j + 1)); Emit(corner(i, j + 1));
        }
    glEnd();
}

// Index i runs from the top pole (0) to the bottom one (24) and j runs around the axis. The
// texture repeats twice around and once from top to bottom. At the poles one triangle of each
// square collapses to nothing, which is harmless.
void Sphere(Vec3 c, float r) {
    const int stacks = 24, slices = 48;
    const double pi = 3.14159265358979;
    auto vertex = [&](int i, int j) {
        const double th = pi * i / stacks, ph = 2 * pi * j / slices;
        const Vec3 n(static_cast<float>(std::sin(th) * std::cos(ph)),
                     static_cast<float>(std::cos(th)),
                     static_cast<float>(std::sin(th) * std::sin(ph)));
        // On a sphere the unit direction from the centre is also the normal.
        return Vtx{c + n * r, n, 2.0f * j / slices, static_cast<float>(i) / stacks};
    };
    glBegin(GL_TRIANGLES);
    for (int i = 0; i < stacks; ++i)
        for (int j = 0; j < slices; ++j) {
            Emit(vertex(i, j)); Emit(vertex(i + 1, j)); Emit(vertex(i + 1, j + 1));
            Emit(vertex(i, j)); Emit(vertex(i + 1, j + 1)); Emit(vertex(i, j + 1));
        }
    glEnd();
}

// glLoadMatrixf reads the sixteen floats column by column. The chosen matrix mode stays selected
// afterwards.
void LoadMatrix(GLenum mode, const Mat4& m) {
    glMatrixMode(mode);
    glLoadMatrixf(m.m);
}


// Loads the camera's projection and feeds the lights in its eye space; returns the view.
Mat4 SetUpCamera(const Camera& camera, const std::vector<SceneLight>& lights, int width,
                 int height) {
    // In the mirrored case z is flipped in the view and flipped back in the projection. The two
    // cancel, so the picture's geometry stays put while eye-space positions, normals and lights
    // reach the shader with z negated.
    const bool mirrored = camera.eye == EyeSpace::ZBackward;
    const Mat4 view = mirrored ? Mirror() * View(camera) : View(camera);
    const Mat4 projection = mirrored ? Projection(camera, width, height) * Mirror()
                                     : Projection(camera, width, height);
    LoadMatrix(GL_PROJECTION, projection);
    // GL transforms a light position by the current modelview matrix. The positions below are
    // already in eye space, so it must be identity here; callers load their own modelview
    // afterwards.
    LoadMatrix(GL_MODELVIEW, Mat4());
    // Unused slots are set to black, so lights from an earlier draw do not linger. Lights beyond
    // the eighth are ignored.
    for (int i = 0; i < 8; ++i) {
        const GLenum id = GL_LIGHT0 + i;
        float position[4] = {0, 0, 0, 1}, diffuse[4] = {0, 0, 0, 1};
        if (i < static_cast<int>(lights.size())) {
            const Vec3 e = view.TransformPoint(lights[i].pos);
            position[0] = e.x; position[1] = e.y; position[2] = e.z;
            // Light colours are given in 0..255: a red of 140 becomes about 0.55.
            diffuse[0] = lights[i].r / 255; diffuse[1] = lights[i].g / 255;
            diffuse[2] = lights[i].b / 255;
        }
        glLightfv(id, GL_POSITION, position);
        glLightfv(id, GL_DIFFUSE, diffuse);
    }
    const float ambient[4] = {4 / 255.0f, 8 / 255.0f, 16 / 255.0f, 1};
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 1.0f);
    return view;
}

}  // namespace

// Draws a floor, a back wall, a right wall and a sphere into whatever target is bound. Uniforms,
// samplers and textures must be set by the caller; this sets the fixed GL state, matrices and
// lights. Culling is off, so the winding of the quads does not matter.
void DrawRoom(const Program& program, const Camera& camera, const std::vector<SceneLight>& lights,
              int width, int height, bool flattenedFloor) {
    glDisable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    const Mat4 view = SetUpCamera(camera, lights, width, height);
    glColor4f(1, 1, 1, 1);

    program.Use();
    // The sphere below rests on this plane: its centre at -76.8 less its radius of 64 is -140.8.
    const float floorY = -140.8f;
    if (flattenedFloor) {
        // The level's floor: geometry at some height, squashed onto the plane by scale y 0.
        LoadMatrix(GL_MODELVIEW,
                   view * Mat4::Translation(Vec3(0, floorY, 0)) * Mat4::Scale(Vec3(1, 0, 1)));
        // The height of 256 is scaled to 0 and then moved to floorY, so the corners coincide with
        // those of the plain floor in the other branch.
        Quad(Vec3(-512, 256, -256), Vec3(1024, 0, 0), Vec3(0, 0, 1536), Vec3(0, 1, 0), -2, -1,
             4, 6, 8);
    } else {
        LoadMatrix(GL_MODELVIEW, view);
        Quad(Vec3(-512, floorY, -256), Vec3(1024, 0, 0), Vec3(0, 0, 1536), Vec3(0, 1, 0), -2, -1,
             4, 6, 8);
    }
    // Drops the squashing matrix the flattened floor may have left, which would otherwise flatten
    // the walls and the sphere too.
    LoadMatrix(GL_MODELVIEW, view);
    // One texture repeat covers 256 units: 1024 across is 4 repeats, and the drop of 384 + 140.8 =
    // 524.8 is 2.05.
    Quad(Vec3(-512, 384, 384), Vec3(1024, 0, 0), Vec3(0, floorY - 384, 0), Vec3(0, 0, -1), -2, -1.5f,
         4, (384 - floorY) / 256, 8);
    Quad(Vec3(256, 384, -256), Vec3(0, 0, 640), Vec3(0, floorY - 384, 0), Vec3(-1, 0, 0), -1, -1.5f,
         2.5f, (384 - floorY) / 256, 8);
    Sphere(Vec3(-120, -76.8f, 200), 64);
}

// Draws one upright square, 400 units a side, facing the camera's default side at z = 200.
// Blending is off, so the alpha passed in the vertex colour changes the picture only through what
// the shader does with it.
void DrawPanel(const Program& program, const Camera& camera, const std::vector<SceneLight>& lights,
               int width, int height, float alpha) {
    glDisable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    const Mat4 view = SetUpCamera(camera, lights, width, height);
    LoadMatrix(GL_MODELVIEW, view);
    program.Use();
    glColor4f(1, 1, 1, alpha);
    Quad(Vec3(-200, 200, 200), Vec3(400, 0, 0), Vec3(0, -400, 0), Vec3(0, 0, -1), 0, 0, 1, 1, 4);
}

// Draws a double pyramid of twelve flat facets around the origin. Blending is additive: the
// shader's colour times its alpha is added to what the target holds, so the gem can brighten the
// background but not darken it.
void DrawGem(const Program& program, const Camera& camera, const std::vector<SceneLight>& lights,
             int width, int height) {
    glDisable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    const Mat4 view = SetUpCamera(camera, lights, width, height);
    // The tilt is applied to the gem before the view; the lights were placed by SetUpCamera and do
    // not turn with it.
    LoadMatrix(GL_MODELVIEW, view * Mat4::Rotation(15, 20, 0));
    program.Use();
    const double pi = 3.14159265358979;
    const Vec3 top(0, 44, 0), bottom(0, -26, 0);
    glColor4f(0, 1, 0, 1);
    glBegin(GL_TRIANGLES);
    for (int i = 0; i < 6; ++i) {
        // For i = 5 the second angle is a full turn, which closes the ring at the first corner.
        const double a0 = 2 * pi * i / 6, a1 = 2 * pi * (i + 1) / 6;
        const Vec3 r0(static_cast<float>(20 * std::cos(a0)), 0, static_cast<float>(20 * std::sin(a0)));
        const Vec3 r1(static_cast<float>(20 * std::cos(a1)), 0, static_cast<float>(20 * std::sin(a1)));
        for (const Vec3& apex : {top, bottom}) {
            // The same corner order winds opposite ways for the top and bottom apex, so one of the
            // two normals would point inwards. The sign of the dot product with a ring corner
            // shows which, and that one is flipped.
            const Vec3 n = eng::Normalized(eng::Cross(r1 - apex, r0 - apex));
            const Vec3 out = eng::Dot(n, r0) < 0 ? -n : n;
            // The three corners share one normal, which keeps the facet flat. Dividing by 40 and
            // 70 scales by the gem's width and height; v is not centred, running from about 0.13
            // at the bottom to 1.13 at the top.
            for (const Vec3& c : {apex, r0, r1}) Emit(Vtx{c, out, c.x / 40 + 0.5f, c.y / 70 + 0.5f});
        }
    }
    glEnd();
    // DrawScreenQuad does not set the blend state itself, so blending left on would carry over
    // into the next sprite render.
    glDisable(GL_BLEND);
}

// Two orange lights and a small green one. SetUpCamera passes on position and colour only; the
// radius, the last number, has to be copied into LevelSettings::radius in the same order, as
// RenderGem does for its light.
std::vector<SceneLight> RoomLights() {
    return {{Vec3(-200, 0, 360), 140, 64, 20, 128},
            {Vec3(230, -20, 100), 140, 64, 20, 128},
            {Vec3(40, -120, 240), 0, 255, 0, 40}};
}

// With both matrices set to identity the corners at -1 and 1 are clip coordinates, so the quad
// fills the viewport of any size. The caller chooses the program, its uniforms and the texture
// first.
void DrawScreenQuad(bool vFromBottom) {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    // With v = 0 at the top, a texture from MakeTexture appears with its first row uppermost;
    // vFromBottom turns it over.
    const float top = vFromBottom ? 1.0f : 0.0f, bottom = 1.0f - top;
    glColor4f(1, 1, 1, 1);
    glBegin(GL_TRIANGLES);
    auto v = [](float x, float y, float u, float tv) {
        glMultiTexCoord2f(GL_TEXTURE0, u, tv);
        glVertex3f(x, y, 0);
    };
    v(-1, 1, 0, top); v(1, 1, 1, top); v(1, -1, 1, bottom);
    v(-1, 1, 0, top); v(1, -1, 1, bottom); v(-1, -1, 0, bottom);
    glEnd();
}

}  // namespace shadertest
