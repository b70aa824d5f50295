// Cameras: zoom, range, viewport and clearing; the view and projection matrices; projecting
// world points to viewport pixels and testing entities against the view volume. All on the CPU.
#include <algorithm>
#include <cmath>

#include "engine/src/rotation.h"
#include "engine/src/scene.h"

using eng::Mat4;
using eng::Vec3;

namespace {

Vec3 gProjected;

bool IsCamera(const TEntity* e) { return e && e->kind == EntityKind::Camera; }

float Aspect(const CameraData& c) {
    return c.vh > 0 && c.vw > 0 ? static_cast<float>(c.vw) / c.vh : 1.0f;
}


}  // namespace

void eng::WorldSphere(const TEntity* e, Vec3& centre, float& radius) {
    const Mat4& world = eng::WorldMatrix(e);
    const float maxScale = std::max({eng::Length(world.Column(0)), eng::Length(world.Column(1)),
                                     eng::Length(world.Column(2))});
    Vec3 local;
    radius = 0;
    if (e->kind == EntityKind::Sprite) {
        radius = std::sqrt(e->sprite.scaleX * e->sprite.scaleX + e->sprite.scaleY * e->sprite.scaleY);
    } else if (e->kind == EntityKind::Mesh && e->mesh && !e->mesh->surfaces.empty()) {
        eng::UpdateBounds(*e->mesh);
        local = (e->mesh->boundsMin + e->mesh->boundsMax) * 0.5f;
        radius = eng::Length(e->mesh->boundsMax - e->mesh->boundsMin) * 0.5f;
    }
    centre = world.TransformPoint(local);
    radius *= maxScale;
}

namespace eng {

Mat4 CameraView(const TEntity* cam) {
    const Mat4& world = WorldMatrix(cam);
    const Mat4 inverseRotation = Transposed3(RotationPart(world));
    return inverseRotation * Mat4::Translation(-world.TranslationPart());
}

Mat4 CameraProjection(const TEntity* cam) {
    const CameraData& c = cam->camera;
    const float n = c.nearZ, f = c.farZ;
    Mat4 p;
    // View space is x right, y up, z forward; clip w = z, so depth runs -1 at near to +1 at far.
    p.at(0, 0) = c.zoom;
    p.at(1, 1) = c.zoom * Aspect(c);
    p.at(2, 2) = f != n ? (f + n) / (f - n) : 1;
    p.at(2, 3) = f != n ? -2 * f * n / (f - n) : 0;
    p.at(3, 2) = 1;
    p.at(3, 3) = 0;
    return p;
}

}  // namespace eng

void CameraZoom(TCamera* cam, float zoom) {
    if (IsCamera(cam)) cam->camera.zoom = zoom;
}

void CameraRange(TCamera* cam, float nearZ, float farZ) {
    if (!IsCamera(cam)) return;
    cam->camera.nearZ = nearZ;
    cam->camera.farZ = farZ;
}

void CameraViewport(TCamera* cam, int x, int y, int w, int h) {
    if (!IsCamera(cam)) return;
    cam->camera.vx = x;
    cam->camera.vy = y;
    cam->camera.vw = w;
    cam->camera.vh = h;
}

void CameraClsColor(TCamera* cam, float r, float g, float b) {
    if (!IsCamera(cam)) return;
    cam->camera.clsR = r;
    cam->camera.clsG = g;
    cam->camera.clsB = b;
}

void CameraClsMode(TCamera* cam, int color, int depth) {
    if (!IsCamera(cam)) return;
    cam->camera.clsColor = color != 0;
    cam->camera.clsDepth = depth != 0;
}

void CameraProject(TCamera* cam, float x, float y, float z) {
    gProjected = {};
    if (!IsCamera(cam)) return;
    const Vec3 v = eng::CameraView(cam).TransformPoint({x, y, z});
    if (v.z <= 0) return;  // behind the camera
    const CameraData& c = cam->camera;
    const float ndcX = c.zoom * v.x / v.z;
    const float ndcY = c.zoom * Aspect(c) * v.y / v.z;
    gProjected = {(1 + ndcX) * 0.5f * c.vw, (1 - ndcY) * 0.5f * c.vh, v.z};
}

float ProjectedX() { return gProjected.x; }
float ProjectedY() { return gProjected.y; }
float ProjectedZ() { return gProjected.z; }

int EntityInView(TEntity* entity, TCamera* cam) {
    if (!entity || !IsCamera(cam)) return 0;
    Vec3 centre;
    float r;
    eng::WorldSphere(entity, centre, r);
    const Vec3 v = eng::CameraView(cam).TransformPoint(centre);
    const CameraData& c = cam->camera;
    if (v.z + r < c.nearZ || v.z - r > c.farZ) return 0;
    // Side planes through the eye: k * x = z on the right, -k * x = z on the left (k = the
    // projection's x or y factor); the sphere is outside when it lies wholly beyond one.
    auto outside = [&](float k, float coord) {
        const float len = std::sqrt(k * k + 1);
        return (k * coord - v.z) / len > r || (-k * coord - v.z) / len > r;
    };
    if (outside(c.zoom, v.x) || outside(c.zoom * Aspect(c), v.y)) return 0;
    return 1;
}
