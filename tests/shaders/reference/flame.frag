#version 120
// Torch and brazier flame on an additive sprite: a wide, restless fire rising from the bottom
// centre of the sprite, tongues torn off by noise that scrolls upwards, a blue root, a yellow
// core and dark red tips. Outside the flame the sprite is transparent black, so it adds nothing.
//
// Uniforms
//   time        seconds; drives the rise of the noise
//   resolution  size in pixels of the flame's picture (512, 512); its aspect shapes the noise
//               and one noise cell spans 64 of its pixels
//   flamecolor  rgb tints the fire (white = natural colours); alpha is not used
//   colorMap    a picture added on top of the fire (the showcase binds a blank one)
//
// Texture coordinates: u runs left to right and v top to bottom, so the flame's root sits at
// v = 1. The vertex colour's alpha scales the output alpha.

uniform float time;
uniform vec2 resolution;
uniform vec4 flamecolor;
uniform sampler2D colorMap;

varying vec2 vUV;
varying vec4 vColor;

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

float fbm(vec2 p) {
    float sum = 0.0;
    float amp = 0.5;
    for (int i = 0; i < 4; i++) {
        sum += amp * noise(p);
        p = p * 2.0 + vec2(31.0, 13.0);
        amp *= 0.5;
    }
    return sum;
}

vec3 fireRamp(float h) {
    h = clamp(h, 0.0, 1.0);
    return vec3(min(h * 1.8, 1.0), pow(h, 1.7) * 1.1, pow(h, 4.0) * 0.8);
}

void main() {
    // x from -0.5 to 0.5, y from 0 at the root to 1 at the top.
    vec2 p = vec2(vUV.x - 0.5, 1.0 - vUV.y);
    float aspect = resolution.x / max(resolution.y, 1.0);
    float cells = max(resolution.y, 64.0) / 64.0;
    vec2 q = vec2(p.x * aspect, p.y) * cells;

    float n1 = fbm(vec2(q.x * 0.6, q.y * 0.5 - time * 2.6));
    float n2 = fbm(vec2(q.x * 1.4 + 5.0, q.y * 1.1 - time * 4.3));
    float y = clamp((p.y - 0.04) / 0.9, 0.0, 1.0);

    // The body narrows upwards, sways more the higher it reaches and has a rounded root.
    float x = p.x + (n1 - 0.5) * 0.3 * y;
    float halfWidth = 0.32 * pow(1.0 - y, 0.8) * sqrt(clamp(p.y / 0.12, 0.0, 1.0)) + 0.001;
    float body = 1.0 - smoothstep(0.0, halfWidth, abs(x));
    float heat = body * (1.1 - y) - (n2 - 0.3) * 1.3 * (y + 0.1);
    heat = smoothstep(0.0, 1.0, heat * smoothstep(0.0, 0.15, body)) * 0.9;

    vec3 color = fireRamp(heat) * smoothstep(0.0, 0.12, heat);
    float root = body * (1.0 - smoothstep(0.04, 0.2, p.y));
    color += vec3(0.1, 0.2, 0.65) * root * 0.6;
    color *= flamecolor.rgb;
    color += texture2D(colorMap, vUV).rgb;

    float alpha = clamp(max(color.r, max(color.g, color.b)) * 8.0, 0.0, 1.0) * vColor.a;
    gl_FragColor = vec4(color, alpha);
}
