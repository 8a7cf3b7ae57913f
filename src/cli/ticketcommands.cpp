// qxc-cli ticket / check / verify: the headless faces of ticket generation, the prize
// check and the verification of the listed items.

#include <iostream>
#include <string>
#include <vector>

#include "cli/commands.h"

namespace qxc::cli {

int runTicket(const std::vector<std::string>&) {
    std::cerr << "ticket: not available yet\n";
    return 1;
}

int runCheck(const std::vector<std::string>&) {
    std::cerr << "check: not available yet\n";
    return 1;
}

int runVerify(const std::vector<std::string>&) {
    std::cerr << "verify: not available yet\n";
    return 1;
}

} // namespace qxc::cli
