/*
 * Tests single draws by handing the parsed item and the draw's digits to the family's record,
 * which holds the actual rule.
 */
#include "core/stats/formmatch.h"

#include "core/stats/families.h"
#include "core/stats/families/common.h"

namespace qxc::stats {

ItemMatcher::ItemMatcher(const FormDescription& form, std::string_view itemText) : m_rules(&familyRules(form.family)) {
    m_item.form = form;
    // The fill with -1, meaning any class, must come before readMatchItem, which may overwrite
    // entries.
    m_item.classes.fill(-1);
    m_rules->readMatchItem(itemText, m_item);
}

bool ItemMatcher::matches(const draws::DrawRecord& draw, const draws::DrawRecord* previous) const {
    DrawDigits d{};
    for (int p = 0; p < draws::kFrontPositions; ++p)
        d[static_cast<std::size_t>(p)] = familytext::drawDigit(draw, p);
    return m_rules->matches(m_item, d, draw, previous);
}

bool itemMatches(std::string_view formText, std::string_view itemText, const draws::DrawRecord& draw,
                 const draws::DrawRecord* previous) {
    // An unrecognised form gives false, the same answer as a miss.
    const auto form = recognizeForm(formText);
    return form && ItemMatcher(*form, itemText).matches(draw, previous);
}

} // namespace qxc::stats
