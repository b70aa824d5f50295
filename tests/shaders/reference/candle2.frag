#version 120
// Candle flame on an additive sprite: a slim, calm teardrop standing on the wick at the bottom
// centre of the sprite, with a blue base, a darker inner cone, a bright yellow-white mantle and
// a gentle sway and flutter. Outside the flame the sprite is transparent black.
//
// Uniforms
//   time        seconds; drives the sway and the flutter
//   resolution  size in pixels of the flame's picture (512, 512); its aspect keeps the
//               teardrop round, and the flutter noise has one cell per 64 of its pixels
//   colorMap    a picture added on top of the flame (the showcase binds a blank one)
//
// Texture coordinates: u runs left to right and v top to bottom, so the wick sits near v = 1.
// The vertex colour's alpha scales the output alpha.

uniform float time;
uniform vec2 resolution;
uniform sampler2D colorMap;

varying vec2 vUV;
varying vec4 vColor;

const float FLAME_HEIGHT = 0.62;  // of the sprite's height, from the wick

// Hash of a lattice point, periodic over 289 cells: the permutation polynomial stays exact in
// single precision, so the noise keeps its detail however far time has scrolled it.
float permute(float x) {
    return mod((34.0 * x + 1.0) * x, 289.0);
}

float hash(vec2 p) {
    p = mod(p, 289.0);
    return permute(permute(p.x) + p.y) / 289.0;
}

float noise(vec2 p) {
    vec2 i = floor(p);
    vec2 f = fract(p);
    vec2 u = f * f * (3.0 - 2.0 * f);
    return mix(mix(hash(i), hash(i + vec2(1.0, 0.0)), u.x),
               mix(hash(i + vec2(0.0, 1.0)), hash(i + vec2(1.0, 1.0)), u.x), u.y);
}

void main() {
    // x from -0.5 to 0.5, y from 0 at the bottom edge to 1 at the top.
    vec2 p = vec2(vUV.x - 0.5, 1.0 - vUV.y);
    p.x *= resolution.x / max(resolution.y, 1.0);
    float cells = max(resolution.y, 64.0) / 64.0;

    // Above the wick the flame leans with a slow sway and flutters faster near its tip.
    float y = p.y - 0.12;
    float lift = clamp(y / 0.7, 0.0, 1.0);
    float flutter = noise(vec2(p.y * cells * 0.5 - time * 3.0, time * 0.7)) - 0.5;
    float x = p.x - (0.03 * sin(time * 1.7) + 0.05 * flutter) * lift * lift;
    float stretch = 1.0 + 0.08 * sin(time * 2.3) + 0.06 * flutter;

    // Teardrop: round at the bottom, pointed at the top; d is about the distance to its edge.
    float ty = y / stretch;
    float s = clamp(ty / FLAME_HEIGHT, 0.0, 1.0);
    float width = 0.12 * sqrt(s) * pow(1.0 - s, 0.85);
    float d = ty < 0.0 ? length(vec2(x, ty))
            : ty > FLAME_HEIGHT ? length(vec2(x, ty - FLAME_HEIGHT)) : abs(x) - width;
    float flame = 1.0 - smoothstep(-0.012, 0.006, d);
    float halo = 0.3 * exp(-max(d, 0.0) * 25.0);

    // Dim and blue at the root, an inner cone, then the bright mantle.
    float bright = smoothstep(0.0, 0.14, ty);
    float core = 1.0 - smoothstep(0.0, 0.04, length(vec2(x * 1.8, ty - 0.1)) - 0.015);
    vec3 mantle = mix(vec3(1.0, 0.55, 0.15), vec3(1.0, 0.93, 0.7),
                      smoothstep(0.55, 0.12, ty));
    vec3 color = mantle * flame * mix(0.15, 1.0, bright) * (1.0 - 0.4 * core);
    color += vec3(0.15, 0.3, 0.9) * flame * (1.0 - bright) * 0.7;
    color += vec3(1.0, 0.5, 0.15) * halo * bright;
    color *= smoothstep(0.0, 0.03, p.y) * (1.0 - smoothstep(0.9, 1.0, p.y));
    color += texture2D(colorMap, vUV).rgb;

    float alpha = clamp(max(color.r, max(color.g, color.b)) * 8.0, 0.0, 1.0) * vColor.a;
    gl_FragColor = vec4(color, alpha);
}
