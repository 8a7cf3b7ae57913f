#pragma once
// The hit words of every candidate of a form, computed from the history's base
// bitsets. visitCandidateWords hands a visitor the form's candidate count and a
// function word(index, w) giving word w of candidate index's hit bitset, so that
// the statistics run can stop at a candidate's N-th newest hit and a view can
// build whole bitsets, both from one definition of each family's hit rule (the
// family's hit-rule class, families.h).

#include <utility>

#include "core/stats/catalogue.h"
#include "core/stats/families.h"
#include "core/stats/hittables.h"

namespace qxc::stats {

// Calls visit(count, wordOf) for form, wordOf(index, w) being word w of candidate
// index's hit bitset. Groupings take their digit orders from orders. The family is
// picked once: the visitor's loop is compiled for each family's rule.
template <class Visitor>
void visitCandidateWords(const PatternForm& form, HitTables& tables, const GroupingOrders& orders, Visitor&& visit) {
    withHitRule(form.family, [&](auto rule) { decltype(rule)::visitWords(form, tables, orders, visit); });
}

} // namespace qxc::stats
