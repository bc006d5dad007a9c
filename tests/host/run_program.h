// Runs one of the built programs from a test and keeps what it printed.
#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/TempDir.h"

namespace host_tests {

struct ProgramRun {
    int exitCode = -1;   ///< -1 when it did not exit normally
    std::string output;  ///< stdout and stderr together
};

inline std::string shellQuoted(const std::string& word) {
    std::string quoted = "'";
    for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

/// Runs `program args...` with its output captured into a file of `dir`.
inline ProgramRun runProgram(const std::string& program, const std::vector<std::string>& args,
                             const std::string& dir) {
    std::string command = shellQuoted(program);
    for (const std::string& a : args) command.append(" ").append(shellQuoted(a));
    const std::string log = dir + "/program-output.txt";
    command.append(" > ").append(shellQuoted(log)).append(" 2>&1");
    int status = std::system(command.c_str());
    ProgramRun run;
    run.exitCode = status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.output = testing_support::readFile(log);
    return run;
}

}  // namespace host_tests
