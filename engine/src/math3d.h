// Small vector and matrix types for the engine: left-handed, column vectors, column-major
// storage (the layout OpenGL takes). Rotations follow the engine's Euler convention:
// R = Ryaw * Rpitch * Rroll, positive yaw turns left, positive pitch looks down.
#pragma once

#include <cmath>

namespace eng {

constexpr double kDegToRad = 0.017453292519943295;
constexpr double kRadToDeg = 57.29577951308232;

struct Vec3 {
    float x = 0, y = 0, z = 0;
    Vec3() = default;
    Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    Vec3 operator+(const Vec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    Vec3 operator-(const Vec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    Vec3 operator-() const { return {-x, -y, -z}; }
};

inline float Dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// The order of the operands matters: X cross Y gives +Z, and swapping them flips the sign, which
// would turn a surface normal round.
inline Vec3 Cross(const Vec3& a, const Vec3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float Length(const Vec3& v) { return std::sqrt(Dot(v, v)); }
inline Vec3 Normalized(const Vec3& v) {
    float l = Length(v);
    // A zero vector comes back as zero instead of dividing by zero, so callers cannot count on
    // length 1. Components so small that their squares underflow to 0 take the same path.
    return l > 0 ? v * (1.0f / l) : Vec3{};
}

// m[col * 4 + row]
struct Mat4 {
    // A new matrix is the identity; the factories below depend on this and write only the entries
    // that differ.
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    // Arguments are row then column although storage runs down the columns: at(0, 3), the x
    // translation, is m[12]. Indices are not checked.
    float& at(int row, int col) { return m[col * 4 + row]; }
    float at(int row, int col) const { return m[col * 4 + row]; }

    static Mat4 Identity() { return {}; }
    static Mat4 Translation(const Vec3& t) {
        Mat4 r;
        r.at(0, 3) = t.x; r.at(1, 3) = t.y; r.at(2, 3) = t.z;
        return r;
    }
    static Mat4 Scale(const Vec3& s) {
        Mat4 r;
        r.at(0, 0) = s.x; r.at(1, 1) = s.y; r.at(2, 2) = s.z;
        return r;
    }
    // Euler angles in degrees: pitch about X, yaw about Y, roll about Z; roll applied first.
    static Mat4 Rotation(float pitch, float yaw, float roll) {
        // The trigonometry runs in double and is narrowed to float only when a column is stored,
        // which keeps rounding small.
        const double p = pitch * kDegToRad, y = yaw * kDegToRad, r = roll * kDegToRad;
        const double cp = std::cos(p), sp = std::sin(p);
        const double cy = std::cos(y), sy = std::sin(y);
        const double cr = std::cos(r), sr = std::sin(r);
        // Ryaw: x' = cy x - sy z, z' = sy x + cy z
        // Rpitch: y' = cp y - sp z, z' = sp y + cp z
        // Rroll: x' = cr x - sr y, y' = sr x + cr y
        Mat4 out;
        // columns = R * e_i, with R = Ryaw * Rpitch * Rroll
        auto apply = [&](double x, double yv, double z, float* col) {
            // Each stage works on the output of the one before, so the order of these three lines
            // is the order of the rotations. For +Z, a yaw of 90 gives (-1, 0, 0), a turn to the
            // left, and a pitch of 90 gives (0, -1, 0), looking down, both up to rounding.
            double x1 = cr * x - sr * yv, y1 = sr * x + cr * yv, z1 = z;      // roll
            double y2 = cp * y1 - sp * z1, z2 = sp * y1 + cp * z1, x2 = x1;   // pitch
            double x3 = cy * x2 - sy * z2, z3 = sy * x2 + cy * z2, y3 = y2;   // yaw
            col[0] = (float)x3; col[1] = (float)y3; col[2] = (float)z3;
        };
        // The images of the three axes are the columns of the matrix. Only three floats are
        // written per column, so the bottom row and the translation keep their identity values.
        apply(1, 0, 0, &out.m[0]);
        apply(0, 1, 0, &out.m[4]);
        apply(0, 0, 1, &out.m[8]);
        return out;
    }

    // The right operand acts first. Translation by (5, 0, 0) times Scale by 2 takes (1, 0, 0) to
    // (7, 0, 0); the other way round gives (12, 0, 0).
    Mat4 operator*(const Mat4& o) const {
        Mat4 r;
        for (int c = 0; c < 4; ++c)
            for (int rr = 0; rr < 4; ++rr) {
                float s = 0;
                for (int k = 0; k < 4; ++k) s += at(rr, k) * o.at(k, c);
                r.at(rr, c) = s;
            }
        return r;
    }
    // Takes w as 1 and ignores the bottom row, so there is no perspective divide; meant for affine
    // matrices, not projections.
    Vec3 TransformPoint(const Vec3& v) const {
        return {at(0, 0) * v.x + at(0, 1) * v.y + at(0, 2) * v.z + at(0, 3),
                at(1, 0) * v.x + at(1, 1) * v.y + at(1, 2) * v.z + at(1, 3),
                at(2, 0) * v.x + at(2, 1) * v.y + at(2, 2) * v.z + at(2, 3)};
    }
    // Leaves the translation out, for directions and offsets. Scale still applies, so the length
    // can change, and under uneven scale a surface normal would need the inverse transpose
    // instead.
    Vec3 TransformVector(const Vec3& v) const {
        return {at(0, 0) * v.x + at(0, 1) * v.y + at(0, 2) * v.z,
                at(1, 0) * v.x + at(1, 1) * v.y + at(1, 2) * v.z,
                at(2, 0) * v.x + at(2, 1) * v.y + at(2, 2) * v.z};
    }
    // Columns 0 to 2 are where the X, Y and Z axes end up, scale included; that is why the light
    // set-up normalises column 2 before using it as a direction.
    Vec3 Column(int c) const { return {at(0, c), at(1, c), at(2, c)}; }
    Vec3 TranslationPart() const { return Column(3); }

    // General 4x4 inverse (affine matrices with zero scale give the identity).
    Mat4 Inverse() const {
        const float* a = m;
        float inv[16];
        // inv collects the transposed cofactors, each a signed 3x3 determinant; dividing them all
        // by the determinant gives the inverse. For Scale(2, 4, 5), inv[0] is 4 * 5 * 1 = 20.
        inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] + a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
        inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] - a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
        inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] + a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
        inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] - a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
        inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] - a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
        inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] + a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
        inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] - a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
        inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] + a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
        inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] + a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
        inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] - a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
        inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] + a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
        inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] - a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
        inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] - a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
        inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] + a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
        inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] - a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
        inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] + a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
        // Expands along the first column, reusing the cofactors just computed. In the same example
        // it is 2 * 20 = 40, so the first entry of the inverse becomes 20 / 40 = 0.5.
        float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
        Mat4 r;
        // Only an exact zero is caught, and the caller gets the identity with no sign that
        // inversion failed. A small uniform scale such as 0.001 has a determinant near 1e-9 and is
        // still inverted.
        if (det == 0) return r;
        float invDet = 1.0f / det;
        for (int i = 0; i < 16; ++i) r.m[i] = inv[i] * invDet;
        return r;
    }
};

}  // namespace eng
