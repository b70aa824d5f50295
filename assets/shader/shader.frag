#version 120
// Level and model shading, fragment stage: the eight engine lights, a carried torch and the
// ambient light on a surface described by up to five maps, in a physically based or a classic
// look, then tone mapping, gamma and distance fog. All lengths are world units; all light
// arithmetic is linear and the picture is encoded with "gamma" at the end.
//
// Samplers (a map is read only while its presence flag is 1; otherwise a neutral value stands in)
//   colorMap     unit 0  albedo (rgb, encoded with "gamma"; alpha multiplies the output alpha)
//   normalMap    unit 1  tangent-space normal; green points up the picture (towards v = 0)
//   propMap      unit 2  r = ambient occlusion (all of the ambient light, half of the direct),
//                        g = roughness, b = height (white = high)
//   metallicMap  unit 3  r = metalness
//   emissionMap  unit 4  emitted light (rgb, encoded with "gamma")
//
// Map presence (1 = use the map; a never-bound flag keeps 0, so "not present")
//   texAL  albedo; without it the surface is a neutral light grey
//   texNM  normal map; without it the surface keeps its interpolated normal
//   texPR  properties; without it AO 1, roughness 0.6 and no height (no parallax)
//   texME  metalness; without it the surface is a dielectric
//   texEM  emission; without it the surface emits nothing
//
// Switches
//   flagDM  1 = depth-map view: grey 1 / (1 + distance / fogRange), white at the eye and
//               half grey at fogRange
//   flagFG  1 = radial distance fog (see fogRange)
//   flagPB  1 = physically based: GGX microfacet specular, Smith geometry (Schlick-GGX),
//               Schlick Fresnel, Lambert diffuse, metallic workflow (F0 = mix(0.04, albedo,
//               metal)) and a split-sum ambient term; 0 = classic Lambert diffuse with a
//               white Blinn-Phong highlight of strength shininess (1 - roughness), where
//               shininess is gl_FrontMaterial.shininess (0..1); metalness is not used
//   flagTM  tone mapping before gamma: 0 none (clamp), 1 Filmic (Hejl/Burgess-Dawson),
//               2 Simple (Reinhard), 3 Exposure (1 - e^-x), 4 PBR (ACES fit),
//               5 Uncharted2 (Hable), 6 S-Curve (log-space sigmoid)
//   flagTL  1 = torchlight: a flickering light carried at the camera, full strength inside
//               the field of view and half strength beyond it (see LA, LB, FOV, levelscale)
//   flagPM  1 = parallax occlusion mapping from the height in propMap's blue
//   flagIN  1 = inverts the normal map's green channel (maps whose green points down)
//   TE      1 = normal view: the final shading normal as colour (x right = red, y up = green,
//               towards the viewer = blue), a check of the normal maps and the tangent frame
//
// Lights
//   lightradius[i].Float  radius of engine light i (gl_LightSource[i]); 0 switches it off. A
//               light's strength is XA / (1 + (d / radius)^LC), faded to zero at 8 radii
//   flicker     flame flicker level (1 when steady): every engine light is scaled by
//               1 + 0.05 (flicker - 1), the same draught stirring all flames
//   ambFactor   factor on the engine's ambient light (gl_LightModel.ambient, times 10)
//   LA          torch strength, on the scale of XA
//   LB          half the torch's radius (same falloff as the engine lights, so it reaches
//               16 LB): the torch is as large as a wall torch at the mean flicker
//   LC          falloff exponent beyond a light's radius (2 = inverse square; smaller reaches
//               farther)
//   XA          strength of every engine light: its colour times XA at the light
//   XB          highest Blinn-Phong exponent of the classic look, reached at roughness 0
//               (the exponent is XB^(1 - roughness))
//   FOV         field of view in degrees: the torch's soft cone spans it, and with resolution
//               it gives the size of a pixel, which fades parallax where the relief is finer
//   resolution  canvas size in pixels (see FOV)
//   levelscale  world size of a tile half (128): the torch is held 0.25 levelscale right of,
//               0.2 levelscale below and 0.1 levelscale ahead of the eye, and sways by up to
//               0.03 levelscale
//
// Fog and output
//   fogRange    radial fog scale: fog = 1 - exp(-(fogDensity d / (2 fogRange))^2), 22% at
//               fogRange and 63% at twice it for density 1; blended in display space so that
//               fully fogged surfaces meet the clear colour
//   fogDensity  fog thickness factor
//   fogColor    fog colour (0..1, display-encoded: the camera's clear colour)
//   gamma       output encoding exponent (0.66); albedo and emission maps are decoded with
//               1/gamma. Half a step of noise is added to the output against banding.
//
// Time
//   time        seconds; sways the carried torch
//   timed       seconds (the same clock); the shimmer of emissive texels (+-15%, 2.5 rad/s)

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

uniform int flagDM;  // switch: compiled in, one program per value
uniform int flagFG;  // switch: compiled in, one program per value
uniform int flagPB;  // switch: compiled in, one program per value
uniform int flagTM;  // switch: compiled in, one program per value
uniform int flagTL;  // switch: compiled in, one program per value
uniform int flagPM;  // switch: compiled in, one program per value
uniform int flagIN;  // switch: compiled in, one program per value
uniform int TE;  // switch: compiled in, one program per value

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
varying vec3 vEyeNormal;
varying vec2 vUV;
varying vec4 vColor;
varying float vFlattened;

const float PI = 3.14159265;
const float LIGHT_REACH = 8.0;        // radii after which a light has faded out completely
const float AMBIENT_GAIN = 10.0;      // the engine's ambient (4, 8, 16) is a faint night fill
const float FLICKER_STIR = 0.05;
const float AO_ON_DIRECT = 0.5;       // share of ambient occlusion applied to direct light too
const float PARALLAX_DEPTH = 0.04;    // relief depth, in texture units
const vec3 NEUTRAL_ALBEDO = vec3(0.7);
const float NEUTRAL_ROUGHNESS = 0.6;
const vec3 TORCH_COLOR = vec3(140.0, 64.0, 20.0) / 255.0;
const float TORCH_SPILL = 0.5;        // torch strength outside its cone

// Strength of a light of the given radius at distance d, before its colour.
float falloff(float d, float radius) {
    float x = d / (LIGHT_REACH * radius);
    float w = clamp(1.0 - (x * x) * (x * x), 0.0, 1.0);
    return w * w / (1.0 + pow(d / radius, LC));
}

// Whether engine light i is switched on and reaches the eye-space point p (written as the
// negation of "off or too far", so that a radius that is not a number counts as it always has).
bool lightInReach(int i, vec3 p) {
    float radius = lightradius[i].Float;
    return !(radius <= 0.0 || length(gl_LightSource[i].position.xyz - p) >= LIGHT_REACH * radius);
}

// Physically based: Lambert diffuse and GGX specular, times N.L, for unit radiance.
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
    // Light values are irradiance-scaled: Lambert's 1/pi cancels, the specular keeps its pi.
    return (kd * albedo + PI * spec) * nl;
}

// Classic: Lambert diffuse and a white Blinn-Phong highlight, for unit radiance.
vec3 shadeClassic(vec3 n, vec3 v, vec3 l, vec3 albedo, float rough, float specAmount) {
    float nl = max(dot(n, l), 0.0);
    if (nl <= 0.0) return vec3(0.0);
    vec3 h = normalize(v + l);
    float exponent = pow(max(XB, 1.0), 1.0 - rough);
    float spec = specAmount * (1.0 - rough) * pow(max(dot(n, h), 0.0), exponent);
    return albedo * nl + vec3(spec);
}

// Split-sum environment term (analytic fit), so metals keep a sheen in the ambient light.
vec3 ambientSpecular(vec3 f0, float rough, float nv) {
    vec4 r = rough * vec4(-1.0, -0.0275, -0.572, 0.022) + vec4(1.0, 0.0425, 1.04, -0.04);
    float a004 = min(r.x * r.x, exp2(-9.28 * nv)) * r.x + r.y;
    vec2 ab = vec2(-1.04, 1.04) * a004 + r.zw;
    return f0 * ab.x + ab.y;
}

float hableCurve(float x) {
    const float A = 0.15, B = 0.50, C = 0.10, D = 0.20, E = 0.02, F = 0.30;
    return ((x * (A * x + C * B) + D * E) / (x * (A * x + B) + D * F)) - E / F;
}

vec3 toneMap(vec3 x) {
    x = max(x, vec3(0.0));
    if (flagTM == 1) {
        // Hejl/Burgess-Dawson; its curve includes a 1/2.2 encoding, taken back out here.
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

    // Derivatives first, outside any branch.
    vec3 dp1 = dFdx(p);
    vec3 dp2 = dFdy(p);
    vec2 duv1 = dFdx(vUV);
    vec2 duv2 = dFdy(vUV);

    // Face normal towards the viewer; the interpolated normal unless the mesh is flattened
    // (see shader.vert) or the normal came out degenerate.
    vec3 ng = cross(dp1, dp2);
    ng = dot(ng, v) < 0.0 ? -ng : ng;
    ng = normalize(ng);
    float nn = dot(vEyeNormal, vEyeNormal);
    vec3 N = (vFlattened < 0.5 && nn > 1e-12 && nn < 1e30) ? vEyeNormal * inversesqrt(nn) : ng;
    N = dot(N, ng) < 0.0 ? -N : N;

    // Tangent frame from the derivatives: T and B point along the gradients of u and v. The
    // sign of det keeps them so in a mirrored eye space; scaling by the longer one keeps the
    // ratio of a stretched mapping.
    vec3 dp2perp = cross(dp2, N);
    vec3 dp1perp = cross(N, dp1);
    vec3 gu = dp2perp * duv1.x + dp1perp * duv2.x;
    vec3 gv = dp2perp * duv1.y + dp1perp * duv2.y;
    float det = dot(dp1, dp2perp);
    float gmax = max(dot(gu, gu), dot(gv, gv));
    float invmax = inversesqrt(max(gmax, 1e-30)) * (det < 0.0 ? -1.0 : 1.0);
    vec3 T = gu * invmax;
    vec3 B = gv * invmax;

    // Parallax occlusion mapping: march the view ray into the height field.
    vec2 uv = vUV;
    if (flagPM != 0 && texPR != 0) {
        float nv0 = max(dot(v, N), 0.05);
        vec2 slope = vec2(dot(v, T), dot(v, B)) / nv0;
        // World size of the relief against the world size of a pixel at this distance.
        float worldPerUV = abs(det) * inversesqrt(max(gmax, 1e-30));
        float pixel = 2.0 * dist * tan(radians(FOV) * 0.5) / max(resolution.x, 1.0);
        float reliefPixels = PARALLAX_DEPTH * worldPerUV * length(slope) / max(pixel, 1e-6);
        float strength = smoothstep(0.5, 2.0, reliefPixels);
        if (strength > 0.0) {
            float layers = clamp(reliefPixels, 4.0, mix(32.0, 8.0, nv0));
            float layerDepth = 1.0 / layers;
            vec2 stepUV = -slope * (PARALLAX_DEPTH * strength) / layers;
            vec2 cur = uv;
            float depth = 0.0;
            float mapDepth = 1.0 - texture2D(propMap, cur).b;
            // A count known only here keeps the loop a loop: the pixels stop at the surface,
            // and the group of pixels once the last of them has.
            int steps = int(ceil(layers));
            for (int i = 0; i < steps; i++) {
                if (depth >= mapDepth) break;
                cur += stepUV;
                depth += layerDepth;
                mapDepth = 1.0 - texture2D(propMap, cur).b;
            }
            // Interpolate between the last two layers for a smooth surface.
            vec2 prev = cur - stepUV;
            float after = mapDepth - depth;
            float before = (1.0 - texture2D(propMap, prev).b) - (depth - layerDepth);
            float w = clamp(after / min(after - before, -1e-6), 0.0, 1.0);
            uv = mix(cur, prev, w);
        }
    }

    // Surface description from the maps, or neutral values.
    vec4 albedoTex = texture2D(colorMap, uv);
    vec3 albedo = texAL != 0 ? pow(albedoTex.rgb, vec3(1.0 / gamma)) : NEUTRAL_ALBEDO;
    albedo *= vColor.rgb;
    float alpha = vColor.a * (texAL != 0 ? albedoTex.a : 1.0);

    vec3 n = N;
    if (texNM != 0) {
        vec3 t = texture2D(normalMap, uv).xyz * 2.0 - 1.0;
        if (flagIN != 0) t.y = -t.y;
        // Green points up the picture, which is towards smaller v.
        vec3 bumped = T * t.x - B * t.y + N * t.z;
        n = dot(bumped, bumped) > 1e-12 ? normalize(bumped) : N;
    }

    vec3 props = texPR != 0 ? texture2D(propMap, uv).rgb : vec3(1.0, NEUTRAL_ROUGHNESS, 1.0);
    float ao = props.r;
    float rough = clamp(props.g, 0.05, 1.0);
    float metal = texME != 0 ? texture2D(metallicMap, uv).r : 0.0;
    vec3 emission = vec3(0.0);
    if (texEM != 0) {
        emission = pow(texture2D(emissionMap, uv).rgb, vec3(1.0 / gamma));
        emission *= 1.0 + 0.15 * sin(timed * 2.5 + (uv.x + uv.y) * 6.2831853);
    }

    if (TE != 0) {
        // x right, y up, z towards the viewer, whichever way the eye space's z runs.
        float towardsViewer = gl_ProjectionMatrix[2][3] < 0.0 ? 1.0 : -1.0;
        gl_FragColor = vec4(vec3(n.x, n.y, n.z * towardsViewer) * 0.5 + 0.5, alpha);
        return;
    }
    if (flagDM != 0) {
        gl_FragColor = vec4(vec3(1.0 / (1.0 + dist / fogRange)), alpha);
        return;
    }

    float nv = max(dot(n, v), 1e-4);
    vec3 f0 = mix(vec3(0.04), albedo, metal);
    float specAmount = clamp(gl_FrontMaterial.shininess, 0.0, 1.0);
    float directAO = mix(1.0, ao, AO_ON_DIRECT);

    vec3 direct = vec3(0.0);
    float stir = 1.0 + FLICKER_STIR * (flicker - 1.0);
    // Each pixel walks its own lights in reach, in index order; the group of pixels goes
    // round once per light that reaches any of them, so lights out of reach cost only the
    // search.
    int i = -1;
    while (true) {
        for (i++; i < 8; i++) {
            if (lightInReach(i, p)) break;
        }
        if (i >= 8) break;
        float radius = lightradius[i].Float;
        vec3 toLight = gl_LightSource[i].position.xyz - p;
        float d = length(toLight);
        vec3 l = toLight / max(d, 1e-4);
        // Light reaching the back of the geometric surface would leak through bumps.
        float facing = clamp(dot(N, l) * 4.0, 0.0, 1.0);
        vec3 radiance = gl_LightSource[i].diffuse.rgb * (XA * stir * falloff(d, radius) * facing);
        vec3 s = flagPB != 0 ? shadePBR(n, v, l, nv, albedo, f0, metal, rough)
                             : shadeClassic(n, v, l, albedo, rough, specAmount);
        direct += s * radiance;
    }

    float torchRadius = 2.0 * LB;
    if (flagTL != 0 && torchRadius > 0.0) {
        // The eye looks along +z or -z depending on the engine; the projection tells which.
        vec3 forward = vec3(0.0, 0.0, gl_ProjectionMatrix[2][3] < 0.0 ? -1.0 : 1.0);
        vec3 sway = vec3(sin(time * 1.3), 0.5 * sin(time * 2.1), 0.0) * (0.03 * levelscale);
        vec3 torch = vec3(0.25, -0.2, 0.0) * levelscale + forward * (0.1 * levelscale) + sway;
        vec3 toLight = torch - p;
        float d = length(toLight);
        if (d < LIGHT_REACH * torchRadius) {
            vec3 l = toLight / max(d, 1e-4);
            float cone = smoothstep(cos(radians(FOV) * 0.5), 1.0, dot(-l, forward));
            float facing = clamp(dot(N, l) * 4.0, 0.0, 1.0);
            vec3 radiance = TORCH_COLOR * (LA * falloff(d, torchRadius) * mix(TORCH_SPILL, 1.0, cone)
                                           * facing);
            vec3 s = flagPB != 0 ? shadePBR(n, v, l, nv, albedo, f0, metal, rough)
                                 : shadeClassic(n, v, l, albedo, rough, specAmount);
            direct += s * radiance;
        }
    }

    vec3 ambientLight = gl_LightModel.ambient.rgb * (ambFactor * AMBIENT_GAIN);
    vec3 ambient = flagPB != 0
        ? ambientLight * ao * ((1.0 - metal) * albedo + ambientSpecular(f0, rough, nv))
        : ambientLight * ao * albedo;

    vec3 hdr = ambient + direct * directAO + emission;
    vec3 color = pow(toneMap(hdr), vec3(gamma));

    if (flagFG != 0) {
        float x = fogDensity * dist / (2.0 * fogRange);
        color = mix(color, fogColor, 1.0 - exp(-x * x));
    }

    // Half a step of noise keeps the dark gradients from banding.
    float noise = fract(52.9829189 * fract(dot(gl_FragCoord.xy, vec2(0.06711056, 0.00583715))));
    color += (noise - 0.5) / 255.0;

    gl_FragColor = vec4(color, alpha);
}
