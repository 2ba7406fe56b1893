#include "engine/line_assembler.h"

#include <optional>
#include <utility>

// Every CR and every LF ends a line; an over-long line keeps its first max_tail bytes.
LineAssembler::LineAssembler(std::size_t max_tail)
    : lines_({.ends = process::LineRules::Ends::CR_OR_LF,
              .max_line_bytes = max_tail,
              .overlong = process::LineRules::Overlong::CUT,
              .last_line_without_end = false}) {}

std::vector<std::string> LineAssembler::assemble_lines(std::string_view chunk) {
    std::vector<std::string> lines;
    lines_.append(chunk);
    while (std::optional<process::Line> line = lines_.take()) {
        if (!line->text.empty() && line->text != last_line_) {
            last_line_ = line->text;
            lines.push_back(std::move(line->text));
        }
    }
    return lines;
}

std::vector<LineAssembler::Line> LineAssembler::assemble_every_line(std::string_view chunk) {
    std::vector<Line> lines;
    lines_.append(chunk);
    while (std::optional<process::Line> line = lines_.take()) {
        if (line->text.empty()) continue;
        const bool kept = line->text != last_line_;
        if (kept) last_line_ = line->text;
        lines.push_back({std::move(line->text), kept});
    }
    return lines;
}
