/*
 * Checks how the settings record is read from and written to the [s] section of an ini text.
 * settingsFromText falls back to the default of a single key when its text is unusable, and
 * withSettings writes the record into an existing text without disturbing other content.
 * settingNumbers then turns three of the stored texts into numbers for the commands. The tests
 * build their input in memory, so no settings file is touched.
 */
#include "core/shell/settings.h"

#include <gtest/gtest.h>

#include <climits>

#include "core/shell/inifile.h"
#include "core/shell/settingskeys.h"

namespace qxc::shell {
namespace {

// Folds the pairs into the text one by one through withIniValue, so the input is made by the same
// ini code that the settings writer's results are read with.
std::string iniWith(std::initializer_list<std::pair<std::string_view, std::string_view>> values) {
    std::string text = "[s]\r\n";
    for (const auto& [key, value] : values)
        text = withIniValue(text, "s", key, value);
    return text;
}

TEST(Settings, MissingFileGivesTheTableDefaults) {
    const Settings settings = defaultSettings();
    EXPECT_FALSE(settings.showPanel);
    EXPECT_FALSE(settings.tooltipsOff);
    EXPECT_FALSE(settings.soundsOff);
    EXPECT_EQ(settings.ticketSize, "50");
    EXPECT_EQ(settings.sortCaption, "按温度排序");
    EXPECT_EQ(settings.omissionWindow, "1");
    EXPECT_EQ(settings.formIndex, 0);
    EXPECT_FALSE(settings.panelPlace);
    EXPECT_FALSE(settings.settingsPlace);
    EXPECT_FALSE(settings.chartPlace);
    EXPECT_FALSE(settings.window);
    for (bool shown : settings.shownBalls)
        EXPECT_TRUE(shown);
    EXPECT_EQ(settings.captions, defaultBallCaptions());
    // Every exit key's default, written back, is the table's text.
    const std::string written = withSettings({}, settings);
    for (std::string_view key : exitKeyOrder()) {
        if (key == "f1" || key == "f3" || key == "zst" || key == "w")
            EXPECT_EQ(iniValue(written, "s", key), "") << key; // the design place is not written
        else
            EXPECT_EQ(iniValue(written, "s", key), findSettingKey(key)->defaultValue) << key;
    }
}

TEST(Settings, UnusableTextsFallBackKeyByKey) {
    const Settings settings = settingsFromText(iniWith({
        {"c1", "yes"},
        {"c3", "1"},
        {"ch4", ""},
        {"xt", "1|2"},
        {"t3", ""},
        {"c4", "按球值排序"},
        {"f1", "abc|12"},
        {"f3", "1|2|3"},
        {"zst", "-60|300"},
        {"hqxz", "0101"},
        {"hqsz", std::string(75, 'Z')},
        {"xm", "x"},
        {"w", "2|1|2"},
    }));
    // The expected record leaves the defaults in four fields, from c3, c4, zst and w. The other
    // nine keys must neither change a field nor stop the usable ones from being read.
    Settings expected = defaultSettings();
    expected.tooltipsOff = true;
    expected.sortCaption = "按球值排序";
    expected.chartPlace = Place{-60, 300};
    // "2|1|2" has too few numbers for a rectangle, so the maximised state is kept and the
    // rectangle is dropped.
    expected.window = WindowPlace{WindowShow::Maximised, std::nullopt};
    EXPECT_EQ(settings, expected);
}

// The frame's texts as the commands take them: a window below one is none (the
// statistics refuse it, the backtest starts from one), the other two fall to 0.
TEST(Settings, TextsReachTheCommandsAsNumbers) {
    struct Case {
        const char* text;
        std::optional<int> window;
        int tolerance;
        std::size_t ticketSize;
    };
    // The window is rounded while the other two are cut: "3.5" gives 4, 3 and 3. "2.5次" gives 2
    // for all three. The last case shows three different upper limits for one text.
    const Case cases[] = {
        {"", std::nullopt, 0, 0},    {"0", std::nullopt, 0, 0},
        {"abc", std::nullopt, 0, 0}, {"0.5", std::nullopt, 0, 0},
        {"-3", std::nullopt, 0, 0},  {"1", 1, 1, 1},
        {"2.5次", 2, 2, 2},          {"3.5", 4, 3, 3},
        {"12注", 12, 12, 12},        {"99999999999", INT_MAX, 1000000000, 99999999999},
    };
    for (const Case& c : cases) {
        Settings settings;
        settings.omissionWindow = settings.tolerance = settings.ticketSize = c.text;
        const SettingNumbers numbers = settingNumbers(settings);
        EXPECT_EQ(numbers.window, c.window) << c.text;
        EXPECT_EQ(numbers.windowOrOne(), c.window.value_or(1)) << c.text;
        EXPECT_EQ(numbers.tolerance, c.tolerance) << c.text;
        EXPECT_EQ(numbers.ticketSize, c.ticketSize) << c.text;
    }
}

TEST(Settings, WrittenInExitOrderAndReadBack) {
    Settings settings = defaultSettings();
    settings.showPanel = true;
    settings.soundsOff = true;
    settings.ticketSize = "20";
    settings.omissionWindow = "3";
    settings.formIndex = -1;
    settings.settingsPlace = Place{2100, 2400};
    settings.panelPlace = Place{6300, 1200};
    settings.chartPlace = Place{1770, 3450};
    settings.shownBalls[74] = false;
    // Captions 60 and 74 trade places so that a writer or reader that ignores their order fails;
    // the stored text then ends in "E123456789ABCD0".
    std::swap(settings.captions[60], settings.captions[74]);
    settings.window = WindowPlace{WindowShow::Normal, std::array<int, 4>{300, 450, 18000, 9000}};

    // Other sections and keys stay; new keys follow the section's last line in exit order.
    const std::string before = "[s]\r\n随1=x\r\n\r\n[other]\r\na=1\r\n";
    const std::string text = withSettings(before, settings);
    EXPECT_TRUE(text.starts_with("[s]\r\n随1=x\r\n"));
    EXPECT_NE(text.find("\r\n\r\n[other]\r\na=1\r\n"), std::string::npos);
    std::size_t previous = 0;
    for (std::string_view key : exitKeyOrder()) {
        // The leading line break ties the match to a whole key at the start of a line, and the
        // growing offsets prove the order.
        const std::size_t at = text.find("\r\n" + std::string(key) + "=");
        ASSERT_NE(at, std::string::npos) << key;
        EXPECT_GT(at, previous) << key;
        previous = at;
    }
    EXPECT_EQ(iniValue(text, "s", "w"), "0|300|450|18000|9000");
    EXPECT_EQ(iniValue(text, "s", "hqsz").substr(60), "E123456789ABCD0");
    EXPECT_EQ(settingsFromText(text), settings);

    // A minimised window's place is left as stored.
    settings.window.reset();
    EXPECT_EQ(iniValue(withSettings(iniWith({{"w", "2|1|2|3|4"}}), settings), "s", "w"), "2|1|2|3|4");
}

} // namespace
} // namespace qxc::shell
