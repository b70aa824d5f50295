#version 120
// Glowing crystal (the gems), vertex stage: hands the fragment stage the eye-space position,
// the object-space position and normal (the plasma moves with the gem), the scaled texture
// coordinates and the vertex colour. plasma.frag documents the whole uniform set of this pair.
//
// Uniforms used here:
//   texscale   vec2   factors on the texture coordinates of set 0 (u, v)
//   texoffset  vec2   added to the texture coordinates after the scaling
//
// Engine inputs: gl_Vertex, gl_Normal, gl_MultiTexCoord0, gl_Color (the gem's green vertex
// colours), gl_ModelViewMatrix, gl_ProjectionMatrix.

uniform vec2 texscale;
uniform vec2 texoffset;

varying vec3 vEyePos;
varying vec3 vObjPos;
varying vec3 vObjNormal;
varying vec2 vUV;
varying vec4 vColor;

void main() {
    vec4 eye = gl_ModelViewMatrix * gl_Vertex;
    vEyePos = eye.xyz / eye.w;
    vObjPos = gl_Vertex.xyz;
    vObjNormal = gl_Normal;
    vUV = gl_MultiTexCoord0.st * texscale + texoffset;
    vColor = gl_Color;
    gl_Position = gl_ProjectionMatrix * eye;
}
