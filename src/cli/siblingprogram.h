#pragma once
// Commands that live in an executable of their own, beside qxc-cli.

#include <string>
#include <vector>

namespace qxc::cli {

// Replaces this process with the program called name in qxc-cli's own folder, given
// args after its name, so that its output and exit code are the command's. Returns
// only when it cannot be started, after saying why on stderr: the exit code then.
int runSiblingProgram(const std::string& command, const std::string& name, const std::vector<std::string>& args);

} // namespace qxc::cli
