// Sprite placement by view mode, and LoadSprite.
#include "engine/src/sprite.h"

#include <cmath>

#include "engine/engine.h"
#include "engine/src/scene.h"

namespace eng {

namespace {
// The rotation of a matrix without its scale.
Mat4 RotationPart(const Mat4& m) {
    Mat4 r;
    for (int c = 0; c < 3; ++c) {
        Vec3 axis = Normalized(m.Column(c));
        r.at(0, c) = axis.x;
        r.at(1, c) = axis.y;
        r.at(2, c) = axis.z;
    }
    return r;
}
}  // namespace

Mat4 SpriteMatrix(const TEntity* sprite, const Mat4& camWorld) {
    const Mat4& world = WorldMatrix(sprite);
    const Vec3 quadScale(sprite->sprite.scaleX, sprite->sprite.scaleY, 1);
    if (sprite->sprite.viewMode == 2) return world * Mat4::Scale(quadScale);
    const Vec3 entityScale(Length(world.Column(0)), Length(world.Column(1)),
                           Length(world.Column(2)));
    Mat4 turn;
    if (sprite->sprite.viewMode == 3) {
        Vec3 f = camWorld.Column(2);
        float yaw = (float)(std::atan2(-f.x, f.z) * kRadToDeg);
        turn = Mat4::Rotation(0, yaw, 0);
    } else {
        turn = RotationPart(camWorld);
    }
    const Vec3 scale(entityScale.x * quadScale.x, entityScale.y * quadScale.y, entityScale.z);
    return Mat4::Translation(world.TranslationPart()) * turn * Mat4::Scale(scale);
}

}  // namespace eng

TSprite* LoadSprite(const std::string& file, int textureFlags, TEntity* parent) {
    TSprite* sprite = CreateSprite(parent);
    // A file that does not load still gives a sprite, drawn with the blank texture.
    EntityTexture(sprite, LoadTexture(file, textureFlags));
    return sprite;
}
