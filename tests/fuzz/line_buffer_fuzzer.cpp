// A child's output cut into arbitrary chunks, under every choice of line
// rules: the lines the buffer gives equal those of the whole output cut at
// once, no line and no kept tail is longer than the rules allow, and finish
// makes the tail a line only when the rules say so.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_require.h"
#include "process/line_buffer.h"

namespace {

using process::LineRules;

// A line as the tests compare it: its text, or a mark for a line too long.
std::string shown(const process::Line& line) { return line.too_long ? std::string(1, '\x7f') + "too long" : line.text; }

// What the rules make of one line's bytes (without its line end).
process::Line cut_line(std::string_view raw, const LineRules& rules) {
    const bool lf = rules.ends == LineRules::Ends::LF;
    std::string_view text = raw;
    if (lf && text.size() <= rules.max_line_bytes + 1 && text.ends_with('\r')) text.remove_suffix(1);
    process::Line line;
    if (text.size() <= rules.max_line_bytes) {
        line.text = text;
    } else if (rules.overlong == LineRules::Overlong::MARK) {
        line.too_long = true;
    } else {
        line.text = raw.substr(0, rules.max_line_bytes);
    }
    return line;
}

struct Expected {
    std::vector<std::string> lines;
    std::string unfinished;
};

// The lines of the whole text at once, and the tail kept after it.
Expected whole_text_lines(std::string_view text, const LineRules& rules, bool finish) {
    const std::string_view ends = rules.ends == LineRules::Ends::LF ? std::string_view("\n") : std::string_view("\r\n");
    Expected expected;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find_first_of(ends, start)) != std::string_view::npos; start = end + 1) {
        expected.lines.push_back(shown(cut_line(text.substr(start, end - start), rules)));
    }
    const std::string_view tail = text.substr(start);
    const std::size_t room = rules.max_line_bytes + (rules.ends == LineRules::Ends::LF ? 1 : 0);
    if (finish) {
        if (!tail.empty() && rules.last_line_without_end) expected.lines.push_back(shown(cut_line(tail, rules)));
    } else if (rules.overlong == LineRules::Overlong::CUT) {
        expected.unfinished = tail.substr(0, room);
    } else if (tail.size() <= room) {
        expected.unfinished = tail;
    }
    return expected;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    LineRules rules;
    rules.ends = input.ConsumeBool() ? LineRules::Ends::LF : LineRules::Ends::CR_OR_LF;
    rules.overlong = input.ConsumeBool() ? LineRules::Overlong::MARK : LineRules::Overlong::CUT;
    rules.last_line_without_end = input.ConsumeBool();
    // A small cap makes over-long lines common; 0 stands for the default cap.
    const auto cap_choice = input.ConsumeIntegralInRange<std::size_t>(0, 40);
    rules.max_line_bytes = cap_choice == 0 ? LineRules::DEFAULT_MAX_LINE_BYTES : cap_choice;
    const bool finish = input.ConsumeBool();
    std::vector<std::size_t> cuts(input.ConsumeIntegralInRange<std::size_t>(0, 24));
    for (std::size_t& cut : cuts) cut = input.ConsumeIntegralInRange<std::size_t>(0, 64);
    const std::string text = input.ConsumeRemainingBytesAsString();

    process::LineBuffer buffer(rules);
    std::vector<std::string> lines;
    const auto take_all = [&] {
        while (const std::optional<process::Line> line = buffer.take()) {
            FUZZ_REQUIRE(line->text.size() <= rules.max_line_bytes);
            FUZZ_REQUIRE(!line->too_long || line->text.empty());
            lines.push_back(shown(*line));
        }
    };
    std::string_view rest = text;
    for (const std::size_t cut : cuts) {
        const std::string_view chunk = rest.substr(0, std::min(cut, rest.size()));
        rest.remove_prefix(chunk.size());
        buffer.append(chunk);
        FUZZ_REQUIRE(buffer.unfinished().size() <= rules.max_line_bytes + 1);
        take_all();
    }
    buffer.append(rest);
    if (finish) buffer.finish();
    take_all();

    const Expected expected = whole_text_lines(text, rules, finish);
    FUZZ_REQUIRE(lines == expected.lines);
    FUZZ_REQUIRE(buffer.unfinished() == expected.unfinished);
    return 0;
}
