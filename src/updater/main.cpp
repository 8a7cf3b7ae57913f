// qxc-update: the end of an online upgrade. The program unpacked its new executable
// next to itself (newProgramFileName), wrote beside it the SHA-256 that the verified
// release manifest names for it (newProgramHashFileName), started this updater with
// no arguments and closed. The updater checks the new executable against that hash,
// waits until no process runs AppDir's program any more, puts exactly the bytes it
// checked in its place (keeping the old one until the new one has started) and
// starts it. Exit code 0 when the new program runs, 1 when nothing was replaced or
// the old program was put back, 2 for a bad command line.

#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include "core/shell/appdir.h"
#include "core/upgrade/programreplacement.h"

#ifndef QXC_PROGRAM_NAME
#error "QXC_PROGRAM_NAME (the program's executable name) must be defined by the build"
#endif

namespace {

constexpr std::string_view kProgramName = QXC_PROGRAM_NAME;

constexpr const char* kUsage = "usage: qxc-update [--appdir DIR]\n"
                               "  replaces DIR's program with the new one unpacked next to it, when that has the\n"
                               "  SHA-256 written beside it by the upgrade, and starts it; DIR is the updater's\n"
                               "  own folder unless given\n";

void fail(const std::string& message) { std::cerr << "qxc-update: " << message << "\n"; }

} // namespace

int main(int argc, char** argv) {
    using namespace qxc;
    std::optional<std::string> appDirArgument;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--appdir" && i + 1 < argc) {
            appDirArgument = argv[++i];
        } else if (argument == "--help" || argument == "-h") {
            std::cout << kUsage;
            return 0;
        } else {
            std::cerr << "qxc-update: unexpected argument: " << argument << "\n" << kUsage;
            return 2;
        }
    }
    const shell::AppDir appDir = appDirArgument ? shell::AppDir(*appDirArgument) : shell::AppDir::ofExecutable();
    const upgrade::ProgramFiles files = upgrade::programFiles(appDir, kProgramName);

    // Nothing to install, or nothing the release names: no reason to wait.
    if (const auto problem = upgrade::newProgramProblem(files.newProgram)) {
        fail(problem->message + "; nothing changed");
        return 1;
    }
    const auto expected = upgrade::readNewProgramHash(files.newProgramHash);
    if (!expected) {
        fail(expected.error() + "; nothing changed");
        return 1;
    }
    // A first look, to refuse early; replaceProgram checks again the bytes it installs.
    if (const auto hash = upgrade::fileSha256(files.newProgram); !hash || hash.value() != expected.value()) {
        fail((hash ? "the new program " + files.newProgram + " has SHA-256 " + hash.value() + ", not the " +
                         expected.value() + " of the release"
                   : hash.error()) +
             "; nothing changed");
        return 1;
    }
    const bool exited = upgrade::waitForProgramExit([&] { return upgrade::isProgramRunning(files.program); },
                                                    upgrade::kExitWaitLimit, upgrade::kExitPollInterval);
    if (!exited) {
        fail(files.program + " is still running after " +
             std::to_string(std::chrono::duration_cast<std::chrono::seconds>(upgrade::kExitWaitLimit).count()) +
             " s; nothing changed, the new program stays in " + files.newProgram + " for the next upgrade");
        return 1;
    }
    const upgrade::Replacement replacement = upgrade::replaceProgram(files, expected.value(), upgrade::startDetached);
    if (!replacement.ok()) {
        fail(replacement.failure->message);
        return 1;
    }
    if (!replacement.warning.empty())
        fail(replacement.warning);
    std::cout << "qxc-update: started the new " << files.program << "\n";
    return 0;
}
