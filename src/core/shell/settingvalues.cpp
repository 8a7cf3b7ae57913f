/*
 * Converts the stored texts of the window-layout keys into values and back, keeping no state in
 * between. Places go through the strict wholeNumber, which refuses leftover text, while counts and
 * captions go through leadingNumber and settle odd input with range checks. The ball texts are
 * read by position: index i is ball i + 1, and the first kFrontBallCount positions follow the
 * one-digit rule.
 */
#include "core/shell/settingvalues.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <vector>

#include "core/shell/textutil.h"

namespace qxc::shell {

namespace {

// A whole stored number: optional blanks, an optional sign, digits, an optional fraction.
std::optional<int> wholeNumber(std::string_view text) {
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    // from_chars accepts a minus sign but not a plus, so the plus is dropped first.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    if (text.empty())
        return std::nullopt;
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
    // Requiring the parse to reach the end refuses "12px", and also "1e3", because the fixed
    // format stops at the e. from_chars can read "inf" and "nan" without an error, hence the
    // isfinite test.
    if (error != std::errc{} || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    // The bound keeps the conversion to int below in range.
    if (value < -1e9 || value > 1e9)
        return std::nullopt;
    // Halves round away from zero: "2.5" gives 3 and "-2.5" gives -3.
    return int(std::lround(value));
}

} // namespace

std::optional<Place> parsePlace(std::string_view text) {
    const std::vector<std::string> fields = split(text, "|");
    if (fields.size() != 2)
        return std::nullopt;
    const auto left = wholeNumber(fields[0]);
    const auto top = wholeNumber(fields[1]);
    if (!left || !top)
        return std::nullopt;
    return Place{*left, *top};
}

std::string placeText(const Place& place) {
    std::string text = std::to_string(place.left);
    text += '|';
    text += std::to_string(place.top);
    return text;
}

std::optional<WindowPlace> parseWindowPlace(std::string_view text) {
    const std::vector<std::string> fields = split(text, "|");
    if (fields.size() < 2)
        return std::nullopt;
    WindowPlace place;
    // A stored 1 (minimised) is ignored like any other unusable state, and the geometry is still
    // read.
    if (const auto state = wholeNumber(fields[0]); state && (*state == 0 || *state == 2))
        place.show = *state == 0 ? WindowShow::Normal : WindowShow::Maximised;
    if (fields.size() >= 5) {
        std::array<int, 4> geometry{};
        bool usable = true;
        for (std::size_t i = 0; i < 4 && usable; ++i) {
            // Field 0 is the state, so geometry[i] comes from field i + 1. One bad number discards
            // all four; left and top may be negative.
            const auto value = wholeNumber(fields[i + 1]);
            usable = value.has_value();
            if (usable)
                geometry[i] = *value;
        }
        if (usable && geometry[2] > 0 && geometry[3] > 0)
            place.geometry = geometry;
    }
    return place;
}

std::string windowPlaceText(WindowShow show, const std::array<int, 4>& geometry) {
    std::string text = std::to_string(int(show));
    for (int value : geometry) {
        text += '|';
        text += std::to_string(value);
    }
    return text;
}

std::optional<bool> parseFlag(std::string_view text) {
    if (text == "0")
        return false;
    if (text == "1")
        return true;
    return std::nullopt;
}

std::string randomTicketCountText(std::string_view stored) {
    if (stored.empty() || stored.find('|') != std::string_view::npos)
        return "50";
    return std::string(stored);
}

std::string omissionWindowText(std::string_view stored) { return stored.empty() ? "1" : std::string(stored); }

int formIndex(std::string_view stored) {
    const double value = leadingNumber(stored);
    // Checked before the cast, since converting NaN or a value outside int's range is undefined.
    if (!std::isfinite(value) || value < -1e9 || value > 1e9)
        return 0;
    return int(value);
}

std::optional<std::array<bool, kBallCount>> parseShownBalls(std::string_view text) {
    if (text.size() != std::size_t(kBallCount))
        return std::nullopt;
    std::array<bool, kBallCount> shown{};
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '0' && text[i] != '1')
            return std::nullopt;
        shown[i] = text[i] != '0';
    }
    return shown;
}

std::string shownBallsText(const std::array<bool, kBallCount>& shown) {
    std::string text;
    for (bool ball : shown)
        text += ball ? '1' : '0';
    return text;
}

BallCaptions defaultBallCaptions() {
    BallCaptions captions;
    // Front balls repeat 0 to 9 in tens: ball 10 gets "9" and ball 11 "0" again. The last group
    // restarts at zero, so ball 61 gets "00" and ball 75 gets 75 - 60 - 1 = 14.
    for (int ball = 1; ball <= kBallCount; ++ball)
        captions[std::size_t(ball - 1)] =
            ball <= kFrontBallCount ? std::to_string((ball - 1) % 10) : zeroPadded(ball - kFrontBallCount - 1, 2);
    return captions;
}

std::optional<BallCaptions> parseBallCaptions(std::string_view text) {
    if (text.size() != std::size_t(kBallCount))
        return std::nullopt;
    BallCaptions captions;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        int value = -1;
        // One character holds a last-position value: "E" is 10 + 4 = 14, the highest. A letter
        // among the front balls leaves value at -1 and refuses the whole text.
        if (c >= '0' && c <= '9')
            value = c - '0';
        else if (i >= kFrontBallCount && c >= 'A' && c <= 'E')
            value = 10 + (c - 'A');
        if (value < 0)
            return std::nullopt;
        captions[i] = i < kFrontBallCount ? std::string(1, c) : zeroPadded(value, 2);
    }
    return captions;
}

std::string ballCaptionsText(const BallCaptions& captions) {
    std::string text;
    // Each caption adds exactly one character, whatever it holds, so the result keeps the length
    // parseBallCaptions demands.
    for (std::size_t i = 0; i < captions.size(); ++i) {
        const std::string& caption = captions[i];
        if (i < kFrontBallCount) {
            text += caption.empty() ? '0' : caption.front();
            continue;
        }
        const double value = leadingNumber(caption);
        // NaN fails both comparisons and becomes 0, as do values out of range. A caption of "12"
        // is written as 'A' + 2, that is "C".
        const int number = value >= 0 && value <= kHighestLastCaption ? int(value) : 0;
        text += number < 10 ? char('0' + number) : char('A' + number - 10);
    }
    return text;
}

int toleranceFromText(std::string_view text) {
    const double value = shell::leadingNumber(text);
    // Written as a negation so that NaN gives 0 too; 0.9 also ends here.
    if (!(value >= 1))
        return 0;
    if (value > 1e9)
        return 1000000000;
    return static_cast<int>(std::floor(value));
}

std::size_t randomCountFromText(std::string_view text) {
    const double value = shell::leadingNumber(text);
    if (!(value >= 1))
        return 0;
    // Capped while still a double, so the cast cannot overflow a 64-bit size_t.
    if (value > 1e15)
        return static_cast<std::size_t>(1e15);
    return static_cast<std::size_t>(std::floor(value));
}

int windowFromText(std::string_view text) {
    const long long n = shell::roundHalfEven(shell::leadingNumber(text));
    // Clamped while still a long long; narrowing first could turn a huge number into an unrelated
    // window.
    if (n > INT_MAX)
        return INT_MAX;
    if (n < INT_MIN)
        return INT_MIN;
    return static_cast<int>(n);
}

} // namespace qxc::shell
