/*
 * Turns a backtest plan into key=value text and back, and reads, writes, lists and deletes the
 * plan files in the data folder. Reading goes from a name check through a size-capped read and a
 * GBK to UTF-8 conversion to the parser, which gives either a whole plan or an error for the first
 * bad line. Writing checks the name and the items before it touches the disk. No state is kept
 * between calls: the file name alone identifies a plan, so reading, writing and deleting each
 * check the name before a path is built from it.
 */
#include "core/backtest/planfile.h"

#include <algorithm>
#include <charconv>
#include <filesystem>

#include "core/shell/codepoints.h"
#include "core/shell/gbk.h"
#include "core/shell/textfile.h"
#include "core/tickets/chosenitems.h"

namespace qxc::backtest {
namespace {

constexpr std::string_view kHeader = "[plan]";
constexpr std::string_view kExtension = ".plan";

// from_chars takes no leading space or plus sign and reports empty or overflowing text as an
// error; the end check then refuses trailing characters, so "12x" fails although 12 was parsed.
// value may already be changed when this returns false, so use it only after true.
bool wholeNumber(std::string_view text, long long least, long long most, long long& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() && value >= least && value <= most;
}

} // namespace

// The order written here, position by position and then the last numbers, must stay the order
// panelOfFlags reads, or saved panels would come back with other numbers selected.
std::string panelFlags(const draws::PanelSelection& panel) {
    std::string flags;
    for (const auto& position : panel.digits)
        for (bool selected : position)
            flags += selected ? '1' : '0';
    for (bool selected : panel.last)
        flags += selected ? '1' : '0';
    return flags;
}

std::optional<draws::PanelSelection> panelOfFlags(std::string_view flags) {
    // The exact length is what keeps the unchecked at++ below in range. With 75 flags, digit 4 of
    // the third position is at index 2 × 10 + 4 = 24, and last number 00 is at index 60.
    if (flags.size() != static_cast<std::size_t>(draws::kSlots) ||
        flags.find_first_not_of("01") != std::string_view::npos)
        return std::nullopt;
    draws::PanelSelection panel;
    std::size_t at = 0;
    for (auto& position : panel.digits)
        for (auto&& selected : position)
            selected = flags[at++] == '1';
    for (auto&& selected : panel.last)
        selected = flags[at++] == '1';
    return panel;
}

std::string planNameProblem(std::string_view name) {
    // Counted in characters, not bytes: a Chinese character takes three bytes in UTF-8, so
    // name.size() would refuse names far shorter than 32 characters.
    const std::size_t length = shell::charCount(name);
    if (length == 0 || length > 32)
        return "方案名称须为1至32个字符";
    // front() needs the empty name to have been refused above. listPlans passes over files that
    // start with a dot, so such a plan would be saved but not listed.
    if (name.front() == '.')
        return "方案名称不能以“.”开头";
    // Without the cast, a platform with signed char would see the bytes of Chinese characters as
    // negative, below 0x20, and refuse them. Barring both slashes keeps the name a single path
    // component.
    for (char c : name)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F ||
            std::string_view("/\\:*?\"<>|").find(c) != std::string_view::npos)
            return "方案名称不能包含控制字符和 / \\ : * ? \" < > |";
    return {};
}

std::string planText(const Plan& plan) {
    std::string text = std::string(kHeader) + "\r\n";
    auto line = [&text](std::string_view key, const std::string& value) {
        text += key;
        text += '=';
        text += value;
        text += "\r\n";
    };
    line("name", plan.name);
    line("tolerance", std::to_string(plan.tolerance));
    line("window", std::to_string(plan.pick.window));
    line("panel_shown", plan.panelShown ? "1" : "0");
    line("panel", panelFlags(plan.panel));
    line("pick", std::to_string(plan.pick.count));
    for (const std::string& form : plan.pick.forms)
        line("pick_form", form);
    // Both bounds go on one line because the parser fills both from it: 10 and 200 give
    // pick_bets=10-200.
    if (plan.pick.minBets && plan.pick.maxBets)
        line("pick_bets", std::to_string(*plan.pick.minBets) + "-" + std::to_string(*plan.pick.maxBets));
    // The parser splits at the first tab, so a form name must not contain one.
    for (const auto& [form, item] : plan.items)
        line("item", form + '\t' + item);
    return text;
}

// Keys may come in any order after the header, and an absent key keeps the default from Plan. A
// repeated single-valued key overwrites the earlier one, while pick_form and item lines add up in
// file order.
Result<Plan> parsePlan(std::string_view utf8Text, std::string_view name) {
    Plan plan;
    plan.name = std::string(name);
    auto refuse = [&name](std::size_t number, std::string_view why) {
        return Error{"方案“" + std::string(name) + "”第" + std::to_string(number) + "行有误：" + std::string(why),
                     ErrorCode::Malformed};
    };
    std::size_t number = 0;
    std::size_t start = 0;
    bool sawHeader = false;
    while (start < utf8Text.size()) {
        // A last line without a line break runs to the end of the text; start then passes the size
        // and the loop ends.
        std::size_t end = utf8Text.find('\n', start);
        if (end == std::string_view::npos)
            end = utf8Text.size();
        std::string_view line = utf8Text.substr(start, end - start);
        start = end + 1;
        ++number;
        // Dropping the CR here lets files with LF alone parse as well as those with CR LF.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        // The header has to be the very first line: even a blank line before it is refused.
        if (!sawHeader) {
            if (line != kHeader)
                return refuse(number, "应为[plan]");
            sawHeader = true;
            continue;
        }
        // Blank lines are skipped only after being counted, so the numbers in error messages match
        // what an editor shows.
        if (line.empty())
            continue;
        // Only the first equals sign splits the line, so a value may contain more of them.
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos)
            return refuse(number, "不是“键=值”");
        const std::string_view key = line.substr(0, equals);
        const std::string_view value = line.substr(equals + 1);
        long long n = 0;
        if (key == "name") {
            // The file's name is the plan's name; the line is kept for a reader's eyes.
        } else if (key == "tolerance") {
            if (!wholeNumber(value, 0, 10'000, n))
                return refuse(number, "容错须为0至10000之间的整数");
            plan.tolerance = static_cast<int>(n);
        } else if (key == "window") {
            if (!wholeNumber(value, 1, 100'000, n))
                return refuse(number, "统计期数须为1至100000之间的整数");
            plan.pick.window = static_cast<int>(n);
        } else if (key == "panel_shown") {
            if (value != "0" && value != "1")
                return refuse(number, "panel_shown须为0或1");
            plan.panelShown = value == "1";
        } else if (key == "panel") {
            const auto panel = panelOfFlags(value);
            if (!panel)
                return refuse(number, "号码面板须为75个0或1");
            plan.panel = *panel;
        } else if (key == "pick") {
            if (!wholeNumber(value, 0, 3657, n))
                return refuse(number, "选取个数须为0至3657之间的整数");
            plan.pick.count = static_cast<std::size_t>(n);
        } else if (key == "pick_form") {
            if (value.empty())
                return refuse(number, "形态名称为空");
            plan.pick.forms.emplace_back(value);
        } else if (key == "pick_bets") {
            long long low = 0, high = 0;
            if (!parseBetsRange(std::string(value), low, high))
                return refuse(number, "所需注数范围须为“最小-最大”");
            plan.pick.minBets = low;
            plan.pick.maxBets = high;
        } else if (key == "item") {
            const std::size_t tab = value.find('\t');
            // An empty form is refused here; an empty item passes on to itemTextProblem, which
            // decides on it.
            if (tab == std::string_view::npos || tab == 0)
                return refuse(number, "组合须为“形态<TAB>项目”");
            const std::string_view form = value.substr(0, tab), item = value.substr(tab + 1);
            // Checked as an item given on the command line is: an item the form does not
            // take would be read as something else (or as every number).
            if (const auto problem = tickets::itemTextProblem(form, item))
                return refuse(number, "组合“" + std::string(form) + " " + std::string(item) + "”：" + *problem);
            plan.items.emplace_back(std::string(form), std::string(item));
        } else {
            return refuse(number, "未知的键“" + std::string(key) + "”");
        }
    }
    // Reached without a header only when the text is empty, since any first line either matches or
    // has already returned.
    if (!sawHeader)
        return refuse(1, "应为[plan]");
    return plan;
}

// Joins the name as it stands, so callers must have passed it through planNameProblem first.
std::string planPath(const shell::AppDir& dir, std::string_view name) {
    return dir.path(shell::paths::kQxcFolder) + "/" + std::string(name) + std::string(kExtension);
}

std::vector<std::string> listPlans(const shell::AppDir& dir) {
    std::vector<std::string> names;
    std::error_code error;
    // With the error_code overload, a folder that does not exist gives an empty list instead of an
    // exception.
    for (const auto& entry : std::filesystem::directory_iterator(dir.path(shell::paths::kQxcFolder), error)) {
        if (!entry.is_regular_file(error))
            continue;
        const std::string file = entry.path().filename().string();
        // "abc.plan" has 8 characters, and taking off the 5 of the extension leaves "abc".
        if (file.size() > kExtension.size() && file.ends_with(kExtension) && file.front() != '.')
            names.push_back(file.substr(0, file.size() - kExtension.size()));
    }
    // Sorted by byte value, not by any language's collation.
    std::sort(names.begin(), names.end());
    return names;
}

Result<Plan> readPlan(const shell::AppDir& dir, std::string_view name) {
    // An unusable name cannot belong to a saved plan, so it is reported as missing rather than as
    // a naming mistake.
    if (!planNameProblem(name).empty())
        return Error{"没有名为“" + std::string(name) + "”的方案", ErrorCode::NotFound};
    const std::string path = planPath(dir, name);
    const Result<std::string> bytes = shell::readFileCapped(path, kMaxPlanBytes);
    if (!bytes) {
        switch (bytes.code()) {
        case ErrorCode::NotFound:
            return Error{"没有名为“" + std::string(name) + "”的方案", ErrorCode::NotFound};
        case ErrorCode::TooLarge:
            return Error{"方案文件" + path + "大于" + shell::byteSizeText(kMaxPlanBytes) + "，远超任何方案，没有读取",
                         ErrorCode::TooLarge};
        case ErrorCode::Malformed:
            return Error{"方案文件" + path + "不是普通文件，没有读取", ErrorCode::Malformed};
        default:
            return Error{"方案文件" + path + "无法读取", bytes.code()};
        }
    }
    // The name asked for is passed on, so a plan file renamed by hand takes its new name whatever
    // its name line says.
    return parsePlan(shell::gbkToUtf8(bytes.value()), name);
}

Result<void> writePlan(const shell::AppDir& dir, const Plan& plan) {
    if (std::string problem = planNameProblem(plan.name); !problem.empty())
        return Error{std::move(problem), ErrorCode::Refused};
    // Never a plan that would be refused when read back.
    for (const auto& [form, item] : plan.items)
        if (const auto problem = tickets::itemTextProblem(form, item))
            return Error{"组合“" + form + " " + item + "”：" + *problem + "，方案没有保存", ErrorCode::Refused};
    // A folder that cannot be made fails the write below, which says so.
    (void)shell::makeDataFolders(dir);
    const std::string path = planPath(dir, plan.name);
    if (!shell::writeTextFile(path, planText(plan)))
        return Error{"无法写入方案文件：" + path, ErrorCode::Unwritable};
    return {};
}

Result<void> deletePlan(const shell::AppDir& dir, std::string_view name) {
    const auto missing = [&name] { return Error{"没有名为“" + std::string(name) + "”的方案", ErrorCode::NotFound}; };
    if (!planNameProblem(name).empty())
        return missing();
    const std::string path = planPath(dir, name);
    const Result<void> removed = shell::removeFile(path);
    // A missing file is learned from the removal itself, so one that vanishes just beforehand is
    // still reported as NotFound.
    if (!removed)
        return removed.code() == ErrorCode::NotFound ? missing()
                                                     : Error{"无法删除方案文件：" + path, ErrorCode::Unwritable};
    return {};
}

} // namespace qxc::backtest
