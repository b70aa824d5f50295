#version 120
// Glowing crystal for the gems, drawn additively: bands of plasma flow through the stone in
// its own vertex colour, brightening to white at their crests; the facets catch a rim of light
// at grazing angles and glints of the engine lights, and the whole stone breathes slowly. It is
// its own light source, so the ambient light does not reach it. The pair declares the level
// shader's full uniform set (it is set up the same way); the ones this effect does not need are
// marked "not used".
//
// Samplers
//   colorMap     unit 0  tints the stone (rgb, encoded with "gamma") while texAL is 1
//   normalMap    unit 1  not used (the facets are the relief)
//   propMap      unit 2  not used
//   metallicMap  unit 3  not used
//   emissionMap  unit 4  added glow (rgb, encoded with "gamma") while texEM is 1
//
// Map presence: texAL and texEM as above; texNM, texPR, texME not used.
//
// Switches
//   flagDM  1 = depth-map view (as the level shader: grey 1 / (1 + distance / fogRange))
//   flagFG  1 = the glow fades with the level's radial fog (to black: the blend adds)
//   flagTM  tone mapping model 0..6, as the level shader (none, Filmic, Simple, Exposure,
//           PBR, Uncharted2, S-Curve)
//   TE      1 = normal view: the facet normal as colour, as the level shader
//   flagPB, flagTL, flagPM, flagIN  not used
//
// Lights and shape
//   lightradius[i].Float  radius of engine light i: its glints on the facets, with the level's
//               falloff (XA / (1 + (d / radius)^LC), gone at 8 radii)
//   LC, XA      falloff exponent and strength of the glints, as the level shader
//   XB          sharpness of the glints: exponent XB / 16
//   levelscale  size of the plasma pattern: one band about every levelscale / 8 units of the
//               model, mixed with the facet direction so small stones still show bands
//   flicker, ambFactor, LA, LB, FOV, resolution, timed  not used
//
// Fog and output
//   fogRange, fogDensity  as the level shader: fog = 1 - exp(-(fogDensity d / (2 fogRange))^2)
//   fogColor    not used (an additive glow fades to black, not to the fog)
//   gamma       output encoding exponent; the colour and emission maps are decoded with 1/gamma
//
// Time
//   time        seconds; moves the plasma and the breathing

struct FloatStruct { float Float; };

uniform sampler2D colorMap;
uniform sampler2D normalMap;
uniform sampler2D propMap;
uniform sampler2D metallicMap;
uniform sampler2D emissionMap;

uniform int texAL;
uniform int texNM;
uniform int texPR;
uniform int texME;
uniform int texEM;

uniform int flagDM;
uniform int flagFG;
uniform int flagPB;
uniform int flagTM;
uniform int flagTL;
uniform int flagPM;
uniform int flagIN;
uniform int TE;

uniform FloatStruct lightradius[8];
uniform float flicker;
uniform float ambFactor;
uniform float LA;
uniform float LB;
uniform float LC;
uniform float XA;
uniform float XB;
uniform float FOV;
uniform vec2 resolution;
uniform float levelscale;

uniform float fogRange;
uniform float fogDensity;
uniform vec3 fogColor;
uniform float gamma;

uniform float time;
uniform float timed;

varying vec3 vEyePos;
varying vec3 vObjPos;
varying vec3 vObjNormal;
varying vec2 vUV;
varying vec4 vColor;

const float LIGHT_REACH = 8.0;

float falloff(float d, float radius) {
    float x = d / (LIGHT_REACH * radius);
    float w = clamp(1.0 - (x * x) * (x * x), 0.0, 1.0);
    return w * w / (1.0 + pow(d / radius, LC));
}

float hableCurve(float x) {
    const float A = 0.15, B = 0.50, C = 0.10, D = 0.20, E = 0.02, F = 0.30;
    return ((x * (A * x + C * B) + D * E) / (x * (A * x + B) + D * F)) - E / F;
}

// The level shader's tone mapping models, by flagTM.
vec3 toneMap(vec3 x) {
    x = max(x, vec3(0.0));
    if (flagTM == 1) {
        vec3 c = max(vec3(0.0), x - 0.004);
        c = (c * (6.2 * c + 0.5)) / (c * (6.2 * c + 1.7) + 0.06);
        return pow(c, vec3(2.2));
    }
    if (flagTM == 2) return x / (1.0 + x);
    if (flagTM == 3) return 1.0 - exp(-x);
    if (flagTM == 4) return clamp((x * (2.51 * x + 0.03)) / (x * (2.43 * x + 0.59) + 0.14),
                                  0.0, 1.0);
    if (flagTM == 5) {
        float w = hableCurve(11.2);
        return vec3(hableCurve(2.0 * x.r), hableCurve(2.0 * x.g), hableCurve(2.0 * x.b)) / w;
    }
    if (flagTM == 6) {
        vec3 p = pow(x, vec3(1.5));
        return p / (p + pow(0.4, 1.5));
    }
    return clamp(x, 0.0, 1.0);
}

void main() {
    vec3 p = vEyePos;
    float dist = length(p);
    vec3 v = -p / max(dist, 1e-6);

    // Facet normal, towards the viewer.
    vec3 n = normalize(cross(dFdx(p), dFdy(p)));
    n = dot(n, v) < 0.0 ? -n : n;

    if (TE != 0) {
        float towardsViewer = gl_ProjectionMatrix[2][3] < 0.0 ? 1.0 : -1.0;
        gl_FragColor = vec4(vec3(n.x, n.y, n.z * towardsViewer) * 0.5 + 0.5, vColor.a);
        return;
    }
    if (flagDM != 0) {
        gl_FragColor = vec4(vec3(1.0 / (1.0 + dist / fogRange)), vColor.a);
        return;
    }

    // Plasma: interfering waves through the stone.
    vec3 s = vObjPos * (16.0 / max(levelscale, 1.0)) + normalize(vObjNormal + 1e-6) * 1.5;
    float t = time;
    float wave = sin(s.x * 3.0 + t * 1.3)
               + sin(s.y * 2.3 - t * 1.9)
               + sin((s.x + s.z) * 2.1 + t * 0.9)
               + sin(length(s.xy + vec2(sin(t * 0.7), cos(t * 0.5))) * 4.0 - t * 2.2);
    float bands = 0.5 + 0.5 * sin(wave * 1.2);

    vec3 base = vColor.rgb;
    if (texAL != 0) base *= pow(texture2D(colorMap, vUV).rgb, vec3(1.0 / gamma));
    vec3 color = mix(base * 0.15, base, bands);
    color += mix(base, vec3(1.0), 0.6) * pow(bands, 6.0) * 0.9;

    float nv = abs(dot(n, v));
    color += mix(base, vec3(1.0), 0.3) * pow(1.0 - nv, 2.5) * 1.2;
    color *= 0.8 + 0.2 * sin(t * 2.0);

    for (int i = 0; i < 8; i++) {
        float radius = lightradius[i].Float;
        if (radius <= 0.0) continue;
        vec3 toLight = gl_LightSource[i].position.xyz - p;
        float d = length(toLight);
        if (d >= LIGHT_REACH * radius) continue;
        vec3 l = toLight / max(d, 1e-4);
        float glint = pow(max(dot(reflect(-l, n), v), 0.0), max(XB / 16.0, 1.0));
        color += gl_LightSource[i].diffuse.rgb * (XA * falloff(d, radius) * glint);
    }

    if (texEM != 0) color += pow(texture2D(emissionMap, vUV).rgb, vec3(1.0 / gamma));

    color = pow(toneMap(color), vec3(gamma));
    if (flagFG != 0) {
        float x = fogDensity * dist / (2.0 * fogRange);
        color *= exp(-x * x);
    }
    gl_FragColor = vec4(color, vColor.a);
}
