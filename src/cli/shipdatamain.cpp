// qxc-ship-data SOURCE BIN: the build's step that gives the program folder BIN the
// shipped data of the source tree SOURCE. The program folder is the player's data
// folder as well, so nothing it holds is replaced: a shipped file it lacks is copied
// in, and the shipped draws its history lacks are appended through the history's one
// locked append path, as an installed copy merges a newer package's draws at start.

#include <iostream>

#include "core/draws/shippedhistory.h"
#include "core/shell/appdir.h"
#include "core/shell/datafolder.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: qxc-ship-data SOURCE_DIR PROGRAM_DIR\n";
        return 2;
    }
    const qxc::shell::AppDir source(argv[1]);
    const qxc::shell::AppDir program(argv[2]);
    const auto copied = qxc::shell::copyMissingShippedFiles(source, program);
    if (!copied) {
        std::cerr << "qxc-ship-data: " << copied.error() << "\n";
        return 1;
    }
    for (const std::string& file : copied.value())
        std::cout << "qxc-ship-data: copied " << file << "\n";
    const qxc::draws::ShippedMerge merge = qxc::draws::mergeShippedHistory(source, program);
    if (!merge.appended.empty())
        std::cout << "qxc-ship-data: " << merge.appended.size() << " shipped draws appended to the history, "
                  << merge.appended.front().period << " to " << merge.appended.back().period << "\n";
    // A history the player made that the shipped draws do not join stays as it is; the
    // build goes on, and the program tells the player when it reads the history.
    if (merge.failure)
        std::cout << "qxc-ship-data: the history was left as it is: " << merge.failure->message << "\n";
    return 0;
}
