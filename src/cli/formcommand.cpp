// qxc-cli form: prints the rows of the pattern-form view.
#include "commands.h"

#include <iostream>

namespace qxc::cli {

int runForm(const std::vector<std::string>& args)
{
    (void)args;
    std::cerr << "form: not available yet\n";
    return 1;
}

} // namespace qxc::cli
