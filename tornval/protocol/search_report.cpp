#include "protocol/search_report.h"

#include "protocol/notation_text.h"

namespace tornval::protocol {

namespace {

template <typename Number>
void add_field(std::string& text, std::string_view name, const std::optional<Number>& value) {
    if (!value) return;
    text += ' ';
    text += name;
    text += ' ';
    text += std::to_string(*value);
}

}  // namespace

std::string report_fields(const SearchInfo& info, std::string_view mate_word) {
    using search_info::Score;
    std::string text;
    add_field(text, "depth", info.depth);
    add_field(text, "seldepth", info.seldepth);
    add_field(text, "multipv", info.multipv);
    if (info.score) {
        text += " score ";
        text += info.score->unit == Score::Unit::MATE ? mate_word : "cp";
        text += ' ';
        text += std::to_string(info.score->value);
        if (info.score->bound != Score::Bound::EXACT)
            text += info.score->bound == Score::Bound::LOWER ? " lowerbound" : " upperbound";
    }
    if (info.wdl) {
        text += " wdl";
        for (const int chance : {info.wdl->win, info.wdl->draw, info.wdl->loss}) {
            text += ' ';
            text += std::to_string(chance);
        }
    }
    add_field(text, "nodes", info.nodes);
    add_field(text, "nps", info.nps);
    add_field(text, "hashfull", info.hashfull);
    add_field(text, "time", info.time);
    if (info.currmove) {
        text += " currmove ";
        text += *info.currmove;
    }
    add_field(text, "currmovenumber", info.currmovenumber);
    return text;
}

std::string depth_line(const SearchInfo& info, const Game& game) {
    if (info.text) return "# " + *info.text;
    std::string line = "#";
    line += report_fields(info, game.variant() == "checkers" ? "win" : "mate");
    if (info.pv.empty()) return line;
    const std::vector<std::string> written = game.notation_of_line(info.pv);
    if (!written.empty()) {
        // The current position is the one after notation.current moves of the game.
        const Notation notation = game.notation();
        const std::size_t plies = notation.current + (notation.second_side_first ? 1 : 0);
        const int number = notation.first_number + static_cast<int>(plies / 2);
        line += " line " + numbered_moves(written, number, plies % 2 == 1);
    }
    line += " pv";
    for (const std::string& move : info.pv) {
        line += ' ';
        line += move;
    }
    return line;
}

}  // namespace tornval::protocol
