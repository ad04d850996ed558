#pragma once

#include <sys/types.h>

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

// A program started and not yet waited for; pid is -1 when it could not start.
struct StartedProgram {
    pid_t pid = -1;
    std::filesystem::path out;
    std::filesystem::path err;
};

// Starts args[0] with args, standard input from /dev/null, both outputs going to files in
// scratch. For tests that signal the program while it runs.
StartedProgram StartProgram(const std::vector<std::string>& args, const std::filesystem::path& scratch);

// Waits for the program to end and takes its outputs (removing their files).
ProgramResult WaitProgram(const StartedProgram& program);

// Starts the program and waits for it to end.
ProgramResult RunProgram(const std::vector<std::string>& args, const std::filesystem::path& scratch);
