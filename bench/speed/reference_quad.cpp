// The speed benchmark's reference: the median frame time of one full-screen quad lit by eight
// point lights with the level's GGX maths (reference_quad.frag), in a window of the given
// size with vertical sync off. It says what this machine's renderer does per pixel, so that
// Velmora's figures can be read as ratios on any machine.
//   reference_quad WIDTH HEIGHT   (under a display; bench/speed/run.sh passes the canvas size)
#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// main draws 110 frames and keeps the last 100. kFrames must stay at least 1, because main reads
// the element at kFrames / 2.
constexpr int kWarmFrames = 10, kFrames = 100;

// A file that cannot be opened gives an empty string, not an error; Compile uses that to choose
// its message.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Returns 0 after reporting a failed compile. GL never uses 0 as a shader name, so
// LinkReferenceProgram can test for it.
GLuint Compile(GLenum kind, const std::string& path) {
    const std::string source = ReadFile(path);
    // Points into source, which must stay alive and unchanged until glShaderSource has copied the
    // text.
    const char* text = source.c_str();
    GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = "";
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        std::fprintf(stderr, "%s: %s\n", path.c_str(), source.empty() ? "cannot be read" : log);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// Both shaders are compiled before either is checked, so one run reports the errors of both. A
// failed link also gives 0, which main takes as a reason to stop.
GLuint LinkReferenceProgram() {
    const std::string dir = REFERENCE_QUAD_DIR;
    const GLuint vs = Compile(GL_VERTEX_SHADER, dir + "/reference_quad.vert");
    const GLuint fs = Compile(GL_FRAGMENT_SHADER, dir + "/reference_quad.frag");
    if (!vs || !fs) return 0;
    const GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    return ok ? program : 0;
}

// Eight torch-like lights spread in front of the wall, every one reaching all of it.
void SetLights(GLuint program, int width, int height) {
    // glUniform calls act on the program in use, so this comes first. The program stays bound
    // afterwards, and DrawQuad relies on that.
    glUseProgram(program);
    for (int i = 0; i < 8; ++i) {
        // Array elements are set by name, one at a time: i = 3 gives lightPos[3] at (-50, 120,
        // 180).
        const std::string n = "[" + std::to_string(i) + "]";
        glUniform3f(glGetUniformLocation(program, ("lightPos" + n).c_str()),
                    -350.0f + 100.0f * i, (i % 2 ? 120.0f : -120.0f), 150.0f + 10.0f * i);
        glUniform3f(glGetUniformLocation(program, ("lightColor" + n).c_str()), 0.55f, 0.25f,
                    0.08f);
        glUniform1f(glGetUniformLocation(program, ("lightRadius" + n).c_str()), 128.0f);
    }
    glUniform2f(glGetUniformLocation(program, "resolution"), static_cast<float>(width),
                static_cast<float>(height));
}

// The four strip vertices make two triangles. Each texture coordinate precedes its glVertex2f,
// which emits the vertex with the values current at that moment.
void DrawQuad() {
    glBegin(GL_TRIANGLE_STRIP);
    glMultiTexCoord2f(GL_TEXTURE0, 0, 0); glVertex2f(-1, -1);
    glMultiTexCoord2f(GL_TEXTURE0, 1, 0); glVertex2f(1, -1);
    glMultiTexCoord2f(GL_TEXTURE0, 0, 1); glVertex2f(-1, 1);
    glMultiTexCoord2f(GL_TEXTURE0, 1, 1); glVertex2f(1, 1);
    glEnd();
}

}  // namespace

int main(int argc, char** argv) {
    // Sizes count only when both are given; a lone argument leaves 1280 x 720. Text that is not a
    // number becomes 0 and is refused below.
    const int width = argc > 2 ? std::atoi(argv[1]) : 1280;
    const int height = argc > 2 ? std::atoi(argv[2]) : 720;
    if (width <= 0 || height <= 0 || !glfwInit()) {
        std::fprintf(stderr, "usage: reference_quad WIDTH HEIGHT (under a display)\n");
        return 1;
    }
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 2);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 1);
    GLFWwindow* window = glfwCreateWindow(width, height, "reference quad", nullptr, nullptr);
    if (!window) {
        std::fprintf(stderr, "reference_quad: no OpenGL 2.1 window\n");
        return 1;
    }
    glfwMakeContextCurrent(window);
    // Applies to the current context, so it must follow glfwMakeContextCurrent. With sync on, the
    // times would follow the display's refresh rate.
    glfwSwapInterval(0);
    glewExperimental = GL_TRUE;
    // glewInit needs the current context and loads the entry points that the shader calls go
    // through, so linking waits for its success.
    const GLuint program = glewInit() == GLEW_OK ? LinkReferenceProgram() : 0;
    if (!program) return 1;
    int fbWidth = width, fbHeight = height;
    // The framebuffer can have more pixels than the window has units on scaled displays, so the
    // viewport, the resolution uniform and the printed size use this one.
    glfwGetFramebufferSize(window, &fbWidth, &fbHeight);
    glViewport(0, 0, fbWidth, fbHeight);
    SetLights(program, fbWidth, fbHeight);

    std::vector<double> frames;
    for (int i = 0; i < kWarmFrames + kFrames; ++i) {
        const auto t = std::chrono::steady_clock::now();
        glClear(GL_COLOR_BUFFER_BIT);
        DrawQuad();
        glfwSwapBuffers(window);
        glfwPollEvents();
        if (i >= kWarmFrames)
            frames.push_back(std::chrono::duration<double, std::milli>(
                                 std::chrono::steady_clock::now() - t).count());
    }
    // Puts only the middle element in place, without a full sort. With 100 times that is index 50,
    // the upper of the two middle values.
    std::nth_element(frames.begin(), frames.begin() + kFrames / 2, frames.end());
    std::printf("reference: one full-screen quad, eight GGX point lights, %d x %d, median of "
                "%d: %.2f ms\n", fbWidth, fbHeight, kFrames, frames[kFrames / 2]);
    glfwTerminate();
    return 0;
}
