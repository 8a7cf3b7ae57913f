// qxc-cli-update: the update command of qxc-cli in an executable of its own, the only
// one of the commands that needs Qt. qxc-cli update runs it with its arguments.

#include <string>
#include <vector>

#include "cli/commands.h"

int main(int argc, char** argv) { return qxc::cli::runUpdate(std::vector<std::string>(argv + 1, argv + argc)); }
