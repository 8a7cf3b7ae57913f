// qxc-cli: headless commands over the core, for batch work, scripts and end-to-end tests.

#include <iostream>
#include <string>
#include <vector>

#include "cli/commands.h"

namespace {

constexpr const char* kUsage =
    "usage:\n"
    "  qxc-cli stat [--appdir DIR] [--window N]   run the statistics over AppDir's history\n"
    "  qxc-cli import [--appdir DIR] FILE          build AppDir's history file from a plain history\n";

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << kUsage;
        return 2;
    }
    const std::string command = argv[1];
    const std::vector<std::string> args(argv + 2, argv + argc);
    if (command == "stat") return qxc::cli::runStat(args);
    if (command == "import") return qxc::cli::runImport(args);
    if (command == "--help" || command == "-h" || command == "help") {
        std::cout << kUsage;
        return 0;
    }
    std::cerr << "unknown command: " << command << "\n" << kUsage;
    return 2;
}
