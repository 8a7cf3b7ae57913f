// qxc-cli form: the rows the pattern-form view shows for one form text, one line
// each, the nine cells joined by "|". A position-code form is computed without the
// window's question: giving it on the command line is the answer.

#include <cstdio>
#include <iostream>
#include <optional>

#include "cli/arguments.h"
#include "cli/commands.h"
#include "cli/historyread.h"
#include "core/draws/historyfile.h"
#include "core/shell/appdir.h"
#include "core/shell/inifile.h"
#include "core/shell/settings.h"
#include "core/shell/settingskeys.h"
#include "core/stats/formdescription.h"
#include "core/stats/formview.h"

namespace qxc::cli {

int runForm(const std::vector<std::string>& args) {
    const CommandArgs command = splitAppDir(args);
    if (refuseMissingAppDir(command, "form"))
        return 2;
    const std::vector<std::string>& rest = command.rest;
    std::optional<int> window; // --window
    std::string code;
    std::optional<std::string> formText;
    for (std::size_t i = 0; i < rest.size(); ++i) {
        if (rest[i] == "--window") {
            const auto number = takeNumberArg(rest, i, "form", kWindowRange);
            if (!number)
                return 2;
            window = static_cast<int>(*number);
        } else if (rest[i] == "--code") {
            // Six characters, each "*" or a width 1..9, as the view's question takes them.
            if (i + 1 >= rest.size() || rest[i + 1].empty() || !stats::readViewForm("", rest[i + 1])) {
                std::cerr << "qxc-cli form: --code 须为六个字符，每个为*或1至9的数字"
                          << (i + 1 < rest.size() ? "（收到“" + rest[i + 1] + "”）" : "（缺少数值）") << "\n";
                return 2;
            }
            code = rest[++i];
        } else if (!formText)
            formText = rest[i];
        else {
            std::cerr << "qxc-cli form: unexpected argument: " << rest[i] << "\n";
            return 2;
        }
    }
    if (!formText) {
        std::cerr << "qxc-cli form: the form text is missing\n";
        return 2;
    }
    const shell::AppDir dir = command.dir();
    const std::string settings = dir.path(shell::paths::kSettings);

    // The window as the settings frame holds it (t3) when none is given.
    if (!window)
        window = shell::settingNumbers(shell::readSettings(settings)).window;
    if (!window) {
        std::cerr << stats::kFormViewZeroWindowMessage << "\n";
        return 3;
    }

    const stats::FormDispatch dispatch = stats::dispatchForm(*formText, code);
    const auto read = readHistoryOrTell(dir);
    if (!read)
        return kBadHistoryExit;
    const draws::DrawHistory& history = *read;
    stats::FormViewInput input;
    input.history = &history;
    input.window = *window;
    input.groupings = stats::readRandomGroupings(settings);
    input.resultFilePath = dir.path(shell::paths::kResults);
    if (dispatch.kind == stats::FormDispatch::Kind::AllForms) {
        // The rows of every form come from the result file: one that cannot be read is
        // told, never shown as a run without rows.
        if (const auto text = stats::readResultFileText(input.resultFilePath); !text) {
            std::cerr << "qxc-cli form: " << text.error() << "\n";
            return kBadDataFileExit;
        }
    }
    const stats::FormView view = stats::computeFormView(dispatch, input);

    switch (view.status()) {
    case stats::FormView::Status::Shown:
        break;
    case stats::FormView::Status::ZeroWindow:
        std::cerr << stats::kFormViewZeroWindowMessage << "\n";
        return 3;
    case stats::FormView::Status::NoFamily:
        std::cerr << "qxc-cli form: the form text matches no family: " << *formText << "\n";
        return 4;
    case stats::FormView::Status::UnusableGrouping:
        std::cerr << "qxc-cli form: the grouping of the form is unknown or its stored value is damaged: " << *formText
                  << "\n";
        return 5;
    }

    std::string out;
    for (std::size_t i = 0; i < view.rowCount(); ++i) {
        out += stats::statRowLine(view.row(i));
        out += '\n';
        if (out.size() > (1u << 20)) {
            std::fwrite(out.data(), 1, out.size(), stdout);
            out.clear();
        }
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    std::fflush(stdout);
    return 0;
}

} // namespace qxc::cli
