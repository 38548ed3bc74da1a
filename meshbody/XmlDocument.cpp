#include "XmlDocument.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

bool ParseXmlText(XmlDocument& document, const std::string& text)
{
    // The length bounds the parse; the text's own terminating zero is never relied on.
    return document.Parse(text.c_str(), text.size()) == tinyxml2::XML_SUCCESS;
}

std::string XmlErrorText(const tinyxml2::XMLDocument& document)
{
    if (!document.Error())
        return "";
    const char* text = document.ErrorStr();
    return text ? text : document.ErrorName();
}

XmlFileProblem LoadXmlFile(const std::string& fileName, int64_t maxBytes, XmlDocument& document, std::string& error)
{
    document.Clear();
    FILE* file = fopen(fileName.c_str(), "rb");
    if (!file)
    {
        const int failure = errno;
        error = "cannot open '" + fileName + "': " + std::strerror(failure);
        return failure == ENOENT ? XmlFileProblem::Missing : XmlFileProblem::Unusable;
    }
    // A folder opens for reading on this system, and its "size" can be anything up to the
    // largest file offset; only a regular file's size says how much there is to read.
    struct stat status;
    std::string text;
    XmlFileProblem problem = XmlFileProblem::None;
    if (fstat(fileno(file), &status) != 0)
    {
        error = "cannot read '" + fileName + "': " + std::strerror(errno);
        problem = XmlFileProblem::Unusable;
    }
    else if (!S_ISREG(status.st_mode))
    {
        error = "'" + fileName + "' is " + (S_ISDIR(status.st_mode) ? "a folder" : "not a regular file") +
                ", not an XML file";
        problem = XmlFileProblem::Unusable;
    }
    else if (status.st_size > maxBytes)
    {
        error = "'" + fileName + "' holds " + std::to_string(status.st_size) + " bytes, more than the limit of " +
                std::to_string(maxBytes);
        problem = XmlFileProblem::Unusable;
    }
    else
    {
        text.resize(size_t(status.st_size));
        // The file may shrink or grow while it is read: take what is there, up to the size seen.
        text.resize(fread(&text[0], 1, text.size(), file));
        if (ferror(file))
        {
            error = "cannot read '" + fileName + "': " + std::strerror(errno);
            problem = XmlFileProblem::Unusable;
        }
    }
    fclose(file);
    if (problem != XmlFileProblem::None)
        return problem;
    if (!ParseXmlText(document, text))
    {
        error = XmlErrorText(document);
        return XmlFileProblem::Malformed;
    }
    return XmlFileProblem::None;
}

std::string XmlDocumentText(const tinyxml2::XMLDocument& document)
{
    tinyxml2::XMLPrinter printer;
    document.Print(&printer);
    return std::string(printer.CStr(), size_t(printer.CStrSize() - 1));
}

bool WriteXmlDocument(const tinyxml2::XMLDocument& document, FILE* file)
{
    const std::string text = XmlDocumentText(document);
    return fwrite(text.data(), 1, text.size(), file) == text.size();
}

bool SaveXmlFile(const tinyxml2::XMLDocument& document, const std::string& fileName)
{
    FILE* file = fopen(fileName.c_str(), "wb");
    if (!file)
        return false;
    bool written = WriteXmlDocument(document, file);
    return fclose(file) == 0 && written;
}
