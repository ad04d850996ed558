/*
 * Runs a program with its outputs caught in two files, so it cannot block on a full pipe.
 * StartProgram hands the file names on in StartedProgram; WaitProgram waits for the process first,
 * then reads and removes the files. The names are fixed, so programs running at once need scratch
 * folders of their own.
 */
#include "support/RunProgram.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include "support/FileText.h"

extern char** environ;

StartedProgram StartProgram(const std::vector<std::string>& args, const std::filesystem::path& scratch) {
    // argv needs writable strings that stay in place until the spawn; args is const, so they are
    // copied first.
    std::vector<std::string> copies = args;
    std::vector<char*> argv;
    for (auto& arg : copies) argv.push_back(arg.data());
    argv.push_back(nullptr);
    StartedProgram program;
    program.out = scratch / "program-stdout";
    program.err = scratch / "program-stderr";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, program.out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, program.err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // posix_spawn does not search PATH, so args[0] has to be a path.
    if (posix_spawn(&program.pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) program.pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return program;
}

ProgramResult WaitProgram(const StartedProgram& program) {
    ProgramResult result;
    int status = 0;
    // The status stays -1 unless the wait succeeds; a program ended by signal 15 gives 143.
    if (program.pid > 0 && waitpid(program.pid, &status, 0) == program.pid)
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    result.out = ReadAll(program.out);
    result.err = ReadAll(program.err);
    std::filesystem::remove(program.out);
    std::filesystem::remove(program.err);
    return result;
}

ProgramResult RunProgram(const std::vector<std::string>& args, const std::filesystem::path& scratch) {
    return WaitProgram(StartProgram(args, scratch));
}
