// Light objects: one point-light source with its pivots, model copy, indicator and glow,
// created from a model's marker children ("flame", "candle", "light") or directly for a gem.
#include <cctype>
#include <climits>

#include "showcase/showcase.h"

namespace velmora {

int TLights::MyCompare(const TLights* o1, const TLights* o2) {
    if (o1->dist < o2->dist) return -1;
    if (o1->dist > o2->dist) return 1;
    return 0;
}

void SortLightList() {
    // std::list::sort is stable: equal distances keep their order from the previous step.
    lightList.sort([](const std::unique_ptr<TLights>& a, const std::unique_ptr<TLights>& b) {
        return TLights::MyCompare(a.get(), b.get()) < 0;
    });
}

void AddLight(TEntity* model, TEntity* parent, const std::array<float, 3>& position, float range,
              Color3 color, int flicker, float flickerrate, const std::array<float, 3>& spritePos,
              const std::array<float, 3>& spriteScale, const std::array<float, 3>& lightOffset,
              int visible) {
    LoadingTick(1);
    auto l = std::make_unique<TLights>();
    l->id = static_cast<int>(lightList.size());
    l->color = std::move(color);
    l->Range = range;
    l->flicker = flicker;
    l->flickerrate = flickerrate;
    l->visible = visible;

    l->pivot = CreatePivot(parent);
    PositionEntity(l->pivot, position[0], position[1], position[2], 0);
    l->light = CreatePivot(l->pivot);
    PositionEntity(l->light, lightOffset[0], lightOffset[1], lightOffset[2], 0);
    l->dist = EntityDistance(l->light, camera);

    if (model) {
        l->sprite = CopyEntity(model, l->pivot);
        PositionEntity(l->sprite, spritePos[0], spritePos[1], spritePos[2], 0);
        ScaleEntity(l->sprite, spriteScale[0], spriteScale[1], spriteScale[2], 0);
    }

    const std::array<int, 3>& c = *l->color;
    l->dummy = CopyEntity(indicatorSprite, l->light);
    EntityColor(l->dummy, static_cast<float>(c[0]), static_cast<float>(c[1]),
                static_cast<float>(c[2]), 1);
    EntityOrder(l->dummy, -1);

    // Without "fx/glow.tga" there is no glow template, and the light has no glow.
    if (glowSprite) l->glow = CopyEntity(glowSprite, l->light);

    lightList.push_back(std::move(l));
}

namespace {

bool StartsWith(const std::string& name, const char* literal) {
    return name.compare(0, std::char_traits<char>::length(literal), literal) == 0;
}

// Leading white space, an optional sign and the leading digits; text without a number is 0.
// Values beyond the Int range saturate rather than overflow.
int ToInt(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > static_cast<long long>(INT_MAX) + 1) value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative) value = -value;
    if (value > INT_MAX) value = INT_MAX;
    return static_cast<int>(value);
}

// A "light" marker's colour: the text after the first "|" (the whole name without one),
// split at ","; parts 1 to 3 are red, green and blue, missing parts keep 255.
Color3 MarkerColor(const std::string& name) {
    auto color = std::make_shared<std::array<int, 3>>(std::array<int, 3>{255, 255, 255});
    const size_t bar = name.find('|');
    const std::string text = bar == std::string::npos ? name : name.substr(bar + 1);
    if (text.empty()) return color;
    size_t start = 0;
    for (int part = 0; part < 3; ++part) {
        const size_t comma = text.find(',', start);
        (*color)[part] = ToInt(text.substr(start, comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return color;
}

}  // namespace

void ScanLightsVisible(TEntity* /*ignored*/, TEntity* model, int visible) {
    // Every flame and candle light of this model shares this one colour array.
    auto defaultColor = std::make_shared<std::array<int, 3>>(std::array<int, 3>{140, 64, 20});
    // Read once: each light adds a pivot after the model's existing children.
    const int n = CountChildren(model);
    LoadingTick(1);
    for (int i = 1; i <= n; ++i) {
        LoadingTick(1);
        TEntity* child = GetChild(model, i);
        if (!child) continue;
        const std::string name = EntityName(child);
        const std::array<float, 3> at{EntityX(child, 0), EntityY(child, 0), -EntityZ(child, 0)};
        if (StartsWith(name, "flame")) {
            AddLight(flameSprite, model, at, 128.0f, defaultColor, 1, 6.0f, {0, 64, 0},
                     {32, 64, 0}, {0, 0, 0}, visible);
        }
        if (StartsWith(name, "candle")) {
            AddLight(candleSprite, model, at, 64.0f, defaultColor, 1, 3.0f, {0, 6, 0}, {6, 6, 0},
                     {0, 6, -16}, visible);
        }
        if (StartsWith(name, "light")) {
            AddLight(lightModel, model, at, 64.0f, MarkerColor(name), 0, 1.0f, {0, 0, 0},
                     {8, 8, 0}, {0, 0, 0}, visible);
        }
    }
}

void ScanLights(TEntity* model) { ScanLightsVisible(nullptr, model, 1); }

}  // namespace velmora
