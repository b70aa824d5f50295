#version 120
// The speed benchmark's reference load, vertex stage: a quad given in clip space, with its
// texture coordinates (0..1 across the screen). No uniforms.

varying vec2 vUV;

void main() {
    vUV = gl_MultiTexCoord0.st;
    gl_Position = gl_Vertex;
}
