#version 120
// The speed benchmark's reference load: a wall filling the screen, lit by eight point lights
// with the level shader's physically based maths (its falloff and its GGX shadePBR), no
// parallax and no maps, then a plain tone curve and gamma. What one pixel of the level costs at
// the least, on whatever machine runs the benchmark.
//
// Uniforms
//   lightPos[8]     eye-space light positions (the wall lies at z = 300, facing the eye)
//   lightColor[8]   light colours, linear
//   lightRadius[8]  light radii (all lights are in reach of the whole wall)
//   resolution      target size in pixels: the wall keeps square proportions

uniform vec3 lightPos[8];
uniform vec3 lightColor[8];
uniform float lightRadius[8];
uniform vec2 resolution;

varying vec2 vUV;

const float PI = 3.14159265;
const float LIGHT_REACH = 8.0;
const float LC = 1.5;
const float XA = 8.0;

float falloff(float d, float radius) {
    float x = d / (LIGHT_REACH * radius);
    float w = clamp(1.0 - (x * x) * (x * x), 0.0, 1.0);
    return w * w / (1.0 + pow(d / radius, LC));
}

vec3 shadePBR(vec3 n, vec3 v, vec3 l, float nv, vec3 albedo, vec3 f0, float metal,
              float rough) {
    float nl = max(dot(n, l), 0.0);
    if (nl <= 0.0) return vec3(0.0);
    vec3 h = normalize(v + l);
    float nh = max(dot(n, h), 0.0);
    float vh = max(dot(v, h), 0.0);
    float a = rough * rough;
    float a2 = a * a;
    float dd = nh * nh * (a2 - 1.0) + 1.0;
    float D = a2 / (PI * dd * dd);
    float k = (rough + 1.0) * (rough + 1.0) / 8.0;
    float G = (nv / (nv * (1.0 - k) + k)) * (nl / (nl * (1.0 - k) + k));
    float m = 1.0 - vh;
    vec3 F = f0 + (1.0 - f0) * (m * m) * (m * m) * m;
    vec3 spec = D * G * F / (4.0 * nv * nl);
    vec3 kd = (1.0 - F) * (1.0 - metal);
    return (kd * albedo + PI * spec) * nl;
}

void main() {
    vec2 xy = (vUV * 2.0 - 1.0) * vec2(resolution.x / max(resolution.y, 1.0), 1.0) * 300.0;
    vec3 p = vec3(xy, 300.0);
    vec3 v = -normalize(p);
    vec3 n = vec3(0.0, 0.0, -1.0);
    float nv = max(dot(n, v), 1e-4);
    vec3 albedo = vec3(0.55, 0.4, 0.3);
    float metal = 0.1;
    float rough = 0.6;
    vec3 f0 = mix(vec3(0.04), albedo, metal);
    vec3 direct = vec3(0.0);
    for (int i = 0; i < 8; i++) {
        vec3 toLight = lightPos[i] - p;
        float d = length(toLight);
        vec3 l = toLight / max(d, 1e-4);
        direct += shadePBR(n, v, l, nv, albedo, f0, metal, rough)
                  * lightColor[i] * (XA * falloff(d, lightRadius[i]));
    }
    gl_FragColor = vec4(pow(direct / (1.0 + direct), vec3(0.66)), 1.0);
}
