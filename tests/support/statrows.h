#pragma once
// Statistics rows as tests write them: the fields a test names, every other one empty.

#include <string>
#include <utility>

#include "core/stats/statrow.h"

namespace qxc::testing {

// The columns in the row's order, so that a braced list of up to nine texts reads as
// the row it makes.
struct RowFields {
    std::string mark{}, form{}, item{}, wanted{}, bets{}, occurrences{}, omission{}, legend{}, orderKey{};
};

inline stats::StatRow statRow(RowFields fields) {
    stats::StatRow row;
    row[stats::Mark] = std::move(fields.mark);
    row[stats::Form] = std::move(fields.form);
    row[stats::Item] = std::move(fields.item);
    row[stats::WantedIndex] = std::move(fields.wanted);
    row[stats::BetsNeeded] = std::move(fields.bets);
    row[stats::Occurrences] = std::move(fields.occurrences);
    row[stats::CurrentOmission] = std::move(fields.omission);
    row[stats::Legend] = std::move(fields.legend);
    row[stats::OrderKey] = std::move(fields.orderKey);
    return row;
}

// A row of its mark ("√" or empty), form and item.
inline stats::StatRow statRow(std::string mark, std::string form, std::string item) {
    return statRow(RowFields{.mark = std::move(mark), .form = std::move(form), .item = std::move(item)});
}

// A row the user marked "√".
inline stats::StatRow markedRow(std::string form, std::string item) {
    return statRow(std::string(stats::kMarkText), std::move(form), std::move(item));
}

} // namespace qxc::testing
