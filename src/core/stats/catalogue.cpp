/*
 * Holds the list of forms and the table of digit subsets, both built once at first use and
 * unchanged afterwards, so the references handed out stay valid. Questions about a form's
 * candidates are passed to the record of its family.
 */
#include "core/stats/catalogue.h"

#include <map>
#include <utility>

#include "core/draws/game.h"
#include "core/stats/families.h"
#include "core/stats/frequencytables.h"

namespace qxc::stats {
namespace {

std::vector<PatternForm> buildCatalogue() {
    std::vector<PatternForm> forms;
    forms.reserve(3657);
    // Each record appends its own forms, so the order of the families decides every form's place
    // in the list.
    for (const FamilyRules* family : allFamilies())
        family->addForms(forms);
    return forms;
}

std::map<std::pair<int, int>, std::vector<std::uint32_t>> buildSubsets() {
    std::map<std::pair<int, int>, std::vector<std::uint32_t>> table;
    for (int n : {draws::kFrontPositions, draws::kDigitValues, draws::kLastValues}) {
        for (int k = 0; k <= n; ++k) {
            // The three values of n must differ; two equal ones would append the same subsets to
            // one list twice.
            auto& list = table[{n, k}];
            std::vector<int> pick = firstCombination(k);
            while (true) {
                // Bit i marks member i: the pick {0, 2} becomes 5.
                std::uint32_t mask = 0;
                for (int i : pick)
                    mask |= 1u << i;
                list.push_back(mask);
                if (!nextCombination(pick, n))
                    break;
            }
        }
    }
    return table;
}

} // namespace

const std::vector<PatternForm>& catalogueForms() {
    static const std::vector<PatternForm> forms = buildCatalogue();
    return forms;
}

std::string maskText(std::uint8_t mask) {
    std::string out;
    // Position 0 is the lowest bit and comes first, so mask 5 begins ●○●.
    for (int p = 0; p < draws::kFrontPositions; ++p)
        out += (mask & (1u << p)) ? "●" : "○";
    return out;
}

const std::vector<std::uint32_t>& lexSubsets(int n, int k) {
    static const auto table = buildSubsets();
    static const std::vector<std::uint32_t> none;
    const auto it = table.find({n, k});
    // An n that was not built, or a k outside 0 to n, gives an empty list rather than a failure.
    return it == table.end() ? none : it->second;
}

std::size_t candidateCount(const PatternForm& form) { return familyRules(form.family).candidateCount(form); }

std::string itemText(const PatternForm& form, std::size_t index, const GroupingOrders& orders) {
    return familyRules(form.family).itemText(form, index, orders);
}

long long betsNeeded(const PatternForm& form, std::size_t index) {
    return familyRules(form.family).betsNeeded(form, index);
}

int divisor(Family family) { return familyRules(family).divisor(); }

} // namespace qxc::stats
