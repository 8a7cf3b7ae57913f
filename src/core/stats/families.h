#pragma once
// The lookup of the pattern families: each family's record (family.h), the orders in
// which the catalogue, the three form-text readers and the ticket file walk them, and
// withHitRule, which hands a loop the family's hit rule over bitsets as a type.

#include <array>
#include <string_view>
#include <utility>

#include "core/stats/families/digitclasses.h"
#include "core/stats/families/grouping.h"
#include "core/stats/families/lastexcluded.h"
#include "core/stats/families/positioncode.h"
#include "core/stats/families/positionsets.h"
#include "core/stats/families/positionspan.h"
#include "core/stats/families/repeatdigit.h"
#include "core/stats/families/repeatfromprevious.h"
#include "core/stats/families/runinnumber.h"
#include "core/stats/families/sums.h"
#include "core/stats/families/unplaceddigits.h"
#include "core/stats/family.h"

namespace qxc::stats {

// The family a form view reports for a text that names none (and for "★全部形态").
inline constexpr Family kViewWithoutFamily = Family::PositionCode;

// Calls fn(rule) with a value of the family's hit-rule class (static templates
// visitWords(form, tables, orders, visit)); nothing for a family without one.
template <class Fn>
void withHitRule(Family family, Fn&& fn) {
    switch (family) {
    case Family::RepeatDigit:
    case Family::TripleDigit:
        return fn(RepeatDigitHits{});
    case Family::RunInNumber:
        return fn(RunInNumberHits{});
    case Family::RepeatFromPrevious:
        return fn(RepeatFromPreviousHits{});
    case Family::UnplacedDigits:
        return fn(UnplacedDigitsHits{});
    case Family::OnePositionSet:
        return fn(OnePositionSetHits{});
    case Family::TwoPositionSets:
        return fn(TwoPositionSetsHits{});
    case Family::PositionRuns:
        return fn(PositionRunsHits{});
    case Family::LastExcluded:
        return fn(LastExcludedHits{});
    case Family::PositionSpan:
        return fn(PositionSpanHits{});
    case Family::OddEven:
    case Family::BigSmall:
    case Family::PrimeComposite:
        return fn(DigitClassHits{});
    case Family::SumModulo:
        return fn(SumModuloHits{});
    case Family::ResidueSum:
        return fn(ResidueSumHits{});
    case Family::Grouping:
        return fn(GroupingHits{});
    case Family::PositionCode:
        return;
    }
}

} // namespace qxc::stats
