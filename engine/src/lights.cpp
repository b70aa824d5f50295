// Light set-up: point lights at their world position with an attenuation that reaches about
// half strength at their range (1 / (1 + (d / range)^2)), directional lights shining along their
// +Z, spot lights with a 45 degree cut-off; diffuse = LightColor / 255, no specular or own ambient.
#include "engine/src/lights.h"

#include "engine/src/gl.h"
#include "engine/src/scene.h"

namespace eng {

namespace {
struct Candidate {
    const TEntity* light;
    float distance2;
};
}  // namespace

void SetupLights(const Mat4& view, const Vec3& camPos) {
    // Up to eight shown lights take the slots in creation order, so a shader can pair slot i
    // with values the program keeps for its i-th light. Only when more are shown do the nearest
    // eight win, nearest first. Fixed arrays: no allocation per frame.
    Candidate nearest[kMaxLights];
    int count = 0;
    int shown = 0;
    for (const TEntity* e : AllEntities()) {
        if (e->kind != EntityKind::Light || IsEffectivelyHidden(e)) continue;
        if (shown++ < kMaxLights) nearest[count++] = Candidate{e, 0};
    }
    if (shown > kMaxLights) {
        count = 0;
        for (const TEntity* e : AllEntities()) {
            if (e->kind != EntityKind::Light || IsEffectivelyHidden(e)) continue;
            Vec3 d = WorldMatrix(e).TranslationPart() - camPos;
            Candidate c{e, Dot(d, d)};
            int at = count;
            while (at > 0 && nearest[at - 1].distance2 > c.distance2) {
                if (at < kMaxLights) nearest[at] = nearest[at - 1];
                --at;
            }
            if (at < kMaxLights) nearest[at] = c;
            if (count < kMaxLights) ++count;
        }
    }

    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(view.m);
    const float ambient[4] = {Ambient().r / 255.0f, Ambient().g / 255.0f, Ambient().b / 255.0f, 1};
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
    const float black[4] = {0, 0, 0, 1};
    for (int i = 0; i < kMaxLights; ++i) {
        const GLenum id = GL_LIGHT0 + i;
        glLightfv(id, GL_AMBIENT, black);
        glLightfv(id, GL_SPECULAR, black);
        if (i >= count) {
            glLightfv(id, GL_DIFFUSE, black);
            glDisable(id);
            continue;
        }
        const TEntity* l = nearest[i].light;
        const Mat4& world = WorldMatrix(l);
        const float diffuse[4] = {l->light.r / 255.0f, l->light.g / 255.0f, l->light.b / 255.0f, 1};
        glLightfv(id, GL_DIFFUSE, diffuse);
        if (l->light.type == 1) {
            // Towards the light: against its forward axis.
            Vec3 f = Normalized(world.Column(2));
            const float dir[4] = {-f.x, -f.y, -f.z, 0};
            glLightfv(id, GL_POSITION, dir);
            glLightf(id, GL_SPOT_CUTOFF, 180);
            glLightf(id, GL_CONSTANT_ATTENUATION, 1);
            glLightf(id, GL_LINEAR_ATTENUATION, 0);
            glLightf(id, GL_QUADRATIC_ATTENUATION, 0);
        } else {
            Vec3 p = world.TranslationPart();
            const float pos[4] = {p.x, p.y, p.z, 1};
            glLightfv(id, GL_POSITION, pos);
            const float range = l->light.range > 0 ? l->light.range : 1;
            glLightf(id, GL_CONSTANT_ATTENUATION, 1);
            glLightf(id, GL_LINEAR_ATTENUATION, 0);
            glLightf(id, GL_QUADRATIC_ATTENUATION, 1 / (range * range));
            if (l->light.type == 3) {
                Vec3 f = Normalized(world.Column(2));
                const float dir[3] = {f.x, f.y, f.z};
                glLightfv(id, GL_SPOT_DIRECTION, dir);
                glLightf(id, GL_SPOT_CUTOFF, 45);
            } else {
                glLightf(id, GL_SPOT_CUTOFF, 180);
            }
        }
        glEnable(id);
    }
    ENG_CHECK_GL("light set-up");
}

}  // namespace eng
