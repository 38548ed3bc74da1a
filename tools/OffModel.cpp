/*
 * Turns OFF text into a MeshPart holding positions and triangle indices. read_off_file opens the
 * stream and hands it to read_off, which pulls words one at a time from a WordReader. The reader
 * keeps its place between calls, so counts, vertices and faces must be taken in file order. A
 * failed check ends in Fail, whose exception abandons the partly built mesh.
 */
#include "OffModel.h"

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace MediaTools
{
namespace
{
// Splits the file into whitespace-separated words, dropping "#" comments, so
// that counts and coordinates may be laid out over lines in any way.
class WordReader
{
public:
    WordReader(std::istream& in, const std::string& sourceName) : in(in), sourceName(sourceName) {}

    bool Next(std::string& word)
    {
        // Blank and comment-only lines leave nothing to extract, so the loop moves on to the next
        // line until a word turns up or the stream ends.
        while (!(lineWords >> word))
        {
            std::string line;
            if (!std::getline(in, line))
                return false;
            const std::size_t hash = line.find('#');
            if (hash != std::string::npos)
                line.erase(hash);
            // The failed extraction above left the stream's error flags set, and str() does not
            // reset them; without clear() every later extraction would fail too.
            lineWords.clear();
            lineWords.str(line);
        }
        return true;
    }

    std::string Word(const char* what)
    {
        std::string w;
        if (!Next(w))
            Fail(std::string("file ends before ") + what);
        return w;
    }

    long long Integer(const char* what)
    {
        const std::string w = Word(what);
        std::size_t used = 0;
        long long value = 0;
        try
        {
            value = std::stoll(w, &used);
        }
        catch (const std::exception&)
        {
            used = 0;
        }
        // Catches trailing characters too: for "3.5" stoll stops after 1 of 3 characters. A word
        // has at least one character, so the 0 set in the handler cannot match its size either.
        if (used != w.size())
            Fail(std::string("'") + w + "' is not a whole number (" + what + ")");
        return value;
    }

    double Real(const char* what)
    {
        const std::string w = Word(what);
        std::size_t used = 0;
        double value = 0.0;
        try
        {
            value = std::stod(w, &used);
        }
        catch (const std::exception&)
        {
            used = 0;
        }
        if (used != w.size())
            Fail(std::string("'") + w + "' is not a number (" + what + ")");
        return value;
    }

    [[noreturn]] void Fail(const std::string& why) const
    {
        throw std::runtime_error("OFF model " + sourceName + ": " + why);
    }

private:
    std::istream& in;
    std::string sourceName;
    std::istringstream lineWords;
};
}

MeshPart read_off(std::istream& in, const std::string& sourceName)
{
    WordReader words(in, sourceName);
    if (words.Word("the header") != "OFF")
        words.Fail("does not start with OFF");
    const long long vertexCount = words.Integer("the vertex count");
    const long long faceCount = words.Integer("the face count");
    // Read to move past it to the vertices; the value is dropped, but the word must still be a
    // whole number.
    words.Integer("the edge count");
    if (vertexCount < 0 || faceCount < 0)
        words.Fail("negative vertex or face count");
    // 32-bit indices address the vertices; larger files are not models we use.
    if (vertexCount > 0x7fffffff || faceCount > 0x7fffffff)
        words.Fail("too many vertices or faces");

    MeshPart part;
    part.vertices.resize(static_cast<std::size_t>(vertexCount));
    for (MeshVertex& v : part.vertices)
    {
        v.position.x = words.Real("a vertex coordinate");
        v.position.y = words.Real("a vertex coordinate");
        v.position.z = words.Real("a vertex coordinate");
    }

    std::vector<std::uint32_t> corners;
    for (long long f = 0; f < faceCount; ++f)
    {
        const long long n = words.Integer("a face's corner count");
        if (n < 3)
            words.Fail("face " + std::to_string(f) + " has fewer than three corners");
        corners.clear();
        for (long long k = 0; k < n; ++k)
        {
            const long long index = words.Integer("a face corner");
            // Checked before the cast below, which would turn -1 into a large unsigned index.
            if (index < 0 || index >= vertexCount)
                words.Fail("face " + std::to_string(f) + " uses vertex " + std::to_string(index) +
                           " of " + std::to_string(vertexCount));
            corners.push_back(static_cast<std::uint32_t>(index));
        }
        // Corners 0 1 2 3 4 give the triangles 0 1 2, 0 2 3 and 0 3 4, so n corners make n - 2
        // triangles.
        for (std::size_t k = 1; k + 1 < corners.size(); ++k)
        {
            part.indices.push_back(corners[0]);
            part.indices.push_back(corners[k]);
            part.indices.push_back(corners[k + 1]);
        }
    }
    return part;
}

MeshPart read_off_file(const std::string& path)
{
    std::ifstream in(path);
    if (!in)
        throw std::runtime_error("OFF model " + path + ": cannot be opened");
    return read_off(in, path);
}
}
