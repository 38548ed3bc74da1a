#include "ModelImport.h"

#include "BlueprintCache.h"
#include "InsideTest.h"
#include "LatticeBinding.h"
#include "LatticeLimits.h"

#include <assimp/Importer.hpp>
#include <assimp/config.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <algorithm>
#include <cctype>
#include <cinttypes>
#include <cstring>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <sys/stat.h>
#include <tuple>

namespace
{
std::string Format(const char* format, double a, double b = 0)
{
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, format, a, b);
    return buffer;
}

// FNV-1a over the file's bytes: the blueprint cache of an added model is named by its content,
// so an edited model never meets the blueprint of its former self.
bool HashFile(const std::string& path, uint64_t& hash)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    hash = 1469598103934665603ull;
    char buffer[1 << 16];
    while (in)
    {
        in.read(buffer, sizeof buffer);
        for (std::streamsize n = 0; n < in.gcount(); ++n)
        {
            hash ^= static_cast<unsigned char>(buffer[n]);
            hash *= 1099511628211ull;
        }
    }
    return in.eof();
}

// Every triangle of every mesh of the scene, in world space (the importer flattens the node
// tree), appended to one list.
bool GatherTriangles(const aiScene* scene, ImportedModel& model, std::string& error)
{
    size_t triangles = 0;
    for (unsigned m = 0; m < scene->mNumMeshes; ++m)
        if (scene->mMeshes[m]->mPrimitiveTypes & aiPrimitiveType_TRIANGLE)
            triangles += scene->mMeshes[m]->mNumFaces;
    if (triangles == 0)
    {
        error = "it holds no triangles";
        return false;
    }
    if (triangles > kMaxModelTriangles)
    {
        error = Format("it is too large: %.0f triangles, at most %.0f", double(triangles), double(kMaxModelTriangles));
        return false;
    }
    for (unsigned m = 0; m < scene->mNumMeshes; ++m)
    {
        const aiMesh* mesh = scene->mMeshes[m];
        if (!(mesh->mPrimitiveTypes & aiPrimitiveType_TRIANGLE))
            continue;
        const uint32_t first = static_cast<uint32_t>(model.positions.size() / 3);
        for (unsigned v = 0; v < mesh->mNumVertices; ++v)
        {
            const aiVector3D& p = mesh->mVertices[v];
            if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
            {
                error = "it holds a vertex whose coordinates are not finite numbers";
                return false;
            }
            model.positions.insert(model.positions.end(), {p.x, p.y, p.z});
            const aiVector3D n = mesh->mNormals ? mesh->mNormals[v] : aiVector3D(0, 1, 0);
            const bool finite = std::isfinite(n.x) && std::isfinite(n.y) && std::isfinite(n.z);
            model.normals.insert(model.normals.end(), {finite ? n.x : 0.0f, finite ? n.y : 1.0f, finite ? n.z : 0.0f});
            const aiVector3D uv = mesh->mTextureCoords[0] ? mesh->mTextureCoords[0][v] : aiVector3D(0, 0, 0);
            model.uvs.insert(model.uvs.end(), {uv.x, uv.y});
        }
        for (unsigned f = 0; f < mesh->mNumFaces; ++f)
        {
            const aiFace& face = mesh->mFaces[f];
            if (face.mNumIndices != 3)
                continue;
            for (int c = 0; c < 3; ++c)
                model.indices.push_back(first + face.mIndices[c]);
        }
    }
    return true;
}

// Scales the longest side to length and stands the model on y = 0, centred in x and z.
bool Place(ImportedModel& model, double length, std::string& error)
{
    double lo[3] = {INFINITY, INFINITY, INFINITY}, hi[3] = {-INFINITY, -INFINITY, -INFINITY};
    for (size_t v = 0; v < model.positions.size(); v += 3)
        for (int a = 0; a < 3; ++a)
        {
            lo[a] = std::min(lo[a], double(model.positions[v + a]));
            hi[a] = std::max(hi[a], double(model.positions[v + a]));
        }
    const double longest = std::max({hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]});
    const double shortest = std::min({hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]});
    if (!(longest > 0) || !std::isfinite(longest))
    {
        error = "all its vertices lie in one point";
        return false;
    }
    // A lattice needs two nodes along every axis; a sheet a thousandth as thick as it is long
    // would make one of cells far thinner than they are wide.
    if (!(shortest > 1e-3 * longest))
    {
        error = "it is flat: there is no volume to fill with terminals";
        return false;
    }
    const double scale = length / longest;
    const double centre[3] = {0.5 * (lo[0] + hi[0]), lo[1], 0.5 * (lo[2] + hi[2])};
    for (int a = 0; a < 3; ++a)
    {
        model.minimum[a] = INFINITY;
        model.maximum[a] = -INFINITY;
    }
    for (size_t v = 0; v < model.positions.size(); v += 3)
        for (int a = 0; a < 3; ++a)
        {
            const float p = static_cast<float>((model.positions[v + a] - centre[a]) * scale);
            model.positions[v + a] = p;
            model.minimum[a] = std::min(model.minimum[a], p);
            model.maximum[a] = std::max(model.maximum[a], p);
        }
    return true;
}

// Edges that one triangle alone uses, with vertices welded by position: a closed surface has
// none. The importer keeps a vertex per normal and texture seam, so indices alone would count
// every seam as open.
size_t CountOpenEdges(const ImportedModel& model, size_t& edges)
{
    std::map<std::tuple<float, float, float>, uint32_t> ids;
    std::vector<uint32_t> welded(model.positions.size() / 3);
    for (size_t v = 0; v < welded.size(); ++v)
    {
        const auto key = std::make_tuple(model.positions[3 * v], model.positions[3 * v + 1], model.positions[3 * v + 2]);
        welded[v] = ids.emplace(key, static_cast<uint32_t>(ids.size())).first->second;
    }
    std::map<std::pair<uint32_t, uint32_t>, int> uses;
    for (size_t t = 0; t + 2 < model.indices.size(); t += 3)
    {
        uint32_t corner[3];
        for (int c = 0; c < 3; ++c)
            corner[c] = welded[model.indices[t + c]];
        // A triangle with two corners in one place has no area and bounds nothing.
        if (corner[0] == corner[1] || corner[1] == corner[2] || corner[2] == corner[0])
            continue;
        for (int c = 0; c < 3; ++c)
            ++uses[std::minmax(corner[c], corner[(c + 1) % 3])];
    }
    size_t open = 0;
    for (const auto& edge : uses)
        open += edge.second == 1;
    edges = uses.size();
    return open;
}
}

std::string ModelBaseName(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string AddedModelFileStem(const std::string& path, const ImportedModel& model, double length)
{
    std::string name = ModelBaseName(path);
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-' && c != '_')
            c = '_';
    uint64_t key = model.contentHash;
    uint64_t lengthBits;
    std::memcpy(&lengthBits, &length, sizeof lengthBits);
    key ^= lengthBits * 0x9E3779B97F4A7C15ull;
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016" PRIx64, key);
    return "added-" + name + "-" + hex;
}

int64_t CountBlueprintTerminals(const ImportedModel& model, double terminalSize, int64_t& insideNodes)
{
    insideNodes = 0;
    const Physics::Vector3 minimum(model.minimum[0], model.minimum[1], model.minimum[2]);
    const Physics::Vector3 size(double(model.maximum[0]) - double(model.minimum[0]),
                                double(model.maximum[1]) - double(model.minimum[1]),
                                double(model.maximum[2]) - double(model.minimum[2]));
    const int counts[3] = {LatticeNodeCount(size.x, terminalSize), LatticeNodeCount(size.y, terminalSize),
                           LatticeNodeCount(size.z, terminalSize)};
    if (counts[0] < 2 || counts[1] < 2 || counts[2] < 2)
        return -1;
    if (double(counts[0]) * counts[1] * counts[2] > double(kMaxLatticeCells))
        return -2;
    const Physics::Vector3 spacing = LatticeSpacing(size, counts[0], counts[1], counts[2]);
    std::vector<char> occupied(size_t(counts[0]) * counts[1] * counts[2], 0);
    auto cell = [&](int i, int j, int k) -> char& { return occupied[(size_t(i) * counts[1] + j) * counts[2] + k]; };

    // As generation does: the node each vertex is nearest to, then every node inside.
    for (size_t v = 0; v < model.positions.size(); v += 3)
    {
        int i, j, k;
        if (NearestNodeIndex(double(model.positions[v]) - minimum.x, spacing.x, counts[0], i) &&
            NearestNodeIndex(double(model.positions[v + 1]) - minimum.y, spacing.y, counts[1], j) &&
            NearestNodeIndex(double(model.positions[v + 2]) - minimum.z, spacing.z, counts[2], k))
            cell(i, j, k) = 1;
    }
    std::vector<Physics::FloatVector3> corners;
    corners.reserve(model.indices.size());
    for (uint32_t index : model.indices)
        corners.emplace_back(model.positions[3 * index], model.positions[3 * index + 1], model.positions[3 * index + 2]);
    InsideTest inside = InsideTest::ForBlueprints(corners);
    for (int i = 0; i < counts[0]; ++i)
        for (int j = 0; j < counts[1]; ++j)
            for (int k = 0; k < counts[2]; ++k)
            {
                const Physics::FloatVector3 node(float(minimum.x + i * spacing.x), float(minimum.y + j * spacing.y),
                                                 float(minimum.z + k * spacing.z));
                if (inside.Contains(node))
                {
                    ++insideNodes;
                    cell(i, j, k) = 1;
                }
            }
    return std::count(occupied.begin(), occupied.end(), 1);
}

bool ImportModel(const std::string& path, const ModelImportOptions& options, ImportedModel& model,
                 std::string& error)
{
    model = ImportedModel();
    struct stat status;
    if (stat(path.c_str(), &status) != 0)
    {
        error = "it cannot be opened";
        return false;
    }
    if (!S_ISREG(status.st_mode))
    {
        error = "it is not a file";
        return false;
    }
    if (uintmax_t(status.st_size) > kMaxModelFileBytes)
    {
        error = Format("it is too large: %.0f bytes, at most %.0f", double(status.st_size), double(kMaxModelFileBytes));
        return false;
    }
    if (!HashFile(path, model.contentHash))
    {
        error = "it cannot be read";
        return false;
    }

    Assimp::Importer importer;
    // Points and lines have no surface to fill; only triangles are kept.
    importer.SetPropertyInteger(AI_CONFIG_PP_SBP_REMOVE, aiPrimitiveType_POINT | aiPrimitiveType_LINE);
    const aiScene* scene =
        importer.ReadFile(path, aiProcess_Triangulate | aiProcess_JoinIdenticalVertices | aiProcess_GenSmoothNormals |
                                    aiProcess_PreTransformVertices | aiProcess_SortByPType);
    if (!scene || (scene->mFlags & AI_SCENE_FLAGS_INCOMPLETE))
    {
        const std::string reason = importer.GetErrorString();
        error = "it is not a model the importer can read" + (reason.empty() ? std::string() : " (" + reason + ")");
        return false;
    }
    if (!GatherTriangles(scene, model, error) || !Place(model, options.length, error))
        return false;
    size_t edges = 0;
    model.openEdges = CountOpenEdges(model, edges);
    // A few holes (a scan's, a missing eye) let the odd ray through and are worth the risk; a
    // surface with more open edges than that has no inside that the rays could tell.
    if (double(model.openEdges) > kMaxOpenEdgeShare * double(edges))
    {
        error = Format("its surface is not closed (%.0f of its %.0f edges are open): its inside cannot be told from "
                       "its outside",
                       double(model.openEdges), double(edges));
        return false;
    }

    int64_t inside = 0;
    if (options.terminalSize > 0)
    {
        model.terminalSize = options.terminalSize;
        model.terminals = CountBlueprintTerminals(model, model.terminalSize, inside);
        if (model.terminals == -2 || model.terminals > kMaxTotalTerminals)
        {
            error = Format("the terminal size %g is too small for a model %g long: too many terminals", options.terminalSize,
                           options.length);
            return false;
        }
    }
    else
    {
        // Start from half the box's volume over the wanted count and correct by the cube root
        // of the miss (the count goes with the inverse cube of the size); once sizes on both
        // sides of the aim are known, halve the gap between them instead. The count jumps where
        // nodes cross the surface, so the closest size tried is kept.
        const double box = double(model.maximum[0] - model.minimum[0]) * double(model.maximum[1] - model.minimum[1]) *
                           double(model.maximum[2] - model.minimum[2]);
        double size = std::cbrt(0.5 * box / options.terminals);
        double tooSmall = 0, tooLarge = 0;  // sizes known to give too many, too few terminals
        double bestSize = 0, bestMiss = INFINITY;
        for (int round = 0; round < 16; ++round)
        {
            const int64_t terminals = CountBlueprintTerminals(model, size, inside);
            const double ratio = terminals > 0 ? double(terminals) / options.terminals : 8.0;
            const double miss = std::fabs(ratio - 1.0);
            if (terminals > 0 && miss < bestMiss)
            {
                bestMiss = miss;
                bestSize = size;
            }
            if (miss < 0.05)
                break;
            (ratio > 1 ? tooSmall : tooLarge) = size;
            size = tooSmall > 0 && tooLarge > 0 ? std::sqrt(tooSmall * tooLarge)
                                                : size * std::cbrt(std::clamp(ratio, 0.125, 8.0));
        }
        model.terminalSize = bestSize > 0 ? bestSize : size;
        model.terminals = CountBlueprintTerminals(model, model.terminalSize, inside);
    }
    // Vertices alone would make a hollow shell of terminals with nothing inside to hold its
    // shape; an open surface with no cell inside it cannot be filled.
    if (inside == 0 && options.terminalSize > 0)
    {
        error = Format("no lattice cell lies inside its surface at the terminal size %g (the model is %g long)",
                       options.terminalSize, options.length);
        return false;
    }
    if (inside == 0)
    {
        error = "no lattice cell lies inside its surface";
        return false;
    }
    return true;
}
