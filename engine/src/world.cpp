// The world: owns every entity in creation order, the ambient light and the canvas size that
// new cameras start from.
#include <algorithm>
#include <unordered_set>

#include "engine/src/core_internal.h"

namespace eng {

namespace {
// Counts up for the whole run; ClearWorld does not reset it, so a serial is not handed out twice.
uint64_t gNextSerial = 1;

void CollectSubtree(TEntity* e, std::vector<TEntity*>& out) {
    out.push_back(e);
    for (TEntity* c : e->children) CollectSubtree(c, out);
}
}  // namespace

// Every live entity in creation order. The world owns them: what is still alive when the
// program ends is freed with it.
struct EntityList {
    std::vector<TEntity*> entities;  // owned
    ~EntityList() {
        for (TEntity* e : entities) delete e;
    }
};

std::vector<TEntity*>& AllEntities() {
    static EntityList list;
    return list.entities;
}

AmbientState& Ambient() {
    static AmbientState ambient;
    return ambient;
}

GraphicsSizeState& GraphicsSize() {
    static GraphicsSizeState size;
    return size;
}

ClearWorldHook& ClearWorldResources() {
    static ClearWorldHook hook = nullptr;
    return hook;
}

// Enters the entity in both its parent's child list and the world list. FreeEntity relies on both
// entries, so entities are created here and not with a bare new.
TEntity* NewEntity(EntityKind kind, TEntity* parent) {
    auto* e = new TEntity;
    e->kind = kind;
    e->serial = gNextSerial++;
    e->parent = parent;
    if (parent) parent->children.push_back(e);
    AllEntities().push_back(e);
    return e;
}

TEntity* NewMeshEntity(TEntity* parent) {
    TEntity* e = NewEntity(EntityKind::Mesh, parent);
    e->mesh = std::make_shared<MeshData>();
    return e;
}

}  // namespace eng

uint64_t NewSerial() {
    static uint64_t next = 1;
    return next++;
}

void FreeEntity(TEntity* entity) {
    if (!entity) return;
    if (TEntity* p = entity->parent) {
        auto& siblings = p->children;
        // The entity must be in its parent's list, since erasing at end() is undefined.
        siblings.erase(std::find(siblings.begin(), siblings.end(), entity));
    }
    // The subtree is gathered before anything is deleted, because the walk reads the child lists.
    std::vector<TEntity*> doomed;
    eng::CollectSubtree(entity, doomed);
    // The set lets one pass drop the whole subtree while the survivors keep their creation order.
    std::unordered_set<TEntity*> gone(doomed.begin(), doomed.end());
    auto& all = eng::AllEntities();
    all.erase(std::remove_if(all.begin(), all.end(), [&](TEntity* e) { return gone.count(e) > 0; }),
              all.end());
    for (TEntity* e : doomed) delete e;
}

void ClearWorld() {
    auto& all = eng::AllEntities();
    for (TEntity* e : all) delete e;
    all.clear();
    // The hook is optional and runs once the entities are gone.
    if (eng::ClearWorldResources()) eng::ClearWorldResources()();
}
