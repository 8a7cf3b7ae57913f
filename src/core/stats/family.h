#pragma once
// What a pattern family is to the rest of the system: one record that knows its
// forms and their texts, its candidates, its hit rule over one draw, its theoretical
// counts, how the statistics run scores it, how the form view builds its items, and
// the condition a chosen item of it puts on a ticket. Every part asks the record
// (families.h finds it); no part writes a family's rule a second time.
//
// The hit rule over the history's bitsets is the record's other half: a class of
// static templates per family (in the family's header), picked once per form by
// withHitRule, so that the run's loops over candidates are compiled for each family.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/draws/drawrecord.h"
#include "core/draws/game.h"
#include "core/stats/catalogue.h"
#include "core/stats/formdescription.h"
#include "core/stats/formview.h"
#include "core/stats/randomgroupings.h"

namespace qxc::stats {

// How one family's test in a reading order went on a form text.
enum class Reading {
    NotThis, // the text is not this family's; the next test is tried
    Read,    // the form was read
    Refused, // the text is this family's kind but unreadable: no family reads it
};

// An item compiled for testing single draws (formmatch.h's ItemMatcher).
struct MatchItem {
    FormDescription form;
    int target = -1;         // 和除 residue, 除和 total, 二码跨度 difference, 三重 digit
    std::string text;        // 特征连码 run
    std::vector<int> digits; // 重号 and 不定位 digits
    std::array<unsigned, draws::kFrontPositions> allowed{}; // per position: digits allowed (bit d); grouping groups
    std::array<int, draws::kFrontPositions> classes{};      // distributions: -1 any, 0 or 1 the class
    std::vector<std::string> lastNumbers;                   // 末杀 numbers
    int first = 0, second = 0;                              // 二码跨度 positions (0-based)
};

// A draw's six digits (-1 where a character is not a digit).
using DrawDigits = std::array<int, draws::kFrontPositions>;

// Digits allowed at one position: bit d for digit d.
using DigitMask = std::uint16_t;
inline constexpr DigitMask kAllDigits = 0x3FF;

// A chosen item as ticket generation applies it: what every position allows, the
// whole-number test of the body, the last-position values it removes, and the
// condition line the ticket file prints.
struct TicketCondition {
    Family family{};
    int printPlace = 0; // the place of its family's condition lines in the ticket file
    std::string line;   // the condition line of the ticket file (UTF-8)

    // What every position allows; families without a per-position rule allow all.
    std::array<DigitMask, draws::kFrontPositions> positions{kAllDigits, kAllDigits, kAllDigits,
                                                            kAllDigits, kAllDigits, kAllDigits};

    // Whole-number tests. A number read from a text that holds none is -1, which no
    // number satisfies.
    // The form as ticket generation reads it: 和除 modulus and 除和 divisor (size) with
    // their masks, the least and greatest of 不定位 and the groupings (low, high).
    FormDescription form;
    std::string text;                                       // 特征连码 run, 重号 digits, 三重 text
    int target = -1;                                        // 和除 residue, 除和 total, 二码跨度 value
    DigitMask digitSet = 0;                                 // 不定位 digits
    std::array<DigitMask, draws::kFrontPositions> groups{}; // groupings: the group of each position
    int first = -1, second = -1; // 二码跨度: the first and last marked position (0-based)
    std::vector<int> killed;     // 末杀: last-position values removed (two-digit groups only)

    // The family's whole-number test; none for per-position and last-position families.
    using BodyTest = bool (*)(const TicketCondition&, const DrawDigits&);
    BodyTest bodyTest = nullptr;

    // True when the six digits (positions 1..6) pass this item's whole-number test;
    // per-position and last-position families always pass here.
    bool acceptsBody(const DrawDigits& digits) const { return bodyTest == nullptr || bodyTest(*this, digits); }
    bool hasWholeNumberTest() const { return bodyTest != nullptr; }
};

// How the statistics run treats a family's forms.
struct RunRules {
    // With fewer than N hits the score is D − N + 1 rather than D − k.
    bool shortWindowFromN = false;
    // A candidate's score is weighted by its table entry, the wanted index is 15 × the
    // score, and a row is kept only with occurrences and a legend no earlier form of
    // such a family gave.
    bool weighted = false;
    // No row when the best score is 0.
    bool needsPositiveScore = false;
    // The scan ends at the first candidate without any hit (score D).
    bool stopAtFullScore = false;
    // A form counts on the progress bar even when it gives no row.
    bool stepsWithoutRow = false;
};

// The context the form view hands a family's builder (formviewbuild.h).
struct ViewContext;

class FamilyRules {
public:
    explicit FamilyRules(Family family) : m_family(family) {}
    virtual ~FamilyRules() = default;
    FamilyRules(const FamilyRules&) = delete;
    FamilyRules& operator=(const FamilyRules&) = delete;

    Family family() const { return m_family; }

    // --- forms and their texts
    // Appends the catalogue's forms of the family, in run order.
    virtual void addForms(std::vector<PatternForm>& forms) const = 0;
    // The three reading orders of form texts (formdescription.h); the family's own
    // test in each. A test that does not read leaves form as it found it.
    virtual Reading readMatching(std::string_view text, FormDescription& form) const;
    virtual Reading readView(std::string_view text, std::string_view positionCode, FormDescription& form) const;
    virtual Reading readTicket(std::string_view text, FormDescription& form) const;

    // The name a player knows the family by, as the form list's search finds it
    // ("除和", "随机分组"); form is formText as the matching order reads it.
    virtual std::string searchName(std::string_view formText, const FormDescription& form) const = 0;

    // --- candidates and their counts
    virtual std::size_t candidateCount(const PatternForm& form) const = 0;
    virtual std::string itemText(const PatternForm& form, std::size_t index, const GroupingOrders& orders) const = 0;
    // How many of the 15,000,000 draws satisfy candidate index.
    virtual long long betsNeeded(const PatternForm& form, std::size_t index) const = 0;

    // The chance that an item holds in one draw when it is not its bets over every
    // number (the backtest's calibration); nullopt for that share.
    virtual std::optional<double> countedChance(std::string_view) const { return std::nullopt; }

    // --- the statistics run
    virtual RunRules runRules() const { return {}; }
    // The wanted-index divisor (10000, 20000 or 30000); 0 for the weighted families.
    virtual int divisor() const { return 10000; }
    virtual long long wantedIndex(long long score, long long bets) const { return score * bets / divisor(); }
    // The weights of the candidates (weighted families); nullptr otherwise.
    virtual const std::vector<int>* candidateWeights(const PatternForm&) const { return nullptr; }
    // Progress steps a form counts before it runs (forms the catalogue leaves out).
    virtual int stepsBefore(const PatternForm&) const { return 0; }
    // False when the form cannot run with the stored groupings; orders set otherwise.
    virtual bool prepareRun(const PatternForm&, const RandomGroupings&, GroupingOrders&) const { return true; }

    // --- one draw
    virtual void readMatchItem(std::string_view itemText, MatchItem& item) const = 0;
    // previous is the draw before (nullptr for the oldest).
    virtual bool matches(const MatchItem& item, const DrawDigits& digits, const draws::DrawRecord& draw,
                         const draws::DrawRecord* previous) const = 0;
    // True when the family's rule reads the draw before the one tested.
    virtual bool readsPreviousDraw() const { return false; }

    // --- the form view
    // Fills the factors and bets of the form's items; a form whose parameters leave no
    // items returns with no factors (no rows).
    virtual FormView::Status buildView(const ViewContext& context, FormView::Items& items) const = 0;
    // The view asks before it computes a form of this family (its items can be a million).
    virtual bool asksBeforeView() const { return false; }
    // What the view writes to the scratch file beside it (one line per candidate); none by default.
    virtual std::optional<std::string> viewScratchText(const FormDescription&) const { return std::nullopt; }

    // --- tickets
    // Fills item (its form already read by the ticket order) from the row's texts.
    virtual void compileTicket(std::string_view formText, std::string_view itemText, std::string_view latestDigits,
                               TicketCondition& item) const = 0;
    // nullopt when a (form, item) pair given by hand has the shape of the form's
    // candidates; otherwise what the form's items look like. ticketForm is the form as
    // ticket generation reads it.
    virtual std::optional<std::string> itemProblem(std::string_view formText, std::string_view itemText,
                                                   const FormDescription& ticketForm) const = 0;

private:
    Family m_family;
};

// The record of a family (the lookup, families.cpp).
const FamilyRules& familyRules(Family family);

// Every family, in the order of Family (the catalogue's run order).
const std::array<const FamilyRules*, kFamilyCount>& allFamilies();

// The place of a family's condition lines in a ticket file (0 first).
int ticketPrintPlace(Family family);

} // namespace qxc::stats
