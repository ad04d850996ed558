#pragma once

#include <filesystem>
#include <string>
#include <vector>

// A program run to its end: the exit status (128 + signal when killed) and what it printed.
struct ProgramResult {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs args[0] with the arguments, standard input from /dev/null; the output goes through two
// files in scratch, removed afterwards.
ProgramResult RunProgram(std::vector<std::string> args, const std::filesystem::path& scratch);
