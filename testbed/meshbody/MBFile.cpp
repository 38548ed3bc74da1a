#include "MBFile.h"

#include "testbed/engine/Body.h"

#include "PhysicsException.h"
#include "XmlDocument.h"
#include "XmlQuery.h"

#include <charconv>
#include <cerrno>
#include <cstdarg>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace Testbed {

namespace {

std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

std::string Format(const char* format, ...) {
    char buffer[512];
    va_list arguments;
    va_start(arguments, format);
    vsnprintf(buffer, sizeof(buffer), format, arguments);
    va_end(arguments);
    return buffer;
}

// The shortest text that reads back as the same double: a user's 7.6 stays "7.6", not
// "7.5999999999999996", and whole values print as integers.
std::string FormatReal(double value) {
    char buffer[64];
    const std::to_chars_result written = std::to_chars(buffer, buffer + sizeof(buffer), value);
    return std::string(buffer, written.ptr);
}

// The text of a key, or false when the element is missing or holds no value.
bool ReadKey(XmlDocument& document, const char* key, std::string& value, std::string& error) {
    try {
        value = XmlGetString(&document, key);
        return true;
    } catch (const PhysicsException&) {
        error = Format("%s is missing", key);
        return false;
    }
}

// The text of a key that may be empty: "" for an element with no text, false only when the
// element itself is missing.
bool ReadKeyOrEmpty(XmlDocument& document, const char* key, std::string& value, std::string& error) {
    if (!XmlFindNode(&document, key)) {
        error = Format("%s is missing", key);
        return false;
    }
    std::string ignored;
    if (!ReadKey(document, key, value, ignored)) value.clear();
    return true;
}

bool ReadIntKey(XmlDocument& document, const char* key, int32_t& value, std::string& error) {
    std::string text;
    if (!ReadKey(document, key, text, error)) return false;
    // Saturated rather than wrapped, so that a width of 4294967298 is refused, not read as 2.
    value = ParseXmlInt(text.c_str());
    return true;
}

// A plain number: the whole entry is one finite real, blanks around it allowed.
bool ParseReal(const std::string& text, double& value) {
    const char* begin = text.c_str();
    char* end = nullptr;
    errno = 0;
    value = std::strtod(begin, &end);
    if (end == begin || errno == ERANGE || !std::isfinite(value)) return false;
    while (*end == ' ' || *end == '\t' || *end == '\n' || *end == '\r') ++end;
    return *end == '\0';
}

bool ReadBlueprint(XmlDocument& document, MBFileContents& contents, std::string& error) {
    if (!ReadIntKey(document, "MeshBody.Blueprint.Width", contents.width, error) ||
        !ReadIntKey(document, "MeshBody.Blueprint.Height", contents.height, error) ||
        !ReadIntKey(document, "MeshBody.Blueprint.Depth", contents.depth, error) ||
        !ReadKey(document, "MeshBody.Blueprint.TerminalGrid", contents.terminalGrid, error))
        return false;

    const char* keys[3] = {"MeshBody.Blueprint.Width", "MeshBody.Blueprint.Height", "MeshBody.Blueprint.Depth"};
    const int32_t sizes[3] = {contents.width, contents.height, contents.depth};
    for (int axis = 0; axis < 3; ++axis)
        if (sizes[axis] < 2) {
            error = Format("%s is %d, at least 2 expected", keys[axis], sizes[axis]);
            return false;
        }
    if (!CheckLatticeSize(contents.width, contents.height, contents.depth, "MeshBody.Blueprint", error)) return false;

    const size_t cells = size_t(contents.width) * size_t(contents.height) * size_t(contents.depth);
    const std::string& grid = contents.terminalGrid;
    if (grid.size() != cells) {
        error = Format("MeshBody.Blueprint.TerminalGrid holds %zu cells, %zu expected", grid.size(), cells);
        return false;
    }
    size_t bad = grid.find_first_not_of("01");
    if (bad != std::string::npos) {
        error = Format("MeshBody.Blueprint.TerminalGrid holds '%c' at cell %zu, only '0' and '1' allowed", grid[bad],
                       bad);
        return false;
    }
    // Every mesh vertex binds to a terminal; a lattice without any leaves them nothing.
    if (grid.find('1') == std::string::npos) {
        error = "MeshBody.Blueprint.TerminalGrid holds no terminal";
        return false;
    }
    return true;
}

}  // namespace

void ParseFilterWeights(const std::string& text, int32_t count, std::vector<double>& weights,
                        std::vector<std::string>& warnings) {
    weights.assign(count > 0 ? size_t(count) : 0, 0.0);
    warnings.clear();
    std::string rest = text;
    bool repeating = false;
    for (int32_t n = 0; n < count; ++n) {
        // Without a further comma the rest stays as it is, so its value repeats.
        size_t comma = rest.find(',');
        std::string entry = comma == std::string::npos ? rest : rest.substr(0, comma);
        if (!ParseReal(entry, weights[n])) {
            // The leading number as atof reads it, else 0; a number too large to hold (or NaN)
            // is no weight either.
            weights[n] = std::strtod(entry.c_str(), nullptr);
            if (!std::isfinite(weights[n])) weights[n] = 0.0;
            // A repeated last entry was reported when it was first read.
            if (!repeating)
                warnings.push_back(Format("MeshBody.Filter.Weights item %d '%s' is not a plain number, read as %s", n + 1,
                                          entry.c_str(), FormatReal(weights[n]).c_str()));
        }
        if (comma != std::string::npos)
            rest = rest.substr(comma + 1);
        else
            repeating = true;
    }
}

bool CheckLatticeSize(double width, double height, double depth, const std::string& what, std::string& error) {
    const double sizes[3] = {width, height, depth};
    const char* axes[3] = {"x", "y", "z"};
    for (int axis = 0; axis < 3; ++axis)
        if (!(sizes[axis] >= 2)) {
            error = Format("%s has %.0f cell(s) along %s, at least 2 expected", what.c_str(), sizes[axis], axes[axis]);
            return false;
        }
    // Compared as doubles: the product of three large ints overflows any integer type.
    if (width * height * depth > double(kMaxLatticeCells)) {
        error = Format("%s holds %.0f x %.0f x %.0f cells, more than the limit of %lld", what.c_str(), width, height, depth,
                       static_cast<long long>(kMaxLatticeCells));
        return false;
    }
    return true;
}

bool ReadMBFile(const std::string& fileName, MBFileContents& contents, std::string& error) {
    XmlDocument document;
    if (LoadXmlFile(fileName, kMaxXmlFileBytes, document, error) != XmlFileProblem::None) return false;

    std::string terminalSizeText;
    if (!ReadKey(document, "MeshBody.Mesh", contents.mesh, error) ||
        !ReadIntKey(document, "MeshBody.Filter.Width", contents.filterWidth, error) ||
        !ReadKeyOrEmpty(document, "MeshBody.Filter.Weights", contents.filterWeightsText, error) ||
        !ReadKey(document, "MeshBody.TerminalSize", terminalSizeText, error))
        return false;

    if (contents.filterWidth < 1 || contents.filterWidth > kMaxFilterWidth) {
        error = Format("MeshBody.Filter.Width is %d, 1 to %d expected", contents.filterWidth, kMaxFilterWidth);
        return false;
    }
    ParseFilterWeights(contents.filterWeightsText, contents.filterWidth, contents.filterWeights, contents.warnings);
    contents.terminalSize = std::atof(terminalSizeText.c_str());
    if (!(contents.terminalSize > 0.0 && std::isfinite(contents.terminalSize))) {
        error = Format("MeshBody.TerminalSize '%s' is not a positive finite number", terminalSizeText.c_str());
        return false;
    }

    // An empty Blueprint element counts as none.
    tinyxml2::XMLNode* blueprint = XmlFindNode(&document, "MeshBody.Blueprint");
    contents.hasBlueprint = blueprint && blueprint->FirstChild();
    return !contents.hasBlueprint || ReadBlueprint(document, contents, error);
}

bool WriteMBFile(const std::string& fileName, const MBFileContents& contents, std::string& error) {
    XmlDocument document;
    XmlSetString(&document, "MeshBody.Mesh", contents.mesh);
    XmlSetInt(&document, "MeshBody.Filter.Width", contents.filterWidth);
    XmlSetString(&document, "MeshBody.Filter.Weights", contents.filterWeightsText);
    XmlSetString(&document, "MeshBody.TerminalSize", FormatTerminalSize(contents.terminalSize));
    // Contents without a blueprint write a file without one, which the next load generates; an
    // empty grid would read back as a broken blueprint instead.
    if (contents.hasBlueprint) {
        XmlSetInt(&document, "MeshBody.Blueprint.Width", contents.width);
        XmlSetInt(&document, "MeshBody.Blueprint.Height", contents.height);
        XmlSetInt(&document, "MeshBody.Blueprint.Depth", contents.depth);
        XmlSetString(&document, "MeshBody.Blueprint.TerminalGrid", contents.terminalGrid);
    }

    // The temporary file sits in the same directory, so the rename never crosses file systems
    // and replaces the old file in one step.
    size_t slash = fileName.rfind('/');
    std::string directory = slash == std::string::npos ? "" : fileName.substr(0, slash + 1);
    std::string base = slash == std::string::npos ? fileName : fileName.substr(slash + 1);
    std::string temporary = directory + "." + base + ".XXXXXX";
    int descriptor = mkstemp(&temporary[0]);
    if (descriptor < 0) {
        error = Format("cannot create a file beside '%s': %s", fileName.c_str(), std::strerror(errno));
        return false;
    }
    // mkstemp makes the file private; the new file takes the old one's permissions, or those of
    // a newly created file.
    struct stat old;
    mode_t mode;
    if (stat(fileName.c_str(), &old) == 0) {
        mode = old.st_mode & 07777;
    } else {
        mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }
    fchmod(descriptor, mode);

    FILE* file = fdopen(descriptor, "w");
    bool written = file && WriteXmlDocument(document, file) && fflush(file) == 0 && fsync(fileno(file)) == 0;
    int failure = written ? 0 : errno;
    if ((file ? fclose(file) : close(descriptor)) != 0 && written) written = false, failure = errno;
    if (written && std::rename(temporary.c_str(), fileName.c_str()) != 0) written = false, failure = errno;
    if (written) return true;
    error = Format("cannot write '%s': %s", fileName.c_str(), failure ? std::strerror(failure) : "write failed");
    std::remove(temporary.c_str());
    return false;
}

std::string FormatTerminalSize(double terminalSize) { return FormatReal(terminalSize); }

std::string FormatFilterWeights(const std::vector<double>& weights) {
    std::string text;
    for (size_t n = 0; n < weights.size(); ++n) {
        if (n > 0) text += ',';
        text += FormatReal(weights[n]);
    }
    return text;
}

}  // namespace Testbed
