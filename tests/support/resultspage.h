#pragma once
// A results-history page as the results site serves it, for the update's tests.

#include <QByteArray>

#include "core/draws/drawrecord.h"

namespace qxc::testing {

// The draws as the results page shows them: one table row per draw, newest first,
// with the period cell, the digits after the "fred" class and the last position in
// the next <font>.
inline QByteArray resultsPage(const draws::DrawHistory& newestLast) {
    QByteArray page = "<html><head><title>7xc</title></head><body><table>\r\n";
    for (auto it = newestLast.rbegin(); it != newestLast.rend(); ++it) {
        QByteArray digits;
        for (const char c : it->digits)
            digits += QByteArray(1, c) + ',';
        page += "<tr><td class=\"qh\">" + QByteArray::fromStdString(it->period) +
                "</td><td>2025-12-30</td><td><span class=\"fred\">" + digits + "</span><font color=\"#0000FF\">" +
                QByteArray::fromStdString(it->last) + "</font></td></tr>\r\n";
    }
    return page + "</table></body></html>\r\n";
}

} // namespace qxc::testing
