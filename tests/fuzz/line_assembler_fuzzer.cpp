// Engine output cut into arbitrary chunks: the lines the assembler joins
// across the cuts equal the lines of the whole output read at once.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "engine/line_assembler.h"
#include "fuzz_require.h"

namespace {

struct Expected {
    std::vector<std::string> lines;
    std::string pending;
};

// The lines of the whole text: cut at every CR and LF, each kept to its
// first max_tail bytes, empty lines and repeats of the line before dropped.
Expected whole_text_lines(std::string_view text, std::size_t max_tail) {
    Expected expected;
    std::string previous = " ";
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != '\r' && text[i] != '\n') continue;
        const std::string line(text.substr(start, std::min(i - start, max_tail)));
        if (i == text.size()) {
            expected.pending = line;
        } else if (!line.empty() && line != previous) {
            expected.lines.push_back(line);
            previous = line;
        }
        start = i + 1;
    }
    return expected;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    // A small cap makes cut lines common; 0 stands for the assembler's own cap.
    const auto cap_choice = input.ConsumeIntegralInRange<std::size_t>(0, 40);
    const std::size_t max_tail = cap_choice == 0 ? LineAssembler::DEFAULT_MAX_TAIL : cap_choice;
    std::vector<std::size_t> cuts(input.ConsumeIntegralInRange<std::size_t>(0, 24));
    for (std::size_t& cut : cuts) cut = input.ConsumeIntegralInRange<std::size_t>(0, 64);
    const std::string text = input.ConsumeRemainingBytesAsString();

    LineAssembler assembler(max_tail);
    std::vector<std::string> lines;
    std::string_view rest = text;
    for (const std::size_t cut : cuts) {
        const std::string_view chunk = rest.substr(0, std::min(cut, rest.size()));
        rest.remove_prefix(chunk.size());
        for (std::string& line : assembler.assemble_lines(chunk)) lines.push_back(std::move(line));
    }
    for (std::string& line : assembler.assemble_lines(rest)) lines.push_back(std::move(line));

    const Expected expected = whole_text_lines(text, max_tail);
    FUZZ_REQUIRE(lines == expected.lines);
    FUZZ_REQUIRE(assembler.pending() == expected.pending);
    FUZZ_REQUIRE(assembler.last_line() == (lines.empty() ? std::string(" ") : lines.back()));
    for (const std::string& line : lines) FUZZ_REQUIRE(line.size() <= max_tail);
    return 0;
}
