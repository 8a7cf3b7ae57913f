#pragma once
// The history file as the commands read it: a damaged file is told, never built on.

#include <optional>

#include "core/draws/drawrecord.h"
#include "core/shell/appdir.h"

namespace qxc::cli {

// Exit code of a command that found a bad line in the history file.
inline constexpr int kBadHistoryExit = 6;
// Exit code of a command that could not get the data lock (another program held it).
inline constexpr int kDataInUseExit = 7;
// import and update: the draws of a new year were held back, the year before seeming
// to end early; --year-ended takes them.
inline constexpr int kYearNotEndedExit = 8;

// The draws of AppDir's history file; nullopt, with the file's message on stderr
// ("开奖数据文件第N行有误：…"), when a line of it is bad.
std::optional<draws::DrawHistory> readHistoryOrTell(const shell::AppDir& dir);

// After new draws were appended: says on stderr what the alarm for a faulty draw finds
// in today's era of the history as it now stands ("开奖数据异常提示：…"), if anything.
void tellDrawAlarm(const shell::AppDir& dir);

} // namespace qxc::cli
