// Local and world transforms: the cached world matrices, moving and turning entities, reading
// positions and angles back, and moving points between entity spaces.
#include <cmath>

#include "engine/src/rotation.h"
#include "engine/src/scene.h"

using eng::Mat4;
using eng::Vec3;

//------------------------------------------------------------------------------------------------
// Rotation helpers
//------------------------------------------------------------------------------------------------
namespace eng {

// Dividing each of the first three columns by its length takes the scale out of the matrix, and
// the translation is not copied. A mirrored axis stays mirrored, because normalising does not
// change a column's direction.
Mat4 RotationPart(const Mat4& m) {
    Mat4 r;
    for (int c = 0; c < 3; ++c) {
        Vec3 col = Normalized(m.Column(c));
        r.at(0, c) = col.x;
        r.at(1, c) = col.y;
        r.at(2, c) = col.z;
    }
    return r;
}

// Swapping rows and columns undoes a rotation only when the columns have unit length and stand at
// right angles, so scale has to come out through RotationPart first.
Mat4 Transposed3(const Mat4& r) {
    Mat4 t;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) t.at(i, j) = r.at(j, i);
    return t;
}

// The angles come from the matrix alone, so they can differ from those it was built with: pitch
// 120 reads back as pitch 60 with yaw and roll each turned by 180. Pitch stays within -90 to 90
// because horizontal is not negative.
Euler EulerFromRotation(const Mat4& r) {
    // Column 2 is the forward axis (-sin y cos p, -sin p, cos y cos p); row 1 starts with
    // (cos p sin r, cos p cos r).
    const double fx = r.at(0, 2), fy = r.at(1, 2), fz = r.at(2, 2);
    const double horizontal = std::sqrt(fx * fx + fz * fz);
    Euler e;
    e.pitch = static_cast<float>(std::atan2(-fy, horizontal) * kRadToDeg);
    // Near the poles the forward axis has almost no horizontal part, and atan2 would take yaw from
    // rounding noise.
    if (horizontal > 1e-6) {
        e.yaw = static_cast<float>(std::atan2(-fx, fz) * kRadToDeg);
        e.roll = static_cast<float>(std::atan2(r.at(1, 0), r.at(1, 1)) * kRadToDeg);
    } else {
        // Looking straight up or down: yaw and roll turn about the same axis; report it as yaw.
        e.yaw = static_cast<float>(std::atan2(r.at(2, 0), r.at(0, 0)) * kRadToDeg);
        e.roll = 0;
    }
    return e;
}

// d need not have unit length, since atan2 uses only ratios. For (1, 0, 0) yaw is -90 and pitch 0;
// for (0, 1, 0) pitch is -90, so looking up is negative. A direction says nothing about roll,
// which is not set here.
Euler EulerFromForward(const Vec3& d) {
    Euler e;
    e.yaw = static_cast<float>(std::atan2(-(double)d.x, (double)d.z) * kRadToDeg);
    e.pitch = static_cast<float>(
        std::atan2(-(double)d.y, std::sqrt((double)d.x * d.x + (double)d.z * d.z)) * kRadToDeg);
    return e;
}

// Rodrigues' formula: k must have unit length and the angle is in radians. With k = (0, 0, 1) and
// a quarter turn, c = 0, s = 1 and t = 1, so column 0 becomes (0, 1, 0) and X turns onto Y.
Mat4 AxisAngle(const Vec3& k, double angle) {
    const double c = std::cos(angle), s = std::sin(angle), t = 1 - c;
    Mat4 r;
    r.at(0, 0) = (float)(t * k.x * k.x + c);
    r.at(0, 1) = (float)(t * k.x * k.y - s * k.z);
    r.at(0, 2) = (float)(t * k.x * k.z + s * k.y);
    r.at(1, 0) = (float)(t * k.x * k.y + s * k.z);
    r.at(1, 1) = (float)(t * k.y * k.y + c);
    r.at(1, 2) = (float)(t * k.y * k.z - s * k.x);
    r.at(2, 0) = (float)(t * k.x * k.z - s * k.y);
    r.at(2, 1) = (float)(t * k.y * k.z + s * k.x);
    r.at(2, 2) = (float)(t * k.z * k.z + c);
    return r;
}

Mat4 B3DQuaternionMatrix(float w, float x, float y, float z) {
    const double len = std::sqrt((double)w * w + (double)x * x + (double)y * y + (double)z * z);
    // The negated comparison also catches a NaN length. A zero or non-finite quaternion gives the
    // default matrix instead of a division by that length.
    if (!(len > 1e-12) || !std::isfinite(len)) return Mat4{};
    const double qw = w / len, qx = x / len, qy = y / len, qz = z / len;
    Mat4 standard;
    standard.at(0, 0) = (float)(1 - 2 * (qy * qy + qz * qz));
    standard.at(0, 1) = (float)(2 * (qx * qy - qw * qz));
    standard.at(0, 2) = (float)(2 * (qx * qz + qw * qy));
    standard.at(1, 0) = (float)(2 * (qx * qy + qw * qz));
    standard.at(1, 1) = (float)(1 - 2 * (qx * qx + qz * qz));
    standard.at(1, 2) = (float)(2 * (qy * qz - qw * qx));
    standard.at(2, 0) = (float)(2 * (qx * qz - qw * qy));
    standard.at(2, 1) = (float)(2 * (qy * qz + qw * qx));
    standard.at(2, 2) = (float)(1 - 2 * (qx * qx + qy * qy));
    // The transpose turns the opposite way from the usual quaternion matrix: w = z = 0.7071 puts 1
    // at (0, 1) and -1 at (1, 0).
    return Transposed3(standard);
}

//------------------------------------------------------------------------------------------------
// World matrices
//------------------------------------------------------------------------------------------------
const Mat4& WorldMatrix(const TEntity* e) {
    if (e->worldDirty) {
        // The rightmost factor acts first, so a point is scaled, then rotated, then moved. With
        // scale 2, no rotation and position (10, 0, 0), the point (1, 0, 0) lands on (12, 0, 0).
        const Mat4 local = Mat4::Translation(e->position) * e->rotation * Mat4::Scale(e->scale);
        // Going through the parent's WorldMatrix cleans the ancestors on the way, which is what
        // lets MarkTransformDirty stop early.
        e->worldCache = e->parent ? WorldMatrix(e->parent) * local : local;
        e->worldDirty = false;
    }
    return e->worldCache;
}

// Has to follow a change to position, rotation or scale; otherwise WorldMatrix goes on returning
// the old cache for the entity and its descendants.
void MarkTransformDirty(TEntity* e) {
    // A clean entity always has clean ancestors, so a dirty one already has a dirty subtree.
    if (e->worldDirty) return;
    e->worldDirty = true;
    for (TEntity* c : e->children) MarkTransformDirty(c);
}

}  // namespace eng

namespace {

// The one result slot of the TForm functions: each call overwrites it.
Vec3 gTFormed;

Mat4 ParentWorld(const TEntity* e) {
    return e->parent ? eng::WorldMatrix(e->parent) : Mat4{};
}

Mat4 ParentRotation(const TEntity* e) {
    return eng::RotationPart(ParentWorld(e));
}

// Sets the local rotation so that the world rotation becomes `world`.
void SetWorldRotation(TEntity* e, const Mat4& world) {
    // World rotation is parent rotation times local, so the parent's part is undone on the left:
    // parent yaw 90 and wanted yaw 30 leave local yaw -60. The caller still has to mark the entity
    // dirty.
    e->rotation = eng::Transposed3(ParentRotation(e)) * world;
}

Mat4 WorldRotation(const TEntity* e) {
    return eng::RotationPart(eng::WorldMatrix(e));
}

eng::Euler Angles(const TEntity* e, int global) {
    return eng::EulerFromRotation(global ? WorldRotation(e) : e->rotation);
}

// A point takes the whole matrix; a direction takes rotation and scale but no translation.
Vec3 SpaceToWorld(const Vec3& v, const TEntity* src, bool point) {
    if (!src) return v;
    const Mat4& m = eng::WorldMatrix(src);
    return point ? m.TransformPoint(v) : m.TransformVector(v);
}

Vec3 WorldToSpace(const Vec3& v, const TEntity* dst, bool point) {
    if (!dst) return v;
    const Mat4 inv = eng::WorldMatrix(dst).Inverse();
    return point ? inv.TransformPoint(v) : inv.TransformVector(v);
}

}  // namespace

//------------------------------------------------------------------------------------------------
// Setting transforms
//------------------------------------------------------------------------------------------------
void PositionEntity(TEntity* entity, float x, float y, float z, int global) {
    if (!entity) return;
    Vec3 p{x, y, z};
    // The parent's inverse turns a world position into a local one: under an unturned, unscaled
    // parent at (10, 0, 0), world x 12 is stored as 2.
    entity->position = global ? ParentWorld(entity).Inverse().TransformPoint(p) : p;
    eng::MarkTransformDirty(entity);
}

void MoveEntity(TEntity* entity, float x, float y, float z) {
    if (!entity) return;
    // The step follows the entity's own axes but is measured in the parent's units; the entity's
    // own scale does not stretch it.
    entity->position = entity->position + entity->rotation.TransformVector({x, y, z});
    eng::MarkTransformDirty(entity);
}

void TranslateEntity(TEntity* entity, float x, float y, float z, int global) {
    if (!entity) return;
    Vec3 d{x, y, z};
    // An offset has no place, so only the parent's rotation and scale are undone. Under a parent
    // scaled by 2, a world step of 4 becomes a local step of 2.
    if (global) d = ParentWorld(entity).Inverse().TransformVector(d);
    entity->position = entity->position + d;
    eng::MarkTransformDirty(entity);
}

void RotateEntity(TEntity* entity, float pitch, float yaw, float roll, int global) {
    if (!entity) return;
    const Mat4 r = Mat4::Rotation(pitch, yaw, roll);
    if (global)
        SetWorldRotation(entity, r);
    else
        entity->rotation = r;
    eng::MarkTransformDirty(entity);
}

void TurnEntity(TEntity* entity, float pitch, float yaw, float roll, int global) {
    if (!entity) return;
    const Mat4 turn = Mat4::Rotation(pitch, yaw, roll);
    // Multiplying on the left turns about the world axes, on the right about the entity's own
    // axes.
    if (global)
        SetWorldRotation(entity, turn * WorldRotation(entity));
    else
        entity->rotation = entity->rotation * turn;
    // Marking comes last because WorldRotation above rebuilds the cache from the old rotation and
    // clears the flag.
    eng::MarkTransformDirty(entity);
}

void ScaleEntity(TEntity* entity, float x, float y, float z, int global) {
    if (!entity) return;
    Vec3 s{x, y, z};
    if (global && entity->parent) {
        const Mat4& pw = eng::WorldMatrix(entity->parent);
        // A parent axis squashed to zero cannot be divided out, so the requested value is kept.
        auto divide = [](float v, float by) { return by != 0 ? v / by : v; };
        // The column lengths are the parent's world scale: asking for 6 under a parent scaled by 2
        // stores 3.
        s = {divide(x, eng::Length(pw.Column(0))), divide(y, eng::Length(pw.Column(1))),
             divide(z, eng::Length(pw.Column(2)))};
    }
    entity->scale = s;
    eng::MarkTransformDirty(entity);
}

void PointEntity(TEntity* entity, TEntity* target, float roll) {
    if (!entity || !target) return;
    const Vec3 d = eng::WorldMatrix(target).TranslationPart() - eng::WorldMatrix(entity).TranslationPart();
    if (eng::Length(d) == 0) return;  // no direction to point in
    const eng::Euler a = eng::EulerFromForward(d);
    // The angles were measured between world positions, so they are set as a world rotation, and
    // roll counts in world space too.
    SetWorldRotation(entity, Mat4::Rotation(a.pitch, a.yaw, roll));
    eng::MarkTransformDirty(entity);
}

void AlignToVector(TEntity* entity, float x, float y, float z, int axis, float rate) {
    if (!entity || axis < 1 || axis > 3) return;
    const Vec3 target = eng::Normalized({x, y, z});
    if (eng::Length(target) == 0) return;
    const Mat4 world = WorldRotation(entity);
    const Vec3 current = eng::Normalized(world.Column(axis - 1));
    // Rounding can push the dot product of two unit vectors just past 1, where acos returns NaN.
    const double cosAngle = std::fmax(-1.0, std::fmin(1.0, (double)eng::Dot(current, target)));
    const double angle = std::acos(cosAngle);
    if (angle < 1e-7) return;
    Vec3 turnAxis = eng::Cross(current, target);
    // The helper axis must not be nearly parallel to the current one, or the cross product
    // vanishes again; from |x| = 0.9 up, Y replaces X.
    if (eng::Length(turnAxis) < 1e-6) {
        // Opposite directions: turn about any axis at right angles to the current one.
        turnAxis = eng::Cross(current, std::fabs(current.x) < 0.9f ? Vec3{1, 0, 0} : Vec3{0, 1, 0});
    }
    // A rate of 0.25 closes 20 degrees of an 80 degree gap; clamping stops the turn from
    // overshooting or running backwards.
    const double fraction = std::fmax(0.0, std::fmin(1.0, (double)rate));
    // The turn axis is in world coordinates, so the turn goes on the left.
    SetWorldRotation(entity, eng::AxisAngle(eng::Normalized(turnAxis), angle * fraction) * world);
    eng::MarkTransformDirty(entity);
}

//------------------------------------------------------------------------------------------------
// Reading transforms
//------------------------------------------------------------------------------------------------
float EntityX(TEntity* entity, int global) {
    if (!entity) return 0;
    return global ? eng::WorldMatrix(entity).at(0, 3) : entity->position.x;
}

float EntityY(TEntity* entity, int global) {
    if (!entity) return 0;
    return global ? eng::WorldMatrix(entity).at(1, 3) : entity->position.y;
}

float EntityZ(TEntity* entity, int global) {
    if (!entity) return 0;
    return global ? eng::WorldMatrix(entity).at(2, 3) : entity->position.z;
}

float EntityPitch(TEntity* entity, int global) {
    return entity ? Angles(entity, global).pitch : 0;
}

float EntityYaw(TEntity* entity, int global) {
    return entity ? Angles(entity, global).yaw : 0;
}

float EntityRoll(TEntity* entity, int global) {
    return entity ? Angles(entity, global).roll : 0;
}

float EntityScaleX(TEntity* entity, int global) {
    if (!entity) return 0;
    // A length drops the sign: under no parent, a scale of -2 reads as -2 locally but 2 globally.
    return global ? eng::Length(eng::WorldMatrix(entity).Column(0)) : entity->scale.x;
}

float EntityScaleY(TEntity* entity, int global) {
    if (!entity) return 0;
    return global ? eng::Length(eng::WorldMatrix(entity).Column(1)) : entity->scale.y;
}

float EntityScaleZ(TEntity* entity, int global) {
    if (!entity) return 0;
    return global ? eng::Length(eng::WorldMatrix(entity).Column(2)) : entity->scale.z;
}

float EntityDistance(TEntity* a, TEntity* b) {
    if (!a || !b) return 0;
    return eng::Length(eng::WorldMatrix(a).TranslationPart() - eng::WorldMatrix(b).TranslationPart());
}

//------------------------------------------------------------------------------------------------
// Moving points and directions between spaces (null = world)
//------------------------------------------------------------------------------------------------
void TFormPoint(float x, float y, float z, TEntity* source, TEntity* dest) {
    // World space is the halfway stop. From a source at (10, 0, 0) to a destination at (4, 0, 0),
    // both unturned and unscaled, (1, 0, 0) becomes (11, 0, 0) and then (7, 0, 0).
    gTFormed = WorldToSpace(SpaceToWorld({x, y, z}, source, true), dest, true);
}

void TFormVector(float x, float y, float z, TEntity* source, TEntity* dest) {
    gTFormed = WorldToSpace(SpaceToWorld({x, y, z}, source, false), dest, false);
}

void TFormNormal(float x, float y, float z, TEntity* source, TEntity* dest) {
    TFormVector(x, y, z, source, dest);
    // Scale in either space changes the length, so it is brought back to 1.
    gTFormed = eng::Normalized(gTFormed);
}

// Read the three components before the next TForm call replaces them.
float TFormedX() { return gTFormed.x; }
float TFormedY() { return gTFormed.y; }
float TFormedZ() { return gTFormed.z; }
