/*
 * Keeps one rules record for each family and finds which family a text belongs to. A lookup by
 * family indexes the record table directly. The three readers differ in the order they ask the
 * records and in the reading method they call; they share one loop, which ends at the first record
 * that reads or refuses the text. A separate order gives each family its place among a ticket's
 * condition lines.
 */
#include "core/stats/families.h"

#include "core/stats/families/common.h"

namespace qxc::stats {
namespace {

// PositionCode must stay the last family, since its number plus one is the size of the table.
static_assert(static_cast<std::size_t>(Family::PositionCode) + 1 == kFamilyCount, "a record for every family");

// In the order of Family.
const std::array<const FamilyRules*, kFamilyCount>& table() {
    // Built and checked at the first call, so a lookup works even while other static objects are
    // still being set up. A new record must stand at the index equal to its family's number.
    static const std::array<const FamilyRules*, kFamilyCount> families = [] {
        const std::array<const FamilyRules*, kFamilyCount> all = {
            &repeatDigitFamily(),    &tripleDigitFamily(),    &runInNumberFamily(),     &repeatFromPreviousFamily(),
            &unplacedDigitsFamily(), &onePositionSetFamily(), &twoPositionSetsFamily(), &positionRunsFamily(),
            &lastExcludedFamily(),   &positionSpanFamily(),   &oddEvenFamily(),         &bigSmallFamily(),
            &primeCompositeFamily(), &sumModuloFamily(),      &residueSumFamily(),      &groupingFamily(),
            &positionCodeFamily(),
        };
        for (std::size_t i = 0; i < all.size(); ++i)
            if (static_cast<std::size_t>(all[i]->family()) != i)
                std::abort(); // a record out of place: every lookup would answer for the wrong family
        return all;
    }();
    return families;
}

using Order = std::vector<Family>;

// The matching order (verification and the literal hit rules).
const Order kMatchingOrder = {
    Family::UnplacedDigits, Family::Grouping,       Family::LastExcluded,
    Family::RepeatDigit,    Family::TripleDigit,    Family::RepeatFromPrevious,
    Family::PositionCode,   Family::OnePositionSet, Family::RunInNumber,
    Family::OddEven,        Family::BigSmall,       Family::PrimeComposite,
    Family::SumModulo,      Family::ResidueSum,     Family::PositionSpan,
};

// The pattern-form view's order; the position code takes every text left.
const Order kViewOrder = {
    Family::UnplacedDigits, Family::Grouping,           Family::LastExcluded,   Family::TripleDigit,
    Family::RepeatDigit,    Family::RepeatFromPrevious, Family::OnePositionSet, Family::TwoPositionSets,
    Family::PositionRuns,   Family::RunInNumber,        Family::PositionSpan,   Family::OddEven,
    Family::BigSmall,       Family::PrimeComposite,     Family::SumModulo,      Family::ResidueSum,
    Family::PositionCode,
};

// Ticket generation's order.
const Order kTicketOrder = {
    Family::UnplacedDigits, Family::Grouping,           Family::PositionCode, Family::RepeatDigit,
    Family::TripleDigit,    Family::RepeatFromPrevious, Family::OddEven,      Family::BigSmall,
    Family::PrimeComposite, Family::SumModulo,          Family::ResidueSum,   Family::OnePositionSet,
    Family::RunInNumber,    Family::PositionSpan,       Family::LastExcluded,
};

// The order of the condition lines in a ticket file.
const Order kPrintOrder = {
    Family::PositionCode,   Family::OnePositionSet,     Family::RunInNumber,  Family::TripleDigit,
    Family::RepeatDigit,    Family::RepeatFromPrevious, Family::PositionSpan, Family::OddEven,
    Family::BigSmall,       Family::PrimeComposite,     Family::SumModulo,    Family::ResidueSum,
    Family::UnplacedDigits, Family::Grouping,           Family::LastExcluded,
};

// The order matters wherever more than one family could accept a text: the first to read it wins.
// Refused differs from NotThis in that it ends the search, so a later family gets no chance at a
// text that an earlier one claimed but could not accept.
template <class Test>
std::optional<FormDescription> readInOrder(const Order& order, Test&& test) {
    for (Family family : order) {
        // A fresh description for each family, so that fields a record filled in before answering
        // NotThis do not leak into the next attempt.
        FormDescription form;
        switch (test(familyRules(family), form)) {
        case Reading::NotThis:
            // Goes on with the loop over the families, not just out of the switch.
            continue;
        case Reading::Read:
            return form;
        case Reading::Refused:
            return std::nullopt;
        }
    }
    // Reached when every family in the order answered NotThis; the caller sees the same empty
    // result as for a refused text.
    return std::nullopt;
}

} // namespace

// The index is not checked, so family must be one of the enumerators.
const FamilyRules& familyRules(Family family) { return *table()[static_cast<std::size_t>(family)]; }

const std::array<const FamilyRules*, kFamilyCount>& allFamilies() { return table(); }

int ticketPrintPlace(Family family) {
    // The 遗漏 families print together; the ticket order reads them all as one.
    if (family == Family::TwoPositionSets || family == Family::PositionRuns)
        family = Family::OnePositionSet;
    // The place is the index in kPrintOrder: PositionCode gives 0, SumModulo 10 and LastExcluded
    // 14. TwoPositionSets and PositionRuns have no entry of their own and would fall through to 0,
    // the place of PositionCode, without the replacement above.
    for (std::size_t i = 0; i < kPrintOrder.size(); ++i)
        if (kPrintOrder[i] == family)
            return static_cast<int>(i);
    return 0;
}

// These defaults let a record override only the readings it supports; for the others the search
// passes on to the next family.
Reading FamilyRules::readMatching(std::string_view, FormDescription&) const { return Reading::NotThis; }
Reading FamilyRules::readView(std::string_view, std::string_view, FormDescription&) const { return Reading::NotThis; }
Reading FamilyRules::readTicket(std::string_view, FormDescription&) const { return Reading::NotThis; }

// TwoPositionSets and PositionRuns are not in the matching order, so their records are not asked
// here.
std::optional<FormDescription> recognizeForm(std::string_view text) {
    return readInOrder(kMatchingOrder,
                       [&](const FamilyRules& rules, FormDescription& form) { return rules.readMatching(text, form); });
}

// Asks all the families, PositionCode last. positionCode is handed unchanged to each record asked,
// along with the text.
std::optional<FormDescription> readViewForm(std::string_view text, std::string_view positionCode) {
    return readInOrder(kViewOrder, [&](const FamilyRules& rules, FormDescription& form) {
        return rules.readView(text, positionCode, form);
    });
}

// Leaves out the same two families as the matching order but asks in another sequence, with
// PositionCode third instead of seventh.
std::optional<FormDescription> readTicketForm(std::string_view text) {
    return readInOrder(kTicketOrder,
                       [&](const FamilyRules& rules, FormDescription& form) { return rules.readTicket(text, form); });
}

// A text that no family reads, or that one refuses, gives a default description with no sign of
// failure; a caller that must tell the difference needs recognizeForm.
FormDescription familytext::matchedForm(std::string_view formText) {
    return recognizeForm(formText).value_or(FormDescription{});
}

} // namespace qxc::stats
