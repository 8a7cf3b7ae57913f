#include "core/stats/omission.h"

#include <bit>
#include <charconv>
#include <cstring>

namespace qxc::stats {

namespace {

// Writes runs joined by "★", a run of 0 as nothing. The legend is written into a
// scratch buffer with room for the longest numbers, then copied at its exact size:
// a run's rows hold megabytes of legends, and buffers sized for the longest numbers
// would touch several times that. The writers of a thread share its buffer: one at a
// time, and no more runs than it was made for.
class LegendWriter {
public:
    explicit LegendWriter(std::size_t runs) {
        if (scratch().size() < runs * kMostPerRun)
            scratch().resize(runs * kMostPerRun);
        m_out = scratch().data();
    }

    void add(int run) {
        if (m_written++ > 0) {
            std::memcpy(m_out, kSeparator.data(), kSeparator.size());
            m_out += kSeparator.size();
        }
        if (run >= 100) {
            m_out = std::to_chars(m_out, m_out + 10, run).ptr;
        } else if (run >= 10) {
            *m_out++ = static_cast<char>('0' + run / 10);
            *m_out++ = static_cast<char>('0' + run % 10);
        } else if (run > 0) {
            *m_out++ = static_cast<char>('0' + run);
        }
    }

    std::string legend() const { return std::string(scratch().data(), m_out); }

private:
    static constexpr std::string_view kSeparator = "★";
    static constexpr std::size_t kMostPerRun = kSeparator.size() + 10;

    static std::string& scratch() {
        thread_local std::string buffer;
        return buffer;
    }

    char* m_out = nullptr;
    std::size_t m_written = 0;
};

} // namespace

OmissionStats omissionStats(std::string_view hits) {
    OmissionStats stats;
    int run = 0;
    for (char c : hits) {
        if (c == '1') {
            stats.runs.push_back(run);
            ++stats.occurrences;
            run = 0;
        } else {
            ++run;
        }
    }
    stats.runs.push_back(run);
    stats.currentOmission = stats.runs.back();
    LegendWriter writer(stats.runs.size());
    for (const int r : stats.runs)
        writer.add(r);
    stats.legend = writer.legend();
    return stats;
}

OmissionSummary omissionSummary(const Word* bits, int draws) {
    OmissionSummary summary;
    const int words = (draws + 63) / 64;
    for (int w = 0; w < words; ++w)
        summary.occurrences += std::popcount(bits[w]);
    LegendWriter writer(static_cast<std::size_t>(summary.occurrences) + 1);
    // From the oldest hit (highest age) to the newest: the run before a hit is the
    // draws between it and the older hit, the first one counted from draw D.
    int olderAge = draws;
    for (int w = words - 1; w >= 0; --w)
        for (Word x = bits[w]; x; x &= ~(Word{1} << (63 - std::countl_zero(x)))) {
            const int age = w * 64 + 63 - std::countl_zero(x);
            writer.add(olderAge - age - 1);
            olderAge = age;
        }
    writer.add(olderAge); // D when there is no hit
    summary.currentOmission = olderAge;
    summary.legend = writer.legend();
    return summary;
}

} // namespace qxc::stats
