#version 120
// Level and model shading, vertex stage: hands the fragment stage the eye-space position and
// normal, the scaled texture coordinates and the vertex colour. Lighting, maps and switches
// are all per fragment (shader.frag documents the whole uniform set of this pair).
//
// Uniforms used here:
//   texscale   vec2   factors on the texture coordinates of set 0 (u, v)
//   texoffset  vec2   added to the texture coordinates after the scaling
//
// Engine inputs: gl_Vertex, gl_Normal, gl_MultiTexCoord0, gl_Color (entity colour and alpha,
// times the vertex colour with FX 2), gl_ModelViewMatrix, gl_ProjectionMatrix, gl_NormalMatrix.

uniform vec2 texscale;
uniform vec2 texoffset;

varying vec3 vEyePos;     // eye-space position
varying vec3 vEyeNormal;  // eye-space normal, not normalised (may be degenerate, see frag)
varying vec2 vUV;         // texture coordinates after scale and offset
varying vec4 vColor;      // gl_Color
varying float vFlattened; // 1 when the model-view matrix squashes an axis to nothing

void main() {
    vec4 eye = gl_ModelViewMatrix * gl_Vertex;
    vEyePos = eye.xyz / eye.w;
    vEyeNormal = gl_NormalMatrix * gl_Normal;
    // A zero scale (the level's floor is flattened that way) leaves no inverse for the normal
    // matrix, and drivers then hand out an arbitrary one: the fragment stage uses the face
    // normal of such a mesh instead, which is exact since the mesh is flat.
    mat3 m = mat3(gl_ModelViewMatrix);
    float volume = abs(dot(m[0], cross(m[1], m[2])));
    vFlattened = volume <= 1e-4 * length(m[0]) * length(m[1]) * length(m[2]) ? 1.0 : 0.0;
    vUV = gl_MultiTexCoord0.st * texscale + texoffset;
    vColor = gl_Color;
    gl_Position = gl_ProjectionMatrix * eye;
}
