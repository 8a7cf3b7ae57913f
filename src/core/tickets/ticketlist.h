#pragma once
// The ticket list Listtzd as data: its entries with their check marks, what 清除未选
// deletes, and the ticket files of data/qxc that the list lacks.
//
// An entry is tied to its file by name only, and a list restored from a backup or
// edited by hand may hold a name twice or names whose files are gone. So 清除未选
// never deletes a file that a checked entry names, and deletes each file once.

#include <string>
#include <string_view>
#include <vector>

#include "core/shell/appdir.h"

namespace qxc::tickets {

// One entry of the ticket list with its check mark.
struct TicketListEntry {
    std::string name;
    bool checked = false;
};

// The files 清除未选 deletes: of every unchecked entry with a plain name whose file
// exists (a symbolic link counts as missing) and that no checked entry names; each
// path once, in list order.
std::vector<std::string> ticketFilesToClear(const shell::AppDir& dir, const std::vector<TicketListEntry>& list);

// 清除未选: deletes ticketFilesToClear and returns the checked entries, in order.
std::vector<TicketListEntry> clearUncheckedTickets(const shell::AppDir& dir, const std::vector<TicketListEntry>& list);

// "将删除" + files + "份投注单文件，确定吗？", asked before 清除未选 deletes any file.
std::string clearTicketsQuestion(std::size_t files);

// The ticket files of data/qxc that listed does not name: plain files (not links)
// with a name the program makes, ordered by period, kind (full first) and counter.
std::vector<std::string> unlistedTicketNames(const shell::AppDir& dir, const std::vector<std::string>& listed);

} // namespace qxc::tickets
