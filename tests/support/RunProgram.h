#pragma once

#include <filesystem>
#include <string>
#include <vector>

// What a program run left: its exit status (128 + the signal when a signal ended it; -1 when
// it could not start) and everything it wrote to standard output and standard error.
struct ProgramResult {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs args[0] with args, standard input from /dev/null, capturing both outputs through files
// in scratch (removed afterwards), and waits for it to end.
ProgramResult RunProgram(const std::vector<std::string>& args, const std::filesystem::path& scratch);
