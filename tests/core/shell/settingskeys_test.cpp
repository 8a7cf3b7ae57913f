/*
 * Holds the table of setting keys to a written-out list, its order and its defaults. The table
 * itself is in start-up order, and exitKeyOrder() gives the smaller set written at exit. Each
 * table entry also carries its place in that second order, so the two must be changed together.
 */
#include "core/shell/settingskeys.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace qxc::shell {
namespace {

// Comparing whole lists makes a missing, extra, repeated or moved key fail alike.
TEST(SettingKeys, EveryKeyOnceInStartUpOrder) {
    std::vector<std::string> keys;
    for (const SettingKey& entry : settingKeys())
        keys.emplace_back(entry.key);
    const std::vector<std::string> expected{
        "user", "c1",           "c3",         "ch4",         "xt",       "rc",         "c4",      "f3",
        "t3",   "f1",           "zst",        "hqxz",        "hqsz",     "xm",         "随1",     "随2",
        "随3",  "随4",          "随5",        "随6",         "随7",      "随8",        "随9",     "随10",
        "w",    "results_host", "prize_host", "update_host", "site_url", "update_key", "ca_file", "net_timeout"};
    EXPECT_EQ(keys, expected);

    for (const SettingKey& entry : settingKeys()) {
        EXPECT_EQ(entry.file, entry.key == "user" ? SettingFile::User : SettingFile::Settings) << entry.key;
        // Compares addresses: the lookup has to return the table's own entry, not an equal copy.
        // An unknown key, or one in the wrong case, gives null.
        EXPECT_EQ(findSettingKey(entry.key), &entry);
    }
    EXPECT_EQ(findSettingKey("随11"), nullptr);
    EXPECT_EQ(findSettingKey("C1"), nullptr);
}

TEST(SettingKeys, ExitOrderAgreesWithTheTable) {
    const std::vector<std::string_view> order(exitKeyOrder().begin(), exitKeyOrder().end());
    const std::vector<std::string_view> expected{"c4", "ch4", "t3",  "xm", "xt",   "f1",   "f3",
                                                 "c1", "c3",  "zst", "w",  "hqxz", "hqsz", "rc"};
    EXPECT_EQ(order, expected);

    int written = 0;
    for (const SettingKey& entry : settingKeys()) {
        // An exitOrder of 0 marks a key that is not written at exit.
        if (entry.exitOrder == 0)
            continue;
        ++written;
        // An assertion, since a larger number would index past the end of order on the next line.
        ASSERT_LE(entry.exitOrder, static_cast<int>(order.size())) << entry.key;
        // exitOrder counts from 1: c4 has 1 and is found at order[0], rc has 14 and is found at
        // order[13].
        EXPECT_EQ(order[static_cast<std::size_t>(entry.exitOrder - 1)], entry.key);
    }
    // Each numbered entry names the slot holding its own key, so a count of 14 means that no slot
    // is left without an entry.
    EXPECT_EQ(written, 14);
}

TEST(SettingKeys, Defaults) {
    const struct {
        std::string_view key, value;
    } cases[] = {
        {"c1", "0"},          {"c3", "0"},         {"ch4", "0"},     {"xt", "50"},
        {"rc", "0"},          {"t3", "1"},         {"xm", "0"},      {"c4", "按温度排序"},
        {"user", ""},         {"f3", ""},          {"w", ""},        {"随1", ""},
        {"results_host", ""}, {"update_host", ""}, {"site_url", ""}, {"net_timeout", "60"},
    };
    for (const auto& c : cases) {
        const SettingKey* entry = findSettingKey(c.key);
        // Ends the test before a null entry is dereferenced.
        ASSERT_NE(entry, nullptr) << c.key;
        EXPECT_EQ(entry->defaultValue, c.value) << c.key;
    }

    EXPECT_EQ(findSettingKey("hqxz")->defaultValue, std::string(75, '1'));
    // Default captions: labels 1..60 show (c - 1) mod 10, labels 61..75 the values
    // 0..14 stored as 0..9, A..E.
    const std::string_view captions = findSettingKey("hqsz")->defaultValue;
    // The size is asserted first because the loop indexes the first 60 characters and substr(60)
    // needs them to exist.
    ASSERT_EQ(captions.size(), 75u);
    // Label 1 gives "0", label 10 gives "9", label 11 starts again at "0", and label 60 gives "9".
    for (std::size_t c = 1; c <= 60; ++c)
        EXPECT_EQ(captions[c - 1], static_cast<char>('0' + (c - 1) % 10)) << c;
    EXPECT_EQ(captions.substr(60), "0123456789ABCDE");
}

} // namespace
} // namespace qxc::shell
