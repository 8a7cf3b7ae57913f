#include "cli/siblingprogram.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <system_error>

namespace qxc::cli {

int runSiblingProgram(const std::string& command, const std::string& name, const std::vector<std::string>& args) {
    // The folder of the running executable, not of argv[0] or PATH: the sibling is
    // the one built and installed with this qxc-cli.
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        std::cerr << "qxc-cli " << command << ": cannot find qxc-cli's own folder: " << error.message() << "\n";
        return 1;
    }
    const std::string program = (self.parent_path() / name).string();
    std::vector<char*> argv;
    argv.reserve(args.size() + 2);
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const auto& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    std::cout.flush();
    ::execv(program.c_str(), argv.data());
    std::cerr << "qxc-cli " << command << ": cannot start " << program << ": " << std::strerror(errno) << "\n";
    return 1;
}

} // namespace qxc::cli
