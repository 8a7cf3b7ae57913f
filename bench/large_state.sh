#!/bin/bash
# Sourced by the state benchmarks: write_large_state ROWS FILE writes a saved state of
# ROWS rows to FILE: the status texts, an empty ticket list, then the rows (GBK, CR LF).
# The form text is 位码 in GBK; every 99,900th row is marked.
write_large_state() {
    awk -v rows="$1" 'BEGIN {
        form = "\316\273\302\353"
        printf "\241\357 2026128\r\n\241\370 %d\r\n\r\n", rows
        for (i = 0; i < rows; i++) {
            mark = (i % 99900 == 0) ? "\241\314" : ""
            item = sprintf("%d-%d-%d-%d-%d-%d", i % 10, int(i / 10) % 10, int(i / 100) % 10, int(i / 1000) % 10, int(i / 10000) % 10, int(i / 100000) % 10)
            printf "%s|%s|%s|0.5|15|2|%d|**-*--*-*--**-*--*-*--*|%05d\r\n", mark, form, item, i % 97, (rows - i) % 100000
        }
    }' >"$2"
}
