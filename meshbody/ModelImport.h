#pragma once
// A model the user brings (any mesh format the asset importer reads: OBJ, PLY, STL, OFF, glTF,
// ...) made ready to become a mesh body: one triangle list, scaled to a creature's size and
// standing on y = 0, centred in x and z, with the terminal size that gives it about the asked
// number of terminals. Knows nothing of the renderer: the mesh is built from it elsewhere.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The longest side of an added model: between the shipped bunny (about 100) and cow (130).
constexpr double kAddedModelLength = 110.0;
// Terminals an added model's lattice aims at when no terminal size is given.
constexpr int kAddedModelTerminals = 1000;
// Models beyond these are refused before any lattice is made of them.
constexpr uintmax_t kMaxModelFileBytes = 256u << 20;
constexpr size_t kMaxModelTriangles = 2000000;
// Share of a model's edges that may be open (used by one triangle only) before its surface is
// refused as not closed.
constexpr double kMaxOpenEdgeShare = 0.01;

struct ModelImportOptions
{
    double length = kAddedModelLength;     // longest side after scaling
    double terminalSize = 0.0;             // 0: chosen for about `terminals`
    int terminals = kAddedModelTerminals;
};

struct ImportedModel
{
    std::vector<float> positions;   // 3 per vertex, scaled and placed
    std::vector<float> normals;     // 3 per vertex
    std::vector<float> uvs;         // 2 per vertex; zero where the model has none
    std::vector<uint32_t> indices;  // 3 per triangle
    float minimum[3] = {0, 0, 0}, maximum[3] = {0, 0, 0};  // bounds of the placed vertices
    size_t openEdges = 0;           // edges (by position) that only one triangle uses
    double terminalSize = 0.0;      // as given, or as chosen
    int64_t terminals = 0;          // what the blueprint generation makes at that size
    uint64_t contentHash = 0;       // of the file's bytes, to name its blueprint cache
};

// Reads, checks, scales and places the model at path, and settles its terminal size. False,
// with a reason a user can act on in error, when the file cannot be read, holds no triangles,
// is too large, is flat, is not closed (more than kMaxOpenEdgeShare of its edges open), or
// leaves no lattice cell inside its surface.
bool ImportModel(const std::string& path, const ModelImportOptions& options, ImportedModel& model,
                 std::string& error);

// The terminals blueprint generation makes of the model's triangles at a terminal size: every
// node a vertex is nearest to, and every node inside the surface. Sets insideNodes to the
// number of nodes the inside test alone finds. -1 when the lattice would have fewer than 2
// nodes along an axis (a size that is not a positive number), -2 when it would have more than
// kMaxLatticeCells.
int64_t CountBlueprintTerminals(const ImportedModel& model, double terminalSize, int64_t& insideNodes);

// The start of the names of the files an added model's lattice is cached in, "added-NAME-HASH":
// NAME is the model's file name (anything but letters, digits, '.', '-' and '_' replaced) and
// HASH mixes its content with the length it is scaled to, so that another model of the same name,
// or the same model at another size, never reads it.
std::string AddedModelFileStem(const std::string& path, const ImportedModel& model, double length);

// The file name of the model without its folders, for names and messages.
std::string ModelBaseName(const std::string& path);
