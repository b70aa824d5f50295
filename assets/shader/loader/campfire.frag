#version 120
// Loading-screen effect: a campfire in the dark. Logs lie crossed on a bed of glowing embers,
// flames made of rising noise lick up from them and sparks drift up into the night. The fire
// grows from a smoulder to a full blaze as loading progresses, and the whole picture fades to
// black, and transparent, as the loading screen fades out. The sprite's colour is not used.
//
// Uniforms
//   iTime        animation clock (starts at 5, advances with every loading step)
//   iProgress    loading progress, growing without bound; the fire's size and brightness
//                follow 1 - exp(-iProgress / 25), so it is a blaze after a few hundred steps
//   iFade        1 while loading, falling to 0 at the end: scales colour and alpha
//   iResolution  canvas size in pixels (width, height, width); the picture is laid out in
//                units of the canvas height around the canvas centre
//   iChannel0    a texture added faintly to the picture (the showcase binds a blank one)

uniform float iTime;
uniform float iProgress;
uniform float iFade;
uniform vec3 iResolution;
uniform sampler2D iChannel0;

varying vec2 vUV;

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

const int FBM_OCTAVES = 5;
const vec2 FBM_SHIFT = vec2(17.0, 9.0);  // moves each octave off the previous one's lattice

// Black body-like ramp: dark red, orange, yellow, white.
vec3 fireRamp(float h) {
    h = clamp(h, 0.0, 1.0);
    return vec3(min(h * 1.9, 1.0), pow(h, 1.9) * 1.25, pow(h, 4.5) * 0.95);
}

// Distance from p to the log along a to b (minus its radius), and how far p lies on the
// log's upper side (-1 below the axis to 1 above it).
vec2 logShape(vec2 p, vec2 a, vec2 b, float radius) {
    vec2 pa = p - a;
    vec2 ba = b - a;
    float h = clamp(dot(pa, ba) / dot(ba, ba), 0.0, 1.0);
    vec2 off = pa - ba * h;
    return vec2(length(off) - radius, clamp(off.y / radius, -1.0, 1.0));
}

void main() {
    // Canvas-height units, y up, origin at the embers below the canvas centre.
    vec2 q = (gl_FragCoord.xy - 0.5 * iResolution.xy) / max(iResolution.y, 1.0);
    vec2 f = q - vec2(0.0, -0.27);
    float t = iTime;
    float fade = clamp(iFade, 0.0, 1.0);
    // A fading fire dies down: less heat shifts its colours to red before they go dark.
    float energy = (1.0 - exp(-max(iProgress, 0.0) / 25.0)) * (0.35 + 0.65 * fade);
    float pulse = 0.85 + 0.3 * noise(vec2(t * 7.0, 0.5));

    // Warm light thrown into the dark and onto the ground.
    vec3 color = vec3(0.32, 0.1, 0.03) * exp(-length(f * vec2(1.0, 1.6)) * 3.2)
                 * (0.25 + 0.75 * energy) * pulse;
    color += vec3(0.5, 0.17, 0.04) * exp(-length(f * vec2(1.0, 5.0)) * 5.0) * energy * pulse;

    // Two crossed logs, charred, lit from the fire on their upper side near the middle.
    vec2 log1 = logShape(f, vec2(-0.26, -0.055), vec2(0.2, 0.03), 0.028);
    vec2 log2 = logShape(f, vec2(0.26, -0.06), vec2(-0.19, 0.035), 0.028);
    vec2 log = log1.x < log2.x ? log1 : log2;
    float logMask = 1.0 - smoothstep(0.0, 0.004, log.x);
    float bark = 0.6 + 0.4 * noise(f * vec2(60.0, 14.0));
    float firelit = clamp(log.y, 0.0, 1.0) * exp(-abs(f.x) * 6.0) * (0.3 + energy) * pulse;
    vec3 logColor = vec3(0.07, 0.035, 0.015) * bark + vec3(0.8, 0.28, 0.05) * firelit * bark;
    color = mix(color, logColor, logMask);

    // Embers: a glowing bed of coals that brighten and dim on their own.
    vec2 ep = f * vec2(26.0, 40.0);
    float coal = noise(ep) * (0.65 + 0.35 * sin(t * 3.0 + noise(ep * 0.7 + 9.0) * 6.2831853));
    float bed = exp(-pow(f.x / 0.25, 2.0)) * exp(-pow((f.y + 0.045) / 0.03, 2.0));
    color += fireRamp(smoothstep(0.25, 0.9, coal) * bed * (0.45 + 0.45 * energy)) * bed;

    // Flames: a tapering body whose edge is eaten by noise scrolling upwards. The noise sums
    // stay below 1, so they sway the body sideways by less than 0.11 clamp(y, 0, 1.5): beyond
    // that, and below the root, there is no flame whatever the noise, and the octave loop runs
    // no round. Its count is not a constant, so it stays a loop, and a group of pixels that are
    // all outside leaves it at once instead of paying for ten noise lookups.
    float height = mix(0.1, 0.5, energy);
    float y = f.y / height;
    float halfWidth = mix(0.1, 0.19, energy) * (1.0 - 0.75 * clamp(y, 0.0, 1.0));
    bool nearFlame = y > -0.25 && abs(f.x) - 0.11 * clamp(y, 0.0, 1.5) < halfWidth + 0.001;
    // The two fractal noise sums, octave by octave.
    vec2 p1 = vec2(f.x * 5.0, f.y * 3.5 - t * 2.4);
    vec2 p2 = vec2(f.x * 11.0 + 4.0, f.y * 7.0 - t * 4.1);
    float n1 = 0.0;
    float n2 = 0.0;
    float amp = 0.5;
    int octaves = nearFlame ? FBM_OCTAVES : 0;
    for (int i = 0; i < octaves; i++) {
        n1 += amp * noise(p1);
        n2 += amp * noise(p2);
        p1 = p1 * 2.0 + FBM_SHIFT;
        p2 = p2 * 2.0 + FBM_SHIFT;
        amp *= 0.5;
    }
    float x = f.x + (n1 - 0.5) * 0.22 * clamp(y, 0.0, 1.5);
    float body = (1.0 - smoothstep(0.0, halfWidth, abs(x))) * smoothstep(-0.25, 0.05, y);
    float heat = body * (1.2 - y) - (n2 - 0.35) * 0.9 * clamp(y + 0.3, 0.0, 1.5);
    heat *= smoothstep(0.0, 0.15, body);
    heat = smoothstep(0.0, 1.0, heat) * (0.55 + 0.4 * energy) * pulse;
    color += fireRamp(heat) * smoothstep(0.0, 0.12, heat);

    // Sparks: one per cell of a grid scrolling upwards, each at its own spot, fading as it climbs.
    for (int layer = 0; layer < 2; layer++) {
        float scale = 15.0 + 10.0 * float(layer);
        float speed = 0.35 + 0.15 * float(layer);
        vec2 sp = vec2(f.x * scale, (f.y - t * speed) * scale);
        vec2 cell = floor(sp);
        float chance = hash(cell + float(layer) * 17.0);
        vec2 spot = vec2(hash(cell + 3.1), hash(cell + 7.7));
        spot.x += 0.3 * sin(t * 2.0 + chance * 6.2831853);
        float d = length(fract(sp) - spot);
        float column = exp(-pow(f.x / (0.08 + 0.35 * max(f.y, 0.0)), 2.0));
        float life = clamp(1.0 - f.y / (0.2 + 0.6 * energy), 0.0, 1.0);
        float lit = step(1.0 - 0.35 * energy, chance) * column * life * step(0.02, f.y);
        color += vec3(1.0, 0.55, 0.18) * lit * smoothstep(0.12, 0.0, d) * 1.5;
    }

    color += texture2D(iChannel0, vUV).rgb * 0.1;
    gl_FragColor = vec4(clamp(color, 0.0, 1.0) * fade, fade);
}
