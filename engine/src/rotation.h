// Rotation helpers on top of math3d.h: pulling the rotation out of a world matrix, reading
// Euler angles back, axis-angle turns and the B3D quaternion convention.
#pragma once

#include "engine/src/math3d.h"

namespace eng {

struct Euler { float pitch = 0, yaw = 0, roll = 0; };

// The upper 3x3 of m with its columns normalised (scale removed), no translation.
Mat4 RotationPart(const Mat4& m);
// Inverse of a pure rotation.
Mat4 Transposed3(const Mat4& r);
// Angles of a pure rotation R = Ryaw * Rpitch * Rroll, in degrees.
Euler EulerFromRotation(const Mat4& r);
// Pitch and yaw (degrees) that turn the forward axis (0, 0, 1) onto dir.
Euler EulerFromForward(const Vec3& dir);
// Rotation by angle (radians) about a unit axis.
Mat4 AxisAngle(const Vec3& axis, double angle);
// B3D node rotation: the standard matrix of the quaternion (w, x, y, z), transposed.
Mat4 B3DQuaternionMatrix(float w, float x, float y, float z);

}  // namespace eng
