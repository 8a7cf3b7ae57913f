#pragma once
// Seeded random draw histories and random groupings, for tests that compare the
// program with a reference or need more draws than a fixture holds.

#include <random>
#include <string>

#include "core/draws/drawrecord.h"
#include "core/shell/textutil.h"
#include "core/stats/randomgroupings.h"

namespace qxc::testing {

struct RandomDrawsShape {
    long long firstPeriod = 2020001; // periods follow one another from here
    int digitRange = 10;             // digits 0..digitRange − 1: a small range makes ties and repeats common
    int lastRange = 15;              // last positions 00..lastRange − 1
    bool oldGameLasts = false;       // before 2020100 the last position is 00..09, as the game drew it then
};

inline draws::DrawHistory randomDraws(int count, unsigned seed, const RandomDrawsShape& shape = {}) {
    std::mt19937 random(seed);
    draws::DrawHistory history;
    for (int i = 0; i < count; ++i) {
        draws::DrawRecord record;
        const long long period = shape.firstPeriod + i;
        record.period = std::to_string(period);
        for (int p = 0; p < 6; ++p)
            record.digits +=
                static_cast<char>('0' + static_cast<int>(random() % static_cast<unsigned>(shape.digitRange)));
        const int lastRange = shape.oldGameLasts && period < 2020100 ? 10 : shape.lastRange;
        record.last = shell::zeroPadded(static_cast<long long>(random() % static_cast<unsigned>(lastRange)), 2);
        history.push_back(record);
    }
    return history;
}

inline stats::RandomGroupings seededGroupings(unsigned seed) {
    std::mt19937_64 random(seed);
    return stats::drawRandomGroupings(random);
}

} // namespace qxc::testing
