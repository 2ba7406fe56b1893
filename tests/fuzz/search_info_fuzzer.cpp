// An engine's report lines of any bytes: neither reader fails, and a
// "# depth" line reads as the UCI info line of the same fields does (but
// for "line", which only tornval's form has).
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_require.h"
#include "search_info/depth_line.h"
#include "search_info/info_fields.h"
#include "search_info/uci_info_line.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string rest(reinterpret_cast<const char*>(data), size);
    const std::optional<search_info::SearchInfo> uci = search_info::parse_uci_info("info depth " + rest);
    FUZZ_REQUIRE(uci.has_value());
    const std::optional<search_info::DepthLine> depth_line = search_info::parse_depth_line("# depth " + rest);
    FUZZ_REQUIRE(depth_line.has_value());
    bool has_line = false;
    for (const std::string_view word : search_info::split_words(rest)) has_line = has_line || word == "line";
    if (!has_line) FUZZ_REQUIRE(depth_line->info == *uci);
    (void)search_info::parse_uci_info(rest);
    (void)search_info::parse_depth_line(rest);
    return 0;
}
