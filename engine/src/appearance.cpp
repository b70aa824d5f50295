// Appearance state that rendering reads: colour, alpha, effects, blending, draw order,
// shininess, textures, sprite and light parameters, ambient light.
#include "engine/src/scene.h"

void EntityColor(TEntity* entity, float r, float g, float b, int recursive) {
    if (!entity) return;
    entity->r = r;
    entity->g = g;
    entity->b = b;
    if (recursive)
        for (TEntity* c : entity->children) EntityColor(c, r, g, b, recursive);
}

void EntityAlpha(TEntity* entity, float alpha) {
    if (entity) entity->alpha = alpha;
}

void EntityFX(TEntity* entity, int fx) {
    if (entity) entity->fx = fx;
}

void EntityBlend(TEntity* entity, int blend) {
    if (entity) entity->blend = blend;
}

void EntityOrder(TEntity* entity, int order) {
    if (entity) entity->order = order;
}

void EntityShininess(TEntity* entity, float shininess) {
    if (entity) entity->shininess = shininess;
}

// Texture frames are not kept: every texture the engine loads has a single frame.
void EntityTexture(TEntity* entity, TTexture* tex, int /*frame*/, int index) {
    if (entity && index >= 0 && index < 8) entity->textures[index] = tex;
}

void ScaleSprite(TSprite* sprite, float x, float y) {
    if (!sprite) return;
    sprite->sprite.scaleX = x;
    sprite->sprite.scaleY = y;
}

void SpriteViewMode(TSprite* sprite, int mode) {
    if (sprite) sprite->sprite.viewMode = mode;
}

void LightColor(TLight* light, float r, float g, float b) {
    if (!light) return;
    light->light.r = r;
    light->light.g = g;
    light->light.b = b;
}

void LightRange(TLight* light, float range) {
    if (light) light->light.range = range;
}

void AmbientLight(float r, float g, float b) {
    eng::Ambient() = {r, g, b};
}

TShader* GetEntityShader(TEntity* entity) {
    return entity ? entity->shader : nullptr;
}

TShader* GetSurfaceShader(TSurface* surf) {
    return surf ? surf->shader : nullptr;
}
