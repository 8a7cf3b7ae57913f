#pragma once
// Running qxc-cli from a test: the command line goes through the shell, stdout is
// collected, and stderr goes where the caller redirects it ("2>&1" joins it to stdout,
// "2>FILE" keeps it apart).

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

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

} // namespace qxc::testing
