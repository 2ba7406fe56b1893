#include "uci/uci_info_line.h"

#include <array>
#include <vector>

#include "uci/uci_command.h"

namespace tornval::uci {

namespace {

// The one-value fields kept, in the order tornval writes them (score and pv
// have their own place between them).
constexpr std::array<std::string_view, 2> BEFORE_SCORE = {"depth", "seldepth"};
constexpr std::array<std::string_view, 4> AFTER_SCORE = {"nodes", "nps", "hashfull", "time"};
// Words of an info line that are followed by one value the bridge does not show.
constexpr std::array<std::string_view, 6> SKIPPED_ONE_VALUE = {"multipv", "currmove", "currmovenumber",
                                                               "tbhits",  "cpuload",  "sbhits"};

struct Thinking {
    std::array<std::string, 2> before;
    std::array<std::string, 4> after;
    std::string score;  // "cp 31" or "mate 3"
    std::string pv;
    bool bound = false;
    bool other_line = false;  // multipv above 1, or currmove
};

template <std::size_t N>
int index_of(const std::array<std::string_view, N>& words, const std::string& word) {
    for (std::size_t i = 0; i < N; ++i)
        if (words[i] == word) return static_cast<int>(i);
    return -1;
}

Thinking read_thinking(const std::vector<std::string>& words) {
    Thinking thinking;
    for (std::size_t i = 1; i < words.size(); ++i) {
        const std::string& word = words[i];
        const bool has_value = i + 1 < words.size();
        if (const int at = index_of(BEFORE_SCORE, word); at >= 0 && has_value) {
            thinking.before[std::size_t(at)] = words[++i];
        } else if (const int later = index_of(AFTER_SCORE, word); later >= 0 && has_value) {
            thinking.after[std::size_t(later)] = words[++i];
        } else if (word == "score" && i + 2 < words.size() && (words[i + 1] == "cp" || words[i + 1] == "mate")) {
            thinking.score = words[i + 1] + ' ' + words[i + 2];
            i += 2;
        } else if (word == "lowerbound" || word == "upperbound") {
            thinking.bound = true;
        } else if (word == "wdl") {
            i += 3;
        } else if (index_of(SKIPPED_ONE_VALUE, word) >= 0) {
            if (word == "currmove" || (word == "multipv" && has_value && words[i + 1] != "1")) {
                thinking.other_line = true;
            }
            ++i;
        } else if (word == "pv") {
            for (std::size_t move = i + 1; move < words.size(); ++move)
                thinking.pv += (thinking.pv.empty() ? "" : " ") + words[move];
            break;
        }
    }
    return thinking;
}

}  // namespace

std::optional<std::string> shown_thinking(std::string_view line) {
    const std::vector<std::string> words = split_words(line);
    if (words.empty()) return std::nullopt;
    if (words[0] != "info") return "# " + std::string(line);
    if (words.size() > 1 && words[1] == "string") return "# " + std::string(line);

    const Thinking thinking = read_thinking(words);
    if (thinking.bound || thinking.other_line || thinking.before[0].empty() || thinking.score.empty() ||
        thinking.pv.empty()) {
        return std::nullopt;
    }
    std::string shown = "#";
    for (std::size_t i = 0; i < BEFORE_SCORE.size(); ++i)
        if (!thinking.before[i].empty()) shown += ' ' + std::string(BEFORE_SCORE[i]) + ' ' + thinking.before[i];
    shown += " score " + thinking.score;
    for (std::size_t i = 0; i < AFTER_SCORE.size(); ++i)
        if (!thinking.after[i].empty()) shown += ' ' + std::string(AFTER_SCORE[i]) + ' ' + thinking.after[i];
    return shown + " pv " + thinking.pv;
}

}  // namespace tornval::uci
