#include "core/stats/formsearch.h"

#include <algorithm>

#include "core/stats/formdescription.h"

namespace qxc::stats {

std::string formFamilyName(std::string_view formText) {
    const std::optional<FormDescription> form = recognizeForm(formText);
    if (!form)
        return {};
    switch (form->family) {
    case Family::RepeatDigit:
        return "重号";
    case Family::TripleDigit:
        return "三重";
    case Family::RunInNumber:
        return "特征连码";
    case Family::RepeatFromPrevious:
        return "出号再现";
    case Family::UnplacedDigits:
        return "不定位";
    case Family::OnePositionSet:
        return "极限遗漏1位";
    case Family::TwoPositionSets:
        return "极限遗漏2位";
    case Family::PositionRuns:
        return "粘连遗漏";
    case Family::LastExcluded:
        return "末杀";
    case Family::PositionSpan:
        return "二码跨度";
    case Family::OddEven:
        return "奇偶分布";
    case Family::BigSmall:
        return "大小分布";
    case Family::PrimeComposite:
        return "质合分布";
    case Family::SumModulo:
        return "和除";
    case Family::ResidueSum:
        return "除和";
    case Family::Grouping:
        return form->grouping.number > 10 ? "随机分组" : "隔位分组";
    case Family::PositionCode:
        return "位码";
    }
    return {};
}

bool formMatchesSearch(std::string_view formText, std::string_view typed) {
    std::string wanted(typed);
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
