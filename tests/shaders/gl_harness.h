// A small offscreen OpenGL 2.1 bench for the GLSL files: a hidden window for the context, a
// framebuffer to draw into, programs built from the shader files, textures uploaded the way
// the engine does (first image row at v = 0) and pictures read back top row first.
#pragma once

#include <GL/glew.h>

#include <cstdint>
#include <string>
#include <vector>

namespace shadertest {

struct Rgba {
    int r = 0, g = 0, b = 0, a = 0;
};

// RGBA8 pixels, top row first.
struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;

    Rgba At(int x, int y) const;
    // Mean colour of a rectangle (x0, y0 inclusive, x1, y1 exclusive), channels 0..255.
    void Mean(int x0, int y0, int x1, int y1, double out[4]) const;
};

double MeanAbsDifference(const Image& a, const Image& b);  // over r, g, b, in 0..255
int MaxAbsDifference(const Image& a, const Image& b);      // over r, g, b

bool SavePng(const Image& image, const std::string& path);

// Creates the GL context once (a hidden GLFW window); false when no display or no GL 2.1.
bool InitGL();

std::string ShaderDir();           // the folder of the GLSL files
std::string ReferenceShaderDir();  // copies of the GLSL files as they were before tuning

// A program linked from a vertex and a fragment file of a shader folder (ShaderDir() unless
// another is given).
class Program {
public:
    ~Program();
    bool Load(const std::string& vertFile, const std::string& fragFile,
              const std::string& dir = ShaderDir());
    const std::string& Log() const { return log_; }
    void Use() const;
    GLuint Id() const { return id_; }
    bool HasUniform(const std::string& name) const;  // active in the linked program
    // Uniforms by name; a name the program lacks is ignored, as the engine does.
    void Set(const std::string& name, float v) const;
    void Set(const std::string& name, float x, float y) const;
    void Set(const std::string& name, float x, float y, float z) const;
    void Set(const std::string& name, float x, float y, float z, float w) const;
    void SetInt(const std::string& name, int v) const;

private:
    GLuint id_ = 0;
    std::string log_;
};

// An RGBA texture from pixels given top row first; the first row lands at v = 0. Linear
// filtering, repeat wrapping, no mipmaps (the engine's texture flags 1).
GLuint MakeTexture(int width, int height, const std::vector<uint8_t>& rgba);
void BindTexture(int unit, GLuint texture);

// An offscreen colour and depth target.
class Target {
public:
    Target(int width, int height);
    ~Target();
    void Begin(float r = 0, float g = 0, float b = 0, float a = 1) const;  // bind, viewport, clear
    Image Read() const;
    int Width() const { return width_; }
    int Height() const { return height_; }

private:
    int width_, height_;
    GLuint fbo_ = 0, color_ = 0, depth_ = 0;
};

}  // namespace shadertest
