#pragma once
// Unpacking of the update server's files: gzip streams (RFC 1952) over zlib. A file
// may hold several gzip members one after the other; their contents are joined, as
// gzip itself does.

#include <cstdint>
#include <string>
#include <string_view>

#include "core/shell/result.h"

namespace qxc::shell {

// Output beyond this is refused: a small compressed file must not be able to fill
// the disk or the memory.
inline constexpr std::uint64_t kDefaultUnpackLimit = 256ull << 20;

// The unpacked bytes of gzipped, or an error for input that is empty, not gzip,
// corrupt, truncated, followed by anything but further gzip members, or that
// unpacks to more than limit bytes.
Result<std::string> gunzip(std::string_view gzipped, std::uint64_t limit = kDefaultUnpackLimit);

// Unpacks the gzip file source into target and returns the number of bytes written.
// target is replaced atomically: on any error (unreadable source, bad stream, limit,
// failed write) it is left exactly as it was, missing or old, and no partial file
// is left beside it. Callers that must not mistake an old target for a fresh one
// delete it first.
Result<std::uint64_t> DecompFile(const std::string& target, const std::string& source,
                                 std::uint64_t limit = kDefaultUnpackLimit);

} // namespace qxc::shell
