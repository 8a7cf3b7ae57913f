#pragma once
// Running qxc-cli from a test: the command line goes through the shell, stdout is
// collected, and stderr goes where the caller redirects it ("2>&1" joins it to stdout,
// "2>FILE" keeps it apart).

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "core/shell/textutil.h"

namespace qxc::testing {

struct CliOutcome {
    int exitCode = -1; // -1 when the program did not exit by itself
    std::string out;
};

inline CliOutcome runCliCommand(const std::string& cli, const std::string& arguments,
                                const std::string& stderrRedirect = "2>&1") {
    CliOutcome outcome;
    const std::string command = cli + " " + arguments + " " + stderrRedirect;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return outcome;
    std::array<char, 65536> buffer{};
    while (std::size_t n = fread(buffer.data(), 1, buffer.size(), pipe))
        outcome.out.append(buffer.data(), n);
    const int status = pclose(pipe);
    outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return outcome;
}

// The lines a command prints for a program to read: stdout's non-empty lines, each
// split on its tabs.
inline std::vector<std::vector<std::string>> tabbedLines(const std::string& out) {
    std::vector<std::vector<std::string>> lines;
    for (const std::string& line : shell::split(out, "\n"))
        if (!line.empty())
            lines.push_back(shell::split(line, "\t"));
    return lines;
}

} // namespace qxc::testing
