#include "core/shell/appdir.h"

#include <unistd.h>

#include <climits>
#include <utility>
#include <vector>

namespace qxc::shell {

AppDir::AppDir(std::string directory) : m_root(std::move(directory))
{
    if (m_root.empty())
        m_root = "./";
    else if (m_root.back() != '/')
        m_root += '/';
}

std::string AppDir::path(std::string_view relative) const
{
    std::string result = m_root;
    result.reserve(m_root.size() + relative.size());
    for (const char c : relative)
        result += c == '\\' ? '/' : c;
    return result;
}

AppDir AppDir::ofExecutable()
{
    std::vector<char> buffer(PATH_MAX);
    for (;;) {
        const ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (length < 0)
            return AppDir("./");
        if (static_cast<std::size_t>(length) < buffer.size()) {
            const std::string executable(buffer.data(), static_cast<std::size_t>(length));
            const std::size_t slash = executable.rfind('/');
            return AppDir(slash == std::string::npos ? std::string("./") : executable.substr(0, slash + 1));
        }
        buffer.resize(buffer.size() * 2);
    }
}

} // namespace qxc::shell
