#include "search_info/info_fields.h"

#include <array>
#include <charconv>
#include <cstdint>

namespace search_info {

namespace {

constexpr std::string_view SEPARATORS = " \t\r";
constexpr std::array<std::string_view, 3> SKIPPED_ONE_VALUE = {"tbhits", "cpuload", "sbhits"};

bool is_skipped(std::string_view word) {
    for (const std::string_view skipped : SKIPPED_ONE_VALUE)
        if (word == skipped) return true;
    return false;
}

}  // namespace

std::vector<std::string_view> split_words(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t start = line.find_first_not_of(SEPARATORS);
    while (start != std::string_view::npos) {
        const std::size_t end = line.find_first_of(SEPARATORS, start);
        words.push_back(line.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        start = line.find_first_not_of(SEPARATORS, end);
    }
    return words;
}

template <typename Number>
std::optional<Number> read_number(std::string_view word) {
    Number value{};
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (error != std::errc() || end != word.data() + word.size()) return std::nullopt;
    return value;
}

template std::optional<int> read_number<int>(std::string_view);
template std::optional<std::int64_t> read_number<std::int64_t>(std::string_view);
template std::optional<std::uint64_t> read_number<std::uint64_t>(std::string_view);

void read_fields(std::string_view line, const std::vector<std::string_view>& words, std::size_t first, std::size_t last,
                 SearchInfo& info) {
    const auto value = [&](std::size_t at) { return at < last ? words[at] : std::string_view(); };
    for (std::size_t i = first; i < last; ++i) {
        const std::string_view word = words[i];
        if (word == "depth") {
            info.depth = read_number<int>(value(++i));
        } else if (word == "seldepth") {
            info.seldepth = read_number<int>(value(++i));
        } else if (word == "multipv") {
            info.multipv = read_number<int>(value(++i));
        } else if (word == "score") {
            const std::string_view unit = value(i + 1);
            if (unit != "cp" && unit != "mate" && unit != "win") continue;
            const std::optional<int> amount = read_number<int>(value(i + 2));
            i += 2;
            if (!amount) continue;
            Score score{unit == "cp" ? Score::Unit::CENTIPAWNS : Score::Unit::MATE, *amount, Score::Bound::EXACT};
            if (value(i + 1) == "lowerbound" || value(i + 1) == "upperbound") {
                score.bound = value(++i) == "lowerbound" ? Score::Bound::LOWER : Score::Bound::UPPER;
            }
            info.score = score;
        } else if (word == "lowerbound" || word == "upperbound") {
            // A bound written apart from its score still marks it.
            if (info.score) info.score->bound = word == "lowerbound" ? Score::Bound::LOWER : Score::Bound::UPPER;
        } else if (word == "wdl") {
            const std::optional<int> win = read_number<int>(value(i + 1));
            const std::optional<int> draw = read_number<int>(value(i + 2));
            const std::optional<int> loss = read_number<int>(value(i + 3));
            i += 3;
            if (win && draw && loss) info.wdl = Wdl{*win, *draw, *loss};
        } else if (word == "nodes") {
            info.nodes = read_number<std::uint64_t>(value(++i));
        } else if (word == "nps") {
            info.nps = read_number<std::uint64_t>(value(++i));
        } else if (word == "hashfull") {
            info.hashfull = read_number<int>(value(++i));
        } else if (word == "time") {
            info.time = read_number<std::int64_t>(value(++i));
        } else if (word == "currmove") {
            if (i + 1 < last) info.currmove = std::string(words[++i]);
        } else if (word == "currmovenumber") {
            info.currmovenumber = read_number<int>(value(++i));
        } else if (word == "string") {
            const std::size_t from = std::size_t(word.data() - line.data()) + word.size();
            const std::size_t text_start = line.find_first_not_of(' ', from);
            info.text = text_start == std::string_view::npos ? std::string() : std::string(line.substr(text_start));
            return;
        } else if (word == "pv") {
            for (std::size_t move = i + 1; move < last; ++move) info.pv.emplace_back(words[move]);
            return;
        } else if (word == "refutation" || word == "currline") {
            return;
        } else if (is_skipped(word)) {
            ++i;
        }
    }
}

}  // namespace search_info
