// B3D loading speed: LoadMesh and LoadAnimMesh on the largest real model and on a generated
// model of a million triangles, best of several runs, beside `assimp info -r` (Assimp's raw
// import, process start included) on the same file when assimp-utils is installed.
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>

#include "engine/engine.h"
#include "tests/engine/b3d_builder.h"

namespace {

using Clock = std::chrono::steady_clock;

// Times model loading by repeating a piece of work and keeping the shortest run, the one least
// disturbed by the rest of the system. The main function picks the biggest model found in a
// directory, then writes a synthetic grid to a temporary file, and passes each path to Report.
// Report loads a model once untimed to check it and count its triangles before BestMs times the
// loaders and, if present, the external tool.
double BestMs(int runs, const std::function<void()>& work) {
    double best = 1e30;
    for (int i = 0; i < runs; ++i) {
        const auto t0 = Clock::now();
        work();
        best = std::min(best, std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    }
    return best;
}

std::string LargestRealModel(const std::string& dir) {
    std::string best;
    // Starting below zero lets even an empty file be chosen over none. Of equally large files the
    // first one read stays.
    long bestSize = -1;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d)) {
            const std::string name = e->d_name;
            struct stat st;
            if (name.size() > 4 && name.compare(name.size() - 4, 4, ".b3d") == 0 &&
                stat((dir + "/" + name).c_str(), &st) == 0 && st.st_size > bestSize) {
                bestSize = st.st_size;
                best = dir + "/" + name;
            }
        }
        closedir(d);
    }
    return best;
}

// A flat grid of cols x rows quads with normals and one texture-coordinate set.
b3dtest::Bytes GridModel(int cols, int rows) {
    using namespace b3dtest;
    // Flags 1 for normals, then one texture-coordinate set of two components. With the position
    // that makes eight floats, the 32 bytes per vertex reserved below.
    Bytes vrts = Ints({1, 1, 2});
    vrts.reserve(vrts.size() + size_t(cols + 1) * (rows + 1) * 32);
    for (int z = 0; z <= rows; ++z)
        for (int x = 0; x <= cols; ++x) {
            const Bytes v = Floats({float(x), 0, float(z), 0, 1, 0, float(x) / cols, float(z) / rows});
            vrts.insert(vrts.end(), v.begin(), v.end());
        }
    Bytes tris = I32(0);
    tris.reserve(tris.size() + size_t(cols) * rows * 24);
    for (int z = 0; z < rows; ++z)
        for (int x = 0; x < cols; ++x) {
            // Corners of one quad, with rows of cols + 1 vertices. For 1000 columns, z = 1 and x =
            // 0 give a = 1001, b = 1002, c = 2002, d = 2003.
            const int a = z * (cols + 1) + x, b = a + 1, c = a + cols + 1, d = c + 1;
            // Both triangles run clockwise seen from above, so the front side agrees with the
            // upward normals.
            const Bytes q = Ints({c, d, b, c, b, a});
            tris.insert(tris.end(), q.begin(), q.end());
        }
    const Bytes texs = Chunk("TEXS", Cat({Str("grid.png"), Ints({1, 2}), Floats({0, 0, 1, 1, 0})}));
    const Bytes brus = Chunk("BRUS", Cat({I32(1), Str("grid"), Floats({1, 1, 1, 1, 0}), Ints({1, 0, 0})}));
    const Bytes mesh = Chunk("MESH", Cat({I32(0), Chunk("VRTS", vrts), Chunk("TRIS", tris)}));
    return File({texs, brus, IdentityNode("grid", mesh)});
}

void Report(const std::string& label, const std::string& path, bool haveAssimp) {
    // This untimed load also reads the file once, so the first timed run is not the first access
    // to it.
    TMesh* probe = LoadMesh(path);
    if (!probe) {
        std::printf("%s: could not be loaded\n", label.c_str());
        return;
    }
    int triangles = 0;
    for (int s = 1; s <= CountSurfaces(probe); ++s) triangles += CountTriangles(GetSurface(probe, s));
    FreeEntity(probe);

    // Freeing is part of the timed work, so the figure covers load and release, and models do not
    // pile up between runs.
    const double ours = BestMs(5, [&] { FreeEntity(LoadMesh(path)); });
    const double oursAnim = BestMs(5, [&] { FreeEntity(LoadAnimMesh(path)); });
    std::printf("%s: %d triangles\n  LoadMesh      %9.2f ms\n  LoadAnimMesh  %9.2f ms\n", label.c_str(),
                triangles, ours, oursAnim);
    if (haveAssimp) {
        const std::string cmd = "assimp info '" + path + "' -r >/dev/null 2>&1";
        const double assimp = BestMs(3, [&] {
            if (std::system(cmd.c_str()) != 0) std::printf("  (assimp reported an error)\n");
        });
        // The ratio is the tool's time over LoadMesh's: 300 ms against 20 ms prints 15.0x, and a
        // value below 1 means LoadMesh was slower.
        std::printf("  assimp info -r %8.2f ms  -> LoadMesh is %.1fx faster\n", assimp, assimp / ours);
    }
}

}  // namespace

int main() {
    const bool haveAssimp = std::system("command -v assimp >/dev/null 2>&1") == 0;
    if (!haveAssimp) std::printf("assimp not found (Debian package assimp-utils): no comparison\n");

    const std::string real = LargestRealModel(REALWORLD_B3D_DIR);
    if (real.empty())
        std::printf("no real models in %s\n", REALWORLD_B3D_DIR);
    else
        Report("largest real model " + real.substr(real.find_last_of('/') + 1), real, haveAssimp);

    // An unset or empty TMPDIR falls back to /tmp.
    const char* tmp = std::getenv("TMPDIR");
    const std::string generated = std::string(tmp && *tmp ? tmp : "/tmp") + "/bench_b3d_grid.b3d";
    const b3dtest::Bytes grid = GridModel(1000, 500);  // 1,000,000 triangles
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before Report opens it.
    std::ofstream(generated, std::ios::binary).write(reinterpret_cast<const char*>(grid.data()), grid.size());
    Report("generated grid model", generated, haveAssimp);
    std::remove(generated.c_str());
    return 0;
}
