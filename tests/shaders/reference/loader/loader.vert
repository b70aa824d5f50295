#version 120
// Loading-screen effect, vertex stage: places the loading sprite; the picture is made per
// pixel in campfire.frag, which documents the uniforms.

varying vec2 vUV;

void main() {
    vUV = gl_MultiTexCoord0.st;
    gl_Position = gl_ProjectionMatrix * (gl_ModelViewMatrix * gl_Vertex);
}
