// The offscreen GL bench: context, programs, textures, targets and pictures.
#include "tests/shaders/gl_harness.h"

#include <GLFW/glfw3.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>

#include "platform/platform.h"

namespace shadertest {

// Pixel (x, y) starts at byte (y * width + x) * 4: in a picture 240 wide, (2, 1) is byte 968.
// Nothing is range-checked, so x must lie in 0..width-1 and y in 0..height-1.
Rgba Image::At(int x, int y) const {
    const uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

// Alpha is averaged along with the colours. The rectangle must lie inside the picture; an empty
// one has n = 0 and gives zeros instead of a division by zero.
void Image::Mean(int x0, int y0, int x1, int y1, double out[4]) const {
    double sum[4] = {0, 0, 0, 0};
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
            for (int c = 0; c < 4; ++c) sum[c] += p[c];
        }
    const double n = static_cast<double>(x1 - x0) * (y1 - y0);
    for (int c = 0; c < 4; ++c) out[c] = n > 0 ? sum[c] / n : 0;
}

// The divisor counts channels, not pixels: two pixels of which one differs by 30 in red alone give
// 30 / 6 = 5. The sizes are not compared; bytes beyond the shorter picture are left out.
double MeanAbsDifference(const Image& a, const Image& b) {
    double sum = 0;
    size_t n = 0;
    for (size_t i = 0; i < a.pixels.size() && i < b.pixels.size(); ++i) {
        // Every fourth byte is alpha, which has no say in the colour difference.
        if (i % 4 == 3) continue;
        sum += std::abs(a.pixels[i] - b.pixels[i]);
        ++n;
    }
    return n ? sum / n : 0;
}

// One channel of one pixel decides the result, so a limit on it binds the whole picture, where the
// mean lets a few pixels stray.
int MaxAbsDifference(const Image& a, const Image& b) {
    int worst = 0;
    for (size_t i = 0; i < a.pixels.size() && i < b.pixels.size(); ++i) {
        if (i % 4 == 3) continue;
        worst = std::max(worst, std::abs(a.pixels[i] - b.pixels[i]));
    }
    return worst;
}

bool SavePng(const Image& image, const std::string& path) {
    std::unique_ptr<TPixmap> pixmap = TPixmap::Create(image.width, image.height, PF_RGBA8888);
    const size_t row = static_cast<size_t>(image.width) * 4;
    // Row by row, because the pixmap steps by its own pitch, which need not equal width * 4.
    for (int y = 0; y < image.height; ++y)
        std::copy(image.pixels.begin() + y * row, image.pixels.begin() + (y + 1) * row,
                  pixmap->data.begin() + static_cast<size_t>(y) * pixmap->pitch);
    return SavePixmapPNG(*pixmap, path);
}

bool InitGL() {
    // The outcome is kept for the whole process: after a failure each later call returns false at
    // once, without another attempt.
    static int state = 0;  // 0 not tried, 1 ready, -1 failed
    if (state != 0) return state > 0;
    // Marked as failed before the first step, so that every early return below leaves the right
    // state behind.
    state = -1;
    if (!glfwInit()) return false;
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 2);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 1);
    GLFWwindow* window = glfwCreateWindow(64, 64, "shader bench", nullptr, nullptr);
    if (!window) return false;
    glfwMakeContextCurrent(window);
    // GLEW can only load entry points once a context is current. The flag makes it fetch them even
    // where the driver does not list the extension; framebuffer objects are not core in 2.1, hence
    // the separate test of glGenFramebuffers.
    glewExperimental = GL_TRUE;
    if (glewInit() != GLEW_OK || !GLEW_VERSION_2_1 || !glGenFramebuffers) return false;
    glGetError();  // GLEW may leave one behind
    state = 1;
    return true;
}

// The environment variable wins when it is set and not empty; otherwise the folder fixed at build
// time is used.
std::string ShaderDir() {
    const char* env = std::getenv("VELMORA_SHADER_DIR");
    return env && *env ? env : SHADER_SOURCE_DIR;
}

// Has no override by environment, so pointing ShaderDir() elsewhere leaves the reference side of a
// comparison in place.
std::string ReferenceShaderDir() { return REFERENCE_SHADER_DIR; }

// ok reports whether the file opened, which tells a missing file from an empty one: both return an
// empty string.
static std::string ReadFile(const std::string& path, bool* ok) {
    std::ifstream in(path, std::ios::binary);
    *ok = static_cast<bool>(in);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Returns a shader the caller must delete, or 0. Whatever the driver says is appended to the log
// under the file's path, so warnings appear there even after a success.
static GLuint Compile(GLenum kind, const std::string& path, std::string* log) {
    bool ok = false;
    const std::string source = ReadFile(path, &ok);
    if (!ok) {
        *log += path + ": cannot be read\n";
        return 0;
    }
    GLuint shader = glCreateShader(kind);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint status = 0, length = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // The length includes the closing null, so 1 means an empty log.
    if (length > 1) {
        std::string info(length, '\0');
        glGetShaderInfoLog(shader, length, nullptr, &info[0]);
        *log += path + ": " + info.c_str() + "\n";
    }
    if (!status) {
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

Program::~Program() {
    if (id_) glDeleteProgram(id_);
}

bool Program::Load(const std::string& vertFile, const std::string& fragFile,
                   const std::string& dir) {
    log_.clear();
    // Both files are compiled before either result is looked at, so one run logs the errors of
    // both.
    GLuint vs = Compile(GL_VERTEX_SHADER, dir + "/" + vertFile, &log_);
    GLuint fs = Compile(GL_FRAGMENT_SHADER, dir + "/" + fragFile, &log_);
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return false;
    }
    id_ = glCreateProgram();
    glAttachShader(id_, vs);
    glAttachShader(id_, fs);
    glLinkProgram(id_);
    // An attached shader is only marked for deletion here; it goes away together with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint status = 0, length = 0;
    glGetProgramiv(id_, GL_LINK_STATUS, &status);
    glGetProgramiv(id_, GL_INFO_LOG_LENGTH, &length);
    if (length > 1) {
        std::string info(length, '\0');
        glGetProgramInfoLog(id_, length, nullptr, &info[0]);
        log_ += std::string("link: ") + info.c_str() + "\n";
    }
    if (!status) {
        glDeleteProgram(id_);
        // Back to 0, so that the destructor and HasUniform() see that there is no program.
        id_ = 0;
    }
    return id_ != 0;
}

void Program::Use() const { glUseProgram(id_); }

bool Program::HasUniform(const std::string& name) const {
    return id_ && glGetUniformLocation(id_, name.c_str()) >= 0;
}

// The location comes from this program, but glUniform writes to the one in use, so Use() has to
// come first. A missing name gives location -1, which GL ignores silently.
void Program::Set(const std::string& name, float v) const {
    glUniform1f(glGetUniformLocation(id_, name.c_str()), v);
}
void Program::Set(const std::string& name, float x, float y) const {
    glUniform2f(glGetUniformLocation(id_, name.c_str()), x, y);
}
void Program::Set(const std::string& name, float x, float y, float z) const {
    glUniform3f(glGetUniformLocation(id_, name.c_str()), x, y, z);
}
void Program::Set(const std::string& name, float x, float y, float z, float w) const {
    glUniform4f(glGetUniformLocation(id_, name.c_str()), x, y, z, w);
}
// Samplers and int uniforms need this one: GL rejects glUniform1f on them.
void Program::SetInt(const std::string& name, int v) const {
    glUniform1i(glGetUniformLocation(id_, name.c_str()), v);
}

// Needs width * height * 4 bytes. The new texture stays bound on the active unit, and the caller
// owns it.
GLuint MakeTexture(int width, int height, const std::vector<uint8_t>& rgba) {
    GLuint tex = 0;
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    // The default minifying filter expects mipmaps; without this line the texture would be
    // incomplete and could not be sampled.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 rgba.data());
    return tex;
}

void BindTexture(int unit, GLuint texture) {
    glActiveTexture(GL_TEXTURE0 + unit);
    glBindTexture(GL_TEXTURE_2D, texture);
    // Unit 0 is made active again, so that a later MakeTexture or Target disturbs only the binding
    // of unit 0.
    glActiveTexture(GL_TEXTURE0);
}

// Leaves its framebuffer bound and its colour texture on the active unit. The contents are
// undefined until Begin() clears them.
Target::Target(int width, int height) : width_(width), height_(height) {
    glGenTextures(1, &color_);
    glBindTexture(GL_TEXTURE_2D, color_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 nullptr);
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
}

Target::~Target() {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &fbo_);
    glDeleteRenderbuffers(1, &depth_);
    glDeleteTextures(1, &color_);
}

void Target::Begin(float r, float g, float b, float a) const {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    // The viewport is not part of a framebuffer, so it has to be set again for each target.
    glViewport(0, 0, width_, height_);
    glClearColor(r, g, b, a);
    // glClear obeys the colour and depth masks: a draw that switched depth writes off must switch
    // them on again before the next Begin().
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

Image Target::Read() const {
    Image image;
    image.width = width_;
    image.height = height_;
    std::vector<uint8_t> bottomUp(static_cast<size_t>(width_) * height_ * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    image.pixels.resize(bottomUp.size());
    const size_t row = static_cast<size_t>(width_) * 4;
    // GL returns the bottom row first, so the rows are turned over: with a height of 3, picture
    // row 0 is taken from GL row 2.
    for (int y = 0; y < height_; ++y)
        std::copy(bottomUp.begin() + (height_ - 1 - y) * row,
                  bottomUp.begin() + (height_ - y) * row, image.pixels.begin() + y * row);
    return image;
}

}  // namespace shadertest
