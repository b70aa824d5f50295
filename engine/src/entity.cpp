// Entity creation, copying, visibility, parenting, children and names.
#include <algorithm>
#include <cassert>

#include "engine/src/core_internal.h"
#include "engine/src/rotation.h"

using eng::NewEntity;

TPivot* CreatePivot(TEntity* parent) {
    return NewEntity(EntityKind::Pivot, parent);
}

// The viewport starts as the full graphics size at the time of creation; CameraViewport changes it
// later.
TCamera* CreateCamera(TEntity* parent) {
    TEntity* cam = NewEntity(EntityKind::Camera, parent);
    cam->camera.vw = eng::GraphicsSize().w;
    cam->camera.vh = eng::GraphicsSize().h;
    return cam;
}

TLight* CreateLight(int type, TEntity* parent) {
    TEntity* light = NewEntity(EntityKind::Light, parent);
    light->light.type = type;
    return light;
}

TMesh* CreateMesh(TEntity* parent) {
    return eng::NewMeshEntity(parent);
}

namespace {

// Copies everything but the tree links; geometry stays shared.
TEntity* CopySubtree(const TEntity* src, TEntity* parent) {
    TEntity* e = NewEntity(src->kind, parent);
    e->name = src->name;
    e->position = src->position;
    e->rotation = src->rotation;
    e->scale = src->scale;
    e->hidden = src->hidden;
    e->r = src->r;
    e->g = src->g;
    e->b = src->b;
    e->alpha = src->alpha;
    e->fx = src->fx;
    e->blend = src->blend;
    e->order = src->order;
    e->shininess = src->shininess;
    for (int i = 0; i < 8; ++i) e->textures[i] = src->textures[i];
    e->shader = src->shader;
    // Only the reference is copied, so editing the geometry through one entity shows in the other.
    e->mesh = src->mesh;
    e->camera = src->camera;
    e->light = src->light;
    e->sprite = src->sprite;
    for (const TEntity* c : src->children) CopySubtree(c, e);
    return e;
}

// Walks up from e, so the cost is the depth of e. The root counts as part of its own subtree, and
// a null e gives false.
bool IsInSubtree(const TEntity* e, const TEntity* root) {
    for (; e; e = e->parent)
        if (e == root) return true;
    return false;
}

}  // namespace

TEntity* CopyEntity(TEntity* entity, TEntity* parent) {
    if (!entity) return nullptr;
    TEntity* copy = CopySubtree(entity, parent);
    // The copy of a hidden template is shown; its children keep their own flags.
    copy->hidden = false;
    return copy;
}

// Sets only this entity's flag. Descendants become hidden because IsEffectivelyHidden looks at
// their ancestors, and they keep their own flags for when it is shown again.
void HideEntity(TEntity* entity) {
    if (entity) entity->hidden = true;
}

void ShowEntity(TEntity* entity) {
    if (entity) entity->hidden = false;
}

bool eng::IsEffectivelyHidden(const TEntity* e) {
    for (; e; e = e->parent)
        if (e->hidden) return true;
    return false;
}

int EntityHidden(TEntity* entity) {
    return eng::IsEffectivelyHidden(entity) ? 1 : 0;
}

// With global 0 the local values are kept and the entity moves with its new parent. A child at
// local x 1, moved from a parent at x 10 to one at x 20, goes from world x 11 to 21; with global
// set its local x becomes -9 (no rotation, unit scales).
void EntityParent(TEntity* entity, TEntity* parent, int global) {
    if (!entity || entity->parent == parent) return;
    // Making an entity its own descendant would tear it out of the tree.
    assert(!IsInSubtree(parent, entity));
    // Still refuses the move in builds where NDEBUG removes the assert.
    if (IsInSubtree(parent, entity)) return;

    // Must be taken before relinking, while the old parent still determines the world transform.
    const eng::Mat4 world = eng::WorldMatrix(entity);
    if (TEntity* old = entity->parent) {
        auto& siblings = old->children;
        // Relies on the entity being listed in its parent's children. Later siblings move down, so
        // their GetChild indices drop by one.
        siblings.erase(std::find(siblings.begin(), siblings.end(), entity));
    }
    entity->parent = parent;
    if (parent) parent->children.push_back(entity);

    if (global) {
        // Keep the world transform: express it in the new parent's space.
        const eng::Mat4 local = parent ? eng::WorldMatrix(parent).Inverse() * world : world;
        entity->position = local.TranslationPart();
        entity->scale = {eng::Length(local.Column(0)), eng::Length(local.Column(1)),
                         eng::Length(local.Column(2))};
        entity->rotation = eng::RotationPart(local);
    }
    // Comes last, after both the parent link and the local values have changed.
    eng::MarkTransformDirty(entity);
}

TEntity* GetParent(TEntity* entity) {
    return entity ? entity->parent : nullptr;
}

int CountChildren(TEntity* entity) {
    return entity ? static_cast<int>(entity->children.size()) : 0;
}

// Indices start at 1: with three children, 1 to 3 are valid, and 0 or 4 gives null.
TEntity* GetChild(TEntity* entity, int index) {
    if (!entity || index < 1 || index > CountChildren(entity)) return nullptr;
    return entity->children[index - 1];
}

// Searches depth first, testing each child before its own descendants, and returns the first exact
// match. The starting entity is not tested itself.
TEntity* FindChild(TEntity* entity, const std::string& name) {
    if (!entity) return nullptr;
    for (TEntity* c : entity->children) {
        if (c->name == name) return c;
        if (TEntity* found = FindChild(c, name)) return found;
    }
    return nullptr;
}

std::string EntityName(TEntity* entity) {
    return entity ? entity->name : std::string();
}

void NameEntity(TEntity* entity, const std::string& name) {
    if (entity) entity->name = name;
}

std::string EntityClass(TEntity* entity) {
    if (!entity) return "";
    switch (entity->kind) {
        case EntityKind::Pivot: return "Pivot";
        case EntityKind::Camera: return "Camera";
        case EntityKind::Light: return "Light";
        case EntityKind::Mesh: return "Mesh";
        case EntityKind::Sprite: return "Sprite";
    }
    return "";
}
