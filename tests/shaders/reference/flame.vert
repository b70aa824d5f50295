#version 120
// Procedural flame sprite (the torch and brazier flames), vertex stage: passes the sprite's texture
// coordinates (u left to right, v top to bottom) and its vertex colour; the picture is made in
// flame.frag, which documents the uniforms.

varying vec2 vUV;
varying vec4 vColor;

void main() {
    vUV = gl_MultiTexCoord0.st;
    vColor = gl_Color;
    gl_Position = gl_ProjectionMatrix * (gl_ModelViewMatrix * gl_Vertex);
}
