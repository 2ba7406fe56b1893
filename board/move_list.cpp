#include "board/move_list.h"

#include <charconv>

#include "common/text.h"

namespace analysis {

namespace {

constexpr std::string_view NOTATION_PREFIX = "# notation ";
constexpr std::string_view MOVES_PREFIX = "moves";

std::optional<int> number_of(std::string_view word) {
    int value = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (error != std::errc() || end != word.data() + word.size() || value < 0) return std::nullopt;
    return value;
}

}  // namespace

std::optional<MoveList> parse_notation(std::string_view line) {
    if (!line.starts_with(NOTATION_PREFIX)) return std::nullopt;
    const std::vector<std::string_view> words = text::split_words(line.substr(NOTATION_PREFIX.size()));
    if (words.empty()) return std::nullopt;
    const std::optional<int> current = number_of(words[0]);
    if (!current) return std::nullopt;
    MoveList list;
    for (std::size_t index = 1; index < words.size(); ++index) {
        const std::string_view word = words[index];
        const std::size_t dot = word.find('.');
        if (dot == std::string_view::npos) {
            list.moves.emplace_back(word);
            continue;
        }
        // A move number: "12." before the first side's move, "12..." before the other's.
        const std::optional<int> number = number_of(word.substr(0, dot));
        if (!number) return std::nullopt;
        if (list.moves.empty()) {
            list.first_number = *number;
            list.second_side_first = word.substr(dot) == "...";
        }
    }
    if (static_cast<std::size_t>(*current) > list.moves.size()) return std::nullopt;
    list.current = static_cast<std::size_t>(*current);
    return list;
}

std::optional<MoveList> parse_moves_line(std::string_view line) {
    if (line != MOVES_PREFIX && !line.starts_with("moves ")) return std::nullopt;
    MoveList list;
    for (const std::string_view word : text::split_words(line.substr(MOVES_PREFIX.size())))
        list.moves.emplace_back(word);
    list.current = list.moves.size();
    return list;
}

int row_count(const MoveList& list) {
    const std::size_t cells = list.moves.size() + (list.second_side_first ? 1 : 0);
    return static_cast<int>((cells + 1) / 2);
}

MoveCell cell_of(const MoveList& list, std::size_t index) {
    const std::size_t cell = index + (list.second_side_first ? 1 : 0);
    return {static_cast<int>(cell / 2), static_cast<int>(cell % 2)};
}

std::optional<std::size_t> move_at(const MoveList& list, MoveCell cell) {
    if (cell.row < 0 || cell.column < 0 || cell.column > 1) return std::nullopt;
    const std::size_t place = static_cast<std::size_t>(cell.row) * 2 + static_cast<std::size_t>(cell.column);
    const std::size_t skipped = list.second_side_first ? 1 : 0;
    if (place < skipped || place - skipped >= list.moves.size()) return std::nullopt;
    return place - skipped;
}

std::string row_number(const MoveList& list, int row) { return std::to_string(list.first_number + row) + "."; }

std::array<std::string_view, 2> side_names(std::string_view game_type) {
    if (game_type == "chess") return {"White", "Black"};
    return {"Black", "White"};
}

}  // namespace analysis
