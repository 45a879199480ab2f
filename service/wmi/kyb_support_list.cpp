/*
 * Holds the board table and finds a row by its code. The rows are a compile-time constant, so the
 * static_asserts stop the build when an edit breaks the table's rules or its expected feature
 * counts; the exported array is a copy of those checked rows.
 */
#include "wmi/kyb_support_list.h"

namespace {

constexpr bool Y = true;
constexpr bool N = false;

// clang-format off
constexpr std::array<KybBoardRow, kKybBoardCount> kRows{{
    //  code     adv always LED EC  2-ports
    {"KYBM1",    Y,  N,     Y,  N,  Y},   // the Kyb mini PC
    {"KYBM2",    Y,  N,     N,  N,  N},
    {"KYBM3",    Y,  N,     N,  N,  N},
    {"KYBM4",    Y,  N,     N,  N,  N},
    {"KYBN1",    Y,  N,     N,  N,  N},
    {"KYBN2",    Y,  N,     N,  N,  N},
    {"KYBN3",    Y,  N,     N,  N,  N},
    {"KYBP1",    Y,  N,     N,  N,  N},
    {"KYBP2",    Y,  N,     N,  N,  N},
    {"KYBP3",    Y,  N,     N,  N,  N},
    {"KYBQ1",    Y,  N,     N,  N,  N},
    {"KYBQ2",    Y,  N,     N,  N,  N},
    {"KYBR1",    Y,  N,     N,  N,  N},
    {"KYBR2",    Y,  N,     N,  N,  N},
    {"KYB_S",    Y,  N,     N,  N,  N},
    {"KYB_T",    Y,  N,     N,  N,  N},
    {"KYBA1",    N,  Y,     N,  N,  N},
    {"KYBA2",    N,  Y,     N,  N,  N},
    {"KYBA3",    N,  Y,     N,  N,  N},
    {"KYBE1",    N,  Y,     N,  Y,  N},   // its watchdog is the embedded controller's
}};
// clang-format on

constexpr std::size_t count(bool KybBoardRow::*column) {
    // Counts the rows in which the given column is true; the pointer to member lets one function
    // serve each feature flag.
    std::size_t n = 0;
    for (const auto& r : kRows) n += r.*column ? 1 : 0;
    return n;
}

constexpr bool wellFormed() {
    for (std::size_t i = 0; i < kRows.size(); ++i) {
        const auto& r = kRows[i];
        if (r.code.size() != 5) return false;
        for (char c : r.code)
            if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) return false;
        // Comparing with the earlier rows alone still covers every pair once, so a duplicate code
        // fails the build.
        for (std::size_t j = 0; j < i; ++j)
            if (kRows[j].code == r.code) return false;
        // The always-on watchdog is exactly the boards without advanced settings,
        // and the EC watchdog is one of them.
        if (r.alwaysEnabledWdt == r.advancedSettings) return false;
        if (r.ecWatchdog && !r.alwaysEnabledWdt) return false;
    }
    return true;
}

// Adding a board or changing a flag means updating the counts below too: 16 boards with advanced
// settings and 4 always-on ones make up the 20 rows.
static_assert(wellFormed());
static_assert(count(&KybBoardRow::advancedSettings) == 16);
static_assert(count(&KybBoardRow::alwaysEnabledWdt) == 4);
static_assert(count(&KybBoardRow::hardwareLed) == 1);
static_assert(count(&KybBoardRow::ecWatchdog) == 1);
static_assert(count(&KybBoardRow::failoverNeedsTwoPorts) == 1);

}  // namespace

const std::array<KybBoardRow, kKybBoardCount> KybSupportList = kRows;

// Every code in the table has five characters, so an empty or shorter code finds nothing. The
// returned pointer refers to the static table and must not be deleted.
const KybBoardRow* findKybBoard(std::string_view code) {
    for (const auto& r : KybSupportList)
        if (r.code == code) return &r;
    return nullptr;
}
