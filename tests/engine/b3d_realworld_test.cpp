// The real B3D files from other tools: for every file, LoadAnimMesh and LoadMesh must give the
// node names, surfaces, vertex and triangle counts and texture names that the file's chunk
// dump (chunks/<file>.txt) and the corpus table (SOURCES.md) record.
#include <dirent.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>

#include "engine_test_util.h"

namespace {

// Compares both loaders with two separate records of each model. ReadFacts turns a chunk dump into
// a tree of nodes, and ReadTable takes the totals from the corpus table. ExpectedGroups merges a
// node's triangle chunks by brush; CheckTree uses it while walking LoadAnimMesh's entities in step
// with the fact tree, and CollectStatic uses it to fold the whole tree into the flat surface list
// expected of LoadMesh. ExpectBrush then checks each surface's brush for either loader.
const std::string kDir = REALWORLD_B3D_DIR;

//------------------------------------------------------------------------------------------------
// Reading the recorded facts
//------------------------------------------------------------------------------------------------

struct FactTris {
    int brush, triangles;
};

struct FactNode {
    std::string name;
    // Indentation level in the dump, which ReadFacts uses to find the parent.
    int depth = 0;
    bool hasMesh = false;
    // Stands in for a TRIS brush of -1; if it is negative too, the surface has no brush.
    int meshBrush = -1;
    int vertices = 0;
    std::vector<FactTris> tris;
    std::vector<FactNode> children;
};

struct FactBrush {
    std::string name;
    // Indices into Facts::textures; a negative one is an empty slot, whose expected name is "".
    std::vector<int> textures;
};

struct Facts {
    std::vector<std::string> textures;
    std::vector<FactBrush> brushes;
    FactNode root;
};

// A Python string literal as the dump prints it: escapes, and each byte above 127 decoded as
// one character and written as UTF-8.
std::string DecodeLiteral(const std::string& line, size_t& pos) {
    // On entry pos is at the opening quote, on return just past the closing one. Python switches
    // to double quotes when the text holds a single quote, so the closing quote must match the
    // opening one.
    const char quote = line[pos++];
    std::string out;
    while (pos < line.size() && line[pos] != quote) {
        unsigned char c = line[pos++];
        if (c == '\\') {
            const char e = line[pos++];
            switch (e) {
                case 'n': out += '\n'; break;
                case 'r': out += '\r'; break;
                case 't': out += '\t'; break;
                // Exactly two hex digits follow.
                case 'x': out += static_cast<char>(std::stoi(line.substr(pos, 2), nullptr, 16)); pos += 2; break;
                default: out += e;
            }
        } else if (c >= 0xC0) {  // two-byte UTF-8 sequence of a code point below 256
            // For example, byte E9 is written as C3 A9: the low bits of C3 shifted by 6 give C0,
            // and the low six bits of A9 add 29, which makes E9 again.
            out += static_cast<char>(((c & 0x1F) << 6) | (line[pos++] & 0x3F));
        } else {
            out += static_cast<char>(c);
        }
    }
    ++pos;
    return out;
}

int IntAfter(const std::string& line, const std::string& key) {
    const size_t at = line.find(key);
    EXPECT_NE(at, std::string::npos) << key << " in: " << line;
    // stoi accepts a sign and stops at the first character that isn't a digit, so whatever follows
    // the number does no harm.
    return at == std::string::npos ? 0 : std::stoi(line.substr(at + key.size()));
}

// For "tex=[0, -1]" the items are "0" and " -1", whose leading space stoi skips. An empty list
// gives no items. The key must be present, since a failed find isn't checked.
std::vector<int> IntList(const std::string& line, const std::string& key) {
    std::vector<int> out;
    size_t at = line.find(key) + key.size();
    std::stringstream list(line.substr(at, line.find(']', at) - at));
    std::string item;
    while (std::getline(list, item, ',')) out.push_back(std::stoi(item));
    return out;
}

Facts ReadFacts(const std::string& file) {
    Facts facts;
    std::ifstream in(kDir + "/chunks/" + file + ".txt");
    EXPECT_TRUE(in.good()) << file;
    // These point into the children vectors, and adding a child may move its siblings. That is
    // harmless because nodes at the new node's depth or deeper are popped first, so the pointers
    // that remain are to ancestors, which don't move.
    std::vector<FactNode*> open;  // the NODE path to the most recent node
    FactNode* meshNode = nullptr;
    std::string line;
    while (std::getline(in, line)) {
        const size_t indent = line.find_first_not_of(' ');
        if (indent == std::string::npos) continue;
        const std::string body = line.substr(indent);
        if (body.rfind("tex[", 0) == 0) {
            // The quoted name starts after the first space.
            size_t pos = body.find(' ') + 1;
            facts.textures.push_back(DecodeLiteral(body, pos));
        } else if (body.rfind("brus[", 0) == 0) {
            size_t pos = body.find(' ') + 1;
            FactBrush b;
            b.name = DecodeLiteral(body, pos);
            // Searching from behind the name keeps a brush name that happens to contain the key
            // from being matched.
            b.textures = IntList(body.substr(pos), "tex=[");
            facts.brushes.push_back(b);
        } else if (body.rfind("NODE ", 0) == 0) {
            size_t pos = 5;
            // The dump indents two spaces per level. Popping down to a smaller depth leaves the
            // parent on top: after depths 1, 2, 3, a node at depth 2 closes the last two and joins
            // the node at depth 1.
            const int depth = static_cast<int>(indent / 2);
            while (!open.empty() && open.back()->depth >= depth) open.pop_back();
            FactNode* node;
            if (open.empty()) {
                // With no ancestor open, this is the root.
                node = &facts.root;
            } else {
                open.back()->children.emplace_back();
                node = &open.back()->children.back();
            }
            node->name = DecodeLiteral(body, pos);
            node->depth = depth;
            open.push_back(node);
        } else if (body.rfind("MESH ", 0) == 0) {
            // The VRTS and TRIS lines that follow belong to this same node until the next MESH
            // line.
            meshNode = open.back();
            meshNode->hasMesh = true;
            meshNode->meshBrush = IntAfter(body, "brush=");
        } else if (body.rfind("VRTS ", 0) == 0) {
            meshNode->vertices = IntAfter(body, "vertices=");
        } else if (body.rfind("TRIS ", 0) == 0) {
            meshNode->tris.push_back({IntAfter(body, "brush="), IntAfter(body, "triangles=")});
        }
    }
    return facts;
}

struct TableRow {
    int textures, brushes, nodes, vertices, triangles;
};

// SOURCES.md per-file table: file | source | bytes | licence | TEXS | BRUS | NODE | MESH | TRIS | VRTS v | tris | ...
std::map<std::string, TableRow> ReadTable() {
    std::map<std::string, TableRow> rows;
    std::ifstream in(kDir + "/SOURCES.md");
    std::string line;
    while (std::getline(in, line)) {
        // Passes over headings, prose and separator lines.
        if (line.rfind("| ", 0) != 0 || line.find(".b3d |") == std::string::npos) continue;
        std::vector<std::string> cells;
        // Dropping the leading "| " makes the file name cell 0.
        std::stringstream ss(line.substr(2));
        std::string cell;
        while (std::getline(ss, cell, '|')) {
            const size_t first = cell.find_first_not_of(' ');
            cells.push_back(first == std::string::npos ? "" : cell.substr(first, cell.find_last_not_of(' ') + 1 - first));
        }
        // Other tables may mention a model file too; a row counts only if it is long enough and
        // has a number in the TEXS column.
        if (cells.size() < 11 || cells[4].empty() || !isdigit(static_cast<unsigned char>(cells[4][0]))) continue;
        // Cells 7 and 8, the MESH and TRIS counts, are not compared.
        rows[cells[0]] = {std::stoi(cells[4]), std::stoi(cells[5]), std::stoi(cells[6]), std::stoi(cells[9]),
                          std::stoi(cells[10])};
    }
    return rows;
}

std::vector<std::string> ModelFiles() {
    std::vector<std::string> files;
    // A folder that can't be opened gives an empty list, which the test's file count then reports.
    if (DIR* d = opendir(kDir.c_str())) {
        while (dirent* e = readdir(d)) {
            const std::string name = e->d_name;
            if (name.size() > 4 && name.compare(name.size() - 4, 4, ".b3d") == 0) files.push_back(name);
        }
        closedir(d);
    }
    // readdir promises no order; sorting makes the run order the same everywhere.
    std::sort(files.begin(), files.end());
    return files;
}

//------------------------------------------------------------------------------------------------
// What the loaders must give
//------------------------------------------------------------------------------------------------

// Surfaces of one MESH: one per brush that counts (TRIS -1 = the MESH's), in order of first
// appearance, TRIS chunks without triangles left out.
std::vector<std::pair<int, int>> ExpectedGroups(const FactNode& n) {
    // A list rather than a map, because position matters: group g is compared with surface g + 1.
    // With MESH brush 2 and TRIS (-1, 10), (0, 4), (2, 6), the groups are (2, 16) and (0, 4).
    std::vector<std::pair<int, int>> groups;  // brush, triangles
    for (const FactTris& t : n.tris) {
        if (t.triangles == 0) continue;
        const int brush = t.brush >= 0 ? t.brush : n.meshBrush;
        auto it = std::find_if(groups.begin(), groups.end(), [&](auto& g) { return g.first == brush; });
        if (it == groups.end())
            groups.push_back({brush, t.triangles});
        else
            it->second += t.triangles;
    }
    return groups;
}

void ExpectBrush(TSurface* surf, int brush, const Facts& f) {
    TBrush* b = GetSurfaceBrush(surf);
    // No brush in the file must give no brush on the surface, not a default one.
    if (brush < 0) {
        EXPECT_EQ(b, nullptr);
        return;
    }
    ASSERT_NE(b, nullptr);
    const FactBrush& fb = f.brushes[brush];
    EXPECT_EQ(b->name, fb.name);
    // ASSERT, so that the loop below doesn't ask for textures the brush lacks.
    ASSERT_EQ(CountBrushTextures(b), static_cast<int>(fb.textures.size()));
    for (size_t k = 0; k < fb.textures.size(); ++k)
        EXPECT_EQ(BrushTextureName(b, static_cast<int>(k)), fb.textures[k] >= 0 ? f.textures[fb.textures[k]] : "");
}

// Returns the number of nodes visited, this one included, for comparison with the table's NODE
// count. Missing children make that total fall short.
int CheckTree(TEntity* e, const FactNode& n, const Facts& f) {
    EXPECT_EQ(EntityName(e), n.name);
    const auto groups = ExpectedGroups(n);
    EXPECT_EQ(CountSurfaces(e), static_cast<int>(groups.size())) << n.name;
    // Bounded by both counts, so a mismatch is reported above without reading past the shorter
    // list.
    for (size_t g = 0; g < groups.size() && g < static_cast<size_t>(CountSurfaces(e)); ++g) {
        TSurface* s = GetSurface(e, static_cast<int>(g) + 1);
        EXPECT_EQ(CountTriangles(s), groups[g].second);
        // A lone surface must keep all the mesh's vertices. When the mesh is split, the facts
        // don't say how many each part uses, so the mesh's total is just an upper limit.
        if (groups.size() == 1) {
            EXPECT_EQ(CountVertices(s), n.vertices);
        } else {
            EXPECT_LE(CountVertices(s), n.vertices);
        }
        ExpectBrush(s, groups[g].first, f);
    }
    EXPECT_EQ(CountChildren(e), static_cast<int>(n.children.size())) << n.name;
    int nodes = 1;
    for (size_t c = 0; c < n.children.size() && c < static_cast<size_t>(CountChildren(e)); ++c)
        nodes += CheckTree(GetChild(e, static_cast<int>(c) + 1), n.children[c], f);
    return nodes;
}

// LoadMesh: one surface per brush across the whole file, in order of first appearance.
struct StaticSurface {
    int brush, triangles = 0, vertices = 0;
    // False once a contributing mesh was split between brushes; vertices is then a sum that may be
    // too high.
    bool exactVertices = true;
};

void CollectStatic(const FactNode& n, std::vector<StaticSurface>& out) {
    const auto groups = ExpectedGroups(n);
    for (const auto& g : groups) {
        auto it = std::find_if(out.begin(), out.end(), [&](auto& s) { return s.brush == g.first; });
        if (it == out.end()) it = out.insert(out.end(), StaticSurface{g.first});
        it->triangles += g.second;
        // Adds the whole mesh's vertices to each of its groups. If one mesh has 8 vertices on
        // brush 0 and another has 10 shared by brushes 0 and 1, brush 0 gets 18 and is marked
        // inexact.
        it->vertices += n.vertices;
        it->exactVertices &= groups.size() == 1;
    }
    // Parent before children, in file order, which fixes the order of first appearance.
    for (const FactNode& c : n.children) CollectStatic(c, out);
}

TEST(B3DRealWorldTest, EveryFileLoadsAsItsFactsSay) {
    if (!FileExists(REALWORLD_B3D_DIR "/SOURCES.md"))
        GTEST_SKIP() << "no real-world models at " << REALWORLD_B3D_DIR;
    const auto table = ReadTable();
    const auto files = ModelFiles();
    // An incomplete corpus fails here instead of passing with fewer files.
    ASSERT_EQ(files.size(), 120u) << "corpus in " << kDir;
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        const Facts facts = ReadFacts(file);
        ASSERT_TRUE(table.count(file));
        const TableRow& row = table.at(file);
        EXPECT_EQ(static_cast<int>(facts.textures.size()), row.textures);
        EXPECT_EQ(static_cast<int>(facts.brushes.size()), row.brushes);

        TMesh* anim = LoadAnimMesh(kDir + "/" + file);
        ASSERT_NE(anim, nullptr);
        EXPECT_EQ(CheckTree(anim, facts.root, facts), row.nodes);

        TMesh* mesh = LoadMesh(kDir + "/" + file);
        ASSERT_NE(mesh, nullptr);
        // The hierarchy is folded into a single mesh.
        EXPECT_EQ(CountChildren(mesh), 0);
        std::vector<StaticSurface> expected;
        CollectStatic(facts.root, expected);
        // Must hold before the loop, which fetches a surface for each expected entry.
        ASSERT_EQ(CountSurfaces(mesh), static_cast<int>(expected.size()));
        int triangles = 0, vertices = 0;
        bool exact = true;
        for (size_t s = 0; s < expected.size(); ++s) {
            TSurface* surf = GetSurface(mesh, static_cast<int>(s) + 1);
            EXPECT_EQ(CountTriangles(surf), expected[s].triangles);
            if (expected[s].exactVertices) {
                EXPECT_EQ(CountVertices(surf), expected[s].vertices);
            }
            ExpectBrush(surf, expected[s].brush, facts);
            triangles += CountTriangles(surf);
            vertices += CountVertices(surf);
            exact &= expected[s].exactVertices;
        }
        EXPECT_EQ(triangles, row.triangles);
        // The table counts each mesh's vertices once, so the totals are comparable only if no mesh
        // was split.
        if (exact) {
            EXPECT_EQ(vertices, row.vertices);
        }
        // Removes both models before the next file, so entities don't pile up over the corpus.
        ClearWorld();
    }
}

}  // namespace
