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
    std::string out;     ///< stdout alone, so its lines are never cut by a log line
    std::string output;  ///< stdout, then stderr
};

inline std::string shellQuoted(const std::string& word) {
    std::string quoted = "'";
    for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

/// Runs `program args...` with its output captured into files of `dir`.
inline ProgramRun runProgram(const std::string& program, const std::vector<std::string>& args,
                             const std::string& dir) {
    std::string command = shellQuoted(program);
    for (const std::string& a : args) command.append(" ").append(shellQuoted(a));
    const std::string outLog = dir + "/program-stdout.txt";
    const std::string errLog = dir + "/program-stderr.txt";
    command.append(" > ").append(shellQuoted(outLog)).append(" 2> ").append(shellQuoted(errLog));
    int status = std::system(command.c_str());
    ProgramRun run;
    run.exitCode = status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = testing_support::readFile(outLog);
    run.output = run.out + testing_support::readFile(errLog);
    return run;
}

}  // namespace host_tests
