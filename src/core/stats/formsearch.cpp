/*
 * Decides whether a form stays in the list for a typed text. The blanks are stripped from the
 * typed text, which is then looked for in the form's own text and, failing that, in the name its
 * family's rules give.
 */
#include "core/stats/formsearch.h"

#include <algorithm>

#include "core/stats/family.h"
#include "core/stats/formdescription.h"

namespace qxc::stats {

std::string formFamilyName(std::string_view formText) {
    const std::optional<FormDescription> form = recognizeForm(formText);
    if (!form)
        return {};
    return familyRules(form->family).searchName(formText, *form);
}

bool formMatchesSearch(std::string_view formText, std::string_view typed) {
    std::string wanted(typed);
    // Comparing single bytes cannot damage Chinese text, since no byte of a multi-byte UTF-8
    // character equals an ASCII blank.
    wanted.erase(std::remove_if(wanted.begin(), wanted.end(),
                                [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }),
                 wanted.end());
    // A full-width blank (U+3000) is a blank too.
    for (std::size_t at = wanted.find("\xE3\x80\x80"); at != std::string::npos; at = wanted.find("\xE3\x80\x80"))
        wanted.erase(at, 3);
    if (wanted.empty())
        return true;
    if (formText.find(wanted) != std::string_view::npos)
        return true;
    const std::string family = formFamilyName(formText);
    return !family.empty() && family.find(wanted) != std::string::npos;
}

} // namespace qxc::stats
