// Sprite placement by view mode, and LoadSprite.
#include "engine/src/sprite.h"

#include <cmath>

#include "engine/engine.h"
#include "engine/src/rotation.h"
#include "engine/src/scene.h"

namespace eng {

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
