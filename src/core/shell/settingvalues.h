#pragma once
// The value formats of the window-layout keys of data\qxc\sz.ini: the places of
// the floating frames (f1, f3, zst), the main window (w), the number panel's balls
// (hqxz, hqsz) and the plain flags and texts. Every reader returns nullopt when
// the stored text is unusable, so that the caller keeps its default; nothing here
// throws or reports.

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace qxc::shell {

struct Place {
    int left = 0; // twips
    int top = 0;
    bool operator==(const Place&) const = default;
};

// "left|top": exactly two fields, each a whole number (a fraction is rounded).
std::optional<Place> parsePlace(std::string_view text);
std::string placeText(const Place& place);

enum class WindowShow { Normal = 0, Minimised = 1, Maximised = 2 };

struct WindowPlace {
    WindowShow show = WindowShow::Maximised;
    // Left, top, width and height in twips; absent when the stored value holds no
    // usable geometry (the state is still applied).
    std::optional<std::array<int, 4>> geometry;
    bool operator==(const WindowPlace&) const = default;
};

// "state|left|top|width|height": applied only when it has at least two fields. The
// geometry needs four numbers after the state and a positive width and height; the
// state is 0 (normal) or 2 (maximised), anything else keeps the design state.
std::optional<WindowPlace> parseWindowPlace(std::string_view text);
std::string windowPlaceText(WindowShow show, const std::array<int, 4>& geometry);

// A 0/1 check box value; nullopt for anything else.
std::optional<bool> parseFlag(std::string_view text);

// xt: the bets of a random ticket; "50" when empty or holding "|".
std::string randomTicketCountText(std::string_view stored);
// t3: the window of recent omissions; "1" when empty.
std::string omissionWindowText(std::string_view stored);
// The numbers the settings frame's texts give the commands, each read by its one rule.
// rc, 容错: its leading whole number; 0 for a text that does not start with a positive
// number.
int toleranceFromText(std::string_view text);
// xt, the bets of a random ticket: its leading whole number; 0 for a text that does not
// start with a positive number (negative counts are 0, fractions are cut down).
std::size_t randomCountFromText(std::string_view text);
// t3, the window N of recent omissions: its leading number rounded half to even (below
// 1 for an empty text, 0 or a word: no window).
int windowFromText(std::string_view text);

// xm: index of the selected form; 0 when missing or not a number.
int formIndex(std::string_view stored);

// The number panel's balls as the settings file stores them: one per front position
// and digit, then one per last-position value. The game's description (below this
// folder) checks at compile time that these are its own figures.
inline constexpr int kBallCount = 75;
inline constexpr int kFrontBallCount = 60;     // balls 1..60: one digit each
inline constexpr int kHighestLastCaption = 14; // balls 61..75: 00..14

// hqxz: 75 characters "0"/"1", ball c shown unless character c is "0".
std::optional<std::array<bool, kBallCount>> parseShownBalls(std::string_view text);
std::string shownBallsText(const std::array<bool, kBallCount>& shown);

// The captions of the 75 number labels: for balls 1..60 one digit, for 61..75 the
// last-position value with two digits ("00".."14").
using BallCaptions = std::array<std::string, kBallCount>;
BallCaptions defaultBallCaptions();
// hqsz: 75 characters, "0".."9" for balls 1..60, "0".."9" or "A".."E" for 61..75.
std::optional<BallCaptions> parseBallCaptions(std::string_view text);
std::string ballCaptionsText(const BallCaptions& captions);

} // namespace qxc::shell
