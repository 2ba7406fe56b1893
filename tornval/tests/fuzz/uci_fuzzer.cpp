// UCI command lines, one at a time, through tornval's UCI layer. Every reply
// is a UCI line; "isready" gets exactly one "readyok"; a "position" line
// either sets the position it names (every move legal, the FEN written back
// reads back as the same position) or is refused with an "info string" and
// changes nothing; every "go" ends with exactly one "bestmove", a legal move
// of the current position, or "0000" when it has none.
//
// The harness keeps runs short: every "go" is followed at once by "stop", so
// no search outlives its line (the search has tests of its own), and a Hash
// size above a few megabytes is left out.
#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "captured_output.h"
#include "chess/movegen.h"
#include "chess/position.h"
#include "chess/search.h"
#include "fuzz_require.h"
#include "protocol/command.h"
#include "protocol/event_queue.h"
#include "protocol/output.h"
#include "uci/uci_command.h"
#include "uci/uci_protocol.h"

namespace {

using namespace tornval;

constexpr std::size_t MAX_LINE_BYTES = 64 * 1024;
constexpr std::size_t MAX_LINES = 64;

bool is_uci_reply(const std::string& line) {
    for (const char c : line)
        if (static_cast<unsigned char>(c) < 0x20 && c != '\t') return false;
    for (const std::string_view prefix : {"id ", "option name ", "info ", "bestmove "})
        if (line.starts_with(prefix)) return true;
    return line == "uciok" || line == "readyok";
}

// The position a "position" line names, worked out apart from the engine;
// nothing when the line must be refused.
std::optional<chess::Position> named_position(const std::vector<std::string>& words) {
    std::string error;
    const std::optional<uci::PositionCommand> command = uci::parse_position(words, error);
    if (!command) return std::nullopt;
    std::optional<chess::Position> position =
        command->fen.empty() ? chess::Position() : chess::Position::from_fen(command->fen, error);
    if (!position) return std::nullopt;
    // What the engine accepts writes back as a FEN that reads back the same.
    const std::optional<chess::Position> again = chess::Position::from_fen(position->fen(), error);
    FUZZ_REQUIRE(again && again->fen() == position->fen() && again->key() == position->key());
    for (const std::string& text : command->moves) {
        const std::optional<chess::Move> move = chess::parse_uci_move(*position, text);
        if (!move) return std::nullopt;
        // Read leniently: a promotion letter in capitals, or none for a queen.
        std::string lower = text;
        for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
        FUZZ_REQUIRE(move->to_uci() == lower || (lower.size() == 4 && move->to_uci() == lower + "q"));
        position->make_move(*move);
    }
    return position;
}

class Session {
public:
    // The smallest table, so that making one for every input costs little.
    Session() : protocol_(output_, events_, 1) {}
    ~Session() { (void)protocol_.handle(protocol::Event{protocol::Event::Kind::END_OF_INPUT, {}, 0, {}}); }

    // Sends one line; false once the engine has ended.
    bool send(std::string_view line) {
        if (line.size() > MAX_LINE_BYTES) {
            FUZZ_REQUIRE(handle(protocol::Event{protocol::Event::Kind::LINE_TOO_LONG, {}, 0, {}}));
            FUZZ_REQUIRE(replies().size() == 1);
            return true;
        }
        const auto [word, words] = uci::parse_command_line(line);
        if (word == "setoption" && std::string(line).find("Hash") != std::string::npos &&
            std::string(line).find("Clear") == std::string::npos) {
            return true;
        }
        const bool perft = word == "go" && !words.empty() && words.front() == "perft";
        // A deep count runs for seconds on the protocol's own thread, as other engines' do.
        if (perft && words.size() == 2 && words[1].size() == 1 && words[1][0] > '3' && words[1][0] <= '9') return true;
        const bool open = handle(protocol::Event{protocol::Event::Kind::LINE, std::string(line), 0, {}});
        if (word == "quit") {
            FUZZ_REQUIRE(!open);
            return false;
        }
        FUZZ_REQUIRE(open);
        if (word == "go") {
            FUZZ_REQUIRE(handle(protocol::Event{protocol::Event::Kind::LINE, "stop", 0, {}}));
        }
        if (perft) {
            check_perft(lines_of(text_.take()));
            return true;
        }
        const std::vector<std::string> answer = replies();
        if (word == "isready") FUZZ_REQUIRE(count(answer, "readyok") == 1);
        if (word == "position") check_position(words, answer);
        if (word == "ucinewgame") model_ = chess::Position();
        if (word == "go") check_best_move(answer);
        return true;
    }

private:
    bool handle(const protocol::Event& event) {
        const bool open = protocol_.handle(event);
        // The end of a stopped search comes as an event; the engine takes it too.
        while (const std::optional<protocol::Event> pending = events_.pop_until(std::chrono::steady_clock::now())) {
            FUZZ_REQUIRE(protocol_.handle(*pending));
        }
        return open;
    }

    std::vector<std::string> replies() {
        std::vector<std::string> lines = lines_of(text_.take());
        for (const std::string& line : lines) FUZZ_REQUIRE(is_uci_reply(line));
        return lines;
    }

    static std::size_t count(const std::vector<std::string>& lines, std::string_view prefix) {
        std::size_t n = 0;
        for (const std::string& line : lines) n += line.starts_with(prefix) ? 1 : 0;
        return n;
    }

    // "go perft N": a count for each legal move ("e2e4: 20"), a blank line,
    // "Nodes searched: TOTAL" and a blank line; or the depth refused.
    void check_perft(const std::vector<std::string>& answer) {
        if (answer.size() == 1) {
            FUZZ_REQUIRE(answer[0].starts_with("info string go perft takes a depth"));
            return;
        }
        chess::MoveList legal;
        chess::generate_legal(model_, legal);
        const auto moves = static_cast<std::size_t>(legal.size());
        FUZZ_REQUIRE(answer.size() == moves + 3);
        std::uint64_t total = 0;
        for (std::size_t i = 0; i < moves; ++i) {
            const std::string& line = answer[i];
            const std::size_t colon = line.find(": ");
            FUZZ_REQUIRE(colon != std::string::npos);
            FUZZ_REQUIRE(chess::parse_uci_move(model_, line.substr(0, colon)).has_value());
            total += std::stoull(line.substr(colon + 2));
        }
        FUZZ_REQUIRE(answer[moves].empty() && answer.back().empty());
        FUZZ_REQUIRE(answer[moves + 1] == "Nodes searched: " + std::to_string(total));
    }

    void check_position(const std::vector<std::string>& words, const std::vector<std::string>& answer) {
        const std::optional<chess::Position> position = named_position(words);
        const bool refused = count(answer, "info string position refused") == 1;
        FUZZ_REQUIRE(refused == !position.has_value());
        if (position) model_ = *position;
    }

    void check_best_move(const std::vector<std::string>& answer) {
        FUZZ_REQUIRE(count(answer, "bestmove ") == 1);
        const std::string& line = answer.back();
        FUZZ_REQUIRE(line.starts_with("bestmove "));
        const std::vector<std::string> words = tornval::split_words(line);
        chess::MoveList legal;
        chess::generate_legal(model_, legal);
        if (legal.empty()) {
            FUZZ_REQUIRE(words.size() == 2 && words[1] == "0000");
            return;
        }
        FUZZ_REQUIRE(words.size() == 2 || (words.size() == 4 && words[2] == "ponder"));
        const std::optional<chess::Move> best = chess::parse_uci_move(model_, words[1]);
        FUZZ_REQUIRE(best.has_value());
        if (words.size() == 4) {
            chess::Position after = model_;
            after.make_move(*best);
            FUZZ_REQUIRE(chess::parse_uci_move(after, words[3]).has_value());
        }
    }

    CapturedOutput text_;
    std::ostream stream_{&text_};
    protocol::Output output_{stream_};
    protocol::EventQueue events_;
    uci::UciProtocol protocol_;
    chess::Position model_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    Session session;
    std::size_t start = 0;
    for (std::size_t lines = 0; start < input.size() && lines < MAX_LINES; ++lines) {
        const std::size_t end = std::min(input.find('\n', start), input.size());
        if (!session.send(input.substr(start, end - start))) break;
        start = end + 1;
    }
    return 0;
}
