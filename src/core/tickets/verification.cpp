/*
 * Tests each result row against the newest draw and builds the hit flags, the counts and the
 * message in one pass. The vector overload wraps its rows as a row source and hands them to the
 * other, so both give the same result. Rows are fetched one at a time, and a form is recognised
 * apart from matching the item, so that neighbouring rows can share it.
 */
#include "core/tickets/verification.h"

#include <algorithm>

#include "core/stats/formmatch.h"

namespace qxc::tickets {

std::optional<Verification> verifyRows(const std::vector<stats::StatRow>& rows, const draws::DrawHistory& history) {
    return verifyRows(stats::rowSource(rows), history);
}

std::optional<Verification> verifyRows(const stats::StatRowSource& rows, const draws::DrawHistory& history) {
    if (history.empty())
        return std::nullopt;
    const draws::DrawRecord& newest = history.back();
    const draws::DrawRecord* previous = history.size() >= 2 ? &history[history.size() - 2] : nullptr;

    Verification result;
    result.hits.reserve(rows.count);
    // The rows of a form view share one form: it is recognised once.
    std::string formText;
    std::optional<stats::FormDescription> form;
    bool moreForms = false; // an unrecognised form beyond those named
    for (std::size_t i = 0; i < rows.count; ++i) {
        const stats::StatRow row = rows.rowAt(i);
        // Only the last form is remembered: rows with forms A, B, A are recognised three times.
        // The i == 0 test sends the first row through recognition even when its form is empty,
        // like the initial formText.
        if (i == 0 || row[stats::StatColumn::Form] != formText) {
            formText = row[stats::StatColumn::Form];
            form = stats::recognizeForm(formText);
        }
        if (!form) {
            ++result.unrecognised;
            auto& named = result.unrecognisedForms;
            // Of six different unrecognised forms the first five are named and the sixth sets
            // moreForms, which ends the message with 等。
            if (!formText.empty() && std::find(named.begin(), named.end(), formText) == named.end()) {
                if (named.size() < kNamedUnrecognisedForms)
                    named.push_back(formText);
                else
                    moreForms = true;
            }
        }
        // Unrecognised rows get a false entry too, so that indices into hits stay row indices.
        const bool hit = form && stats::ItemMatcher(*form, row[stats::StatColumn::Item]).matches(newest, previous);
        result.hits.push_back(hit);
        result.hitCount += hit;
    }
    result.message = "第" + newest.period + "期开奖号码：" + newest.digits + "+" + newest.last + "\n当前共有" +
                     std::to_string(rows.count) + "个组合，命中" + std::to_string(result.hitCount) + "个！";
    if (result.unrecognised > 0) {
        result.message += "\n其中" + std::to_string(result.unrecognised) + "个组合的形态无法识别，未参与验证";
        for (std::size_t k = 0; k < result.unrecognisedForms.size(); ++k)
            result.message += (k > 0 ? "、“" : "：“") + result.unrecognisedForms[k] + "”";
        result.message += moreForms ? "等。" : "。";
    }
    return result;
}

} // namespace qxc::tickets
