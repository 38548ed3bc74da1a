#pragma once
// The command-line options by which a user brings models of their own into either program:
// "--add FILE" (repeatable), "--add-length L" and "--add-terminal-size T" (positive numbers).
// Each program reads its other options itself and hands these to ReadAddOption.

#include "ModelImport.h"

#include <string>
#include <vector>

struct AddedModels
{
    std::vector<std::string> files;
    ModelImportOptions options;
    // --add-length was given; without it each program scales models to its own creatures.
    bool lengthGiven = false;
};

enum class AddOption
{
    NotOne,   // argv[a] is none of the three options
    Read,     // read with its value; a is on the value
    Refused,  // error names the option and what is wrong with its value
};

AddOption ReadAddOption(int argc, const char* const* argv, int& a, AddedModels& added, std::string& error);

// "--threads N" and "--threads=N" are the engine's to read (and to refuse): true when argv[a] is
// one of them, with a moved onto its value.
bool SkipThreadsOption(int argc, const char* const* argv, int& a);
