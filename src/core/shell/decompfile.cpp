/*
 * Unpacks gzip data wholly in memory and only then writes it out. DecompFile reads the source,
 * passes its bytes to gunzip and hands the result to writeFileAtomic, so a bad stream is found
 * before the target is touched. Inside gunzip one zlib stream, owned by Inflater, runs through all
 * members, while a fixed chunk takes each piece of output before it joins the result.
 */
#include "core/shell/decompfile.h"

#include <zlib.h>

#include <algorithm>
#include <climits>

#include "core/shell/textfile.h"

namespace qxc::shell {

namespace {

constexpr int kGzipWindowBits = 15 + 16; // the largest window, gzip header and trailer only
constexpr std::size_t kOutChunk = 1 << 16;

// Ends the inflate stream on every way out.
class Inflater {
public:
    Inflater() { m_ok = inflateInit2(&m_stream, kGzipWindowBits) == Z_OK; }
    ~Inflater() {
        if (m_ok)
            inflateEnd(&m_stream);
    }
    // A copy would call inflateEnd a second time on the same zlib state.
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;

    bool ok() const { return m_ok; }
    z_stream& stream() { return m_stream; }

private:
    // Zeroed because inflateInit2 reads the allocator fields (null selects zlib's own) and the
    // first feed relies on avail_in being 0.
    z_stream m_stream{};
    bool m_ok = false;
};

} // namespace

Result<std::string> gunzip(std::string_view gzipped, std::uint64_t limit) {
    if (gzipped.empty())
        return Error{"empty input is not a gzip stream", ErrorCode::Malformed};
    Inflater inflater;
    if (!inflater.ok())
        return Error{"zlib could not be initialised", ErrorCode::Failed};
    z_stream& stream = inflater.stream();

    std::string out;
    std::string chunk(kOutChunk, '\0');
    std::size_t offset = 0;
    // zlib counts input in unsigned int; feed very large inputs piece by piece.
    const auto feed = [&] {
        // Refills only once zlib has used up the last piece, since overwriting next_in earlier
        // would drop unread input.
        if (stream.avail_in == 0 && offset < gzipped.size()) {
            const std::size_t piece = std::min<std::size_t>(gzipped.size() - offset, UINT_MAX);
            stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(gzipped.data() + offset));
            stream.avail_in = static_cast<uInt>(piece);
            offset += piece;
        }
    };
    for (;;) {
        feed();
        stream.next_out = reinterpret_cast<Bytef*>(chunk.data());
        stream.avail_out = static_cast<uInt>(chunk.size());
        const int status = inflate(&stream, Z_NO_FLUSH);
        const std::size_t produced = chunk.size() - stream.avail_out;
        // Tested before the append, so out never exceeds limit; exactly limit bytes still pass.
        // Since out is not cleared between members, the limit covers their sum.
        if (out.size() + produced > limit)
            return Error{"unpacked data larger than " + std::to_string(limit) + " bytes", ErrorCode::TooLarge};
        out.append(chunk.data(), produced);

        if (status == Z_STREAM_END) {
            // Another member may follow; anything else after a member is an error.
            if (stream.avail_in == 0 && offset == gzipped.size())
                return out;
            // The reset keeps next_in and avail_in, so the next member starts at the first unread
            // byte; bytes that are no gzip header fail in the next inflate.
            if (inflateReset(&stream) != Z_OK)
                return Error{"zlib could not start the next gzip member", ErrorCode::Malformed};
            continue;
        }
        if (status == Z_OK || status == Z_BUF_ERROR) {
            // Z_BUF_ERROR: no progress was possible. With input left that cannot
            // happen in a sound stream; without input the stream ended too early.
            if (stream.avail_in == 0) {
                // Output in this round means zlib may hold more that did not fit the chunk, so the
                // loop goes on; only a round that yields nothing with all input used proves the
                // end is missing.
                if (offset == gzipped.size() && produced == 0)
                    return Error{"gzip stream is truncated", ErrorCode::Malformed};
                continue;
            }
            if (status == Z_OK)
                continue;
        }
        const std::string reason = stream.msg != nullptr ? stream.msg : "status " + std::to_string(status);
        return Error{"gzip stream is corrupt: " + reason, ErrorCode::Malformed};
    }
}

Result<std::uint64_t> DecompFile(const std::string& target, const std::string& source, std::uint64_t limit) {
    const auto packed = readFileBytes(source);
    if (!packed)
        return Error{"cannot read " + source, ErrorCode::Unreadable};
    auto unpacked = gunzip(*packed, limit);
    // The code is passed on unchanged, so the caller can still tell TooLarge from Malformed.
    if (!unpacked)
        return Error{source + ": " + unpacked.error(), unpacked.code()};
    if (!writeFileAtomic(target, unpacked.value()))
        return Error{"cannot write " + target, ErrorCode::Unwritable};
    return static_cast<std::uint64_t>(unpacked.value().size());
}

} // namespace qxc::shell
