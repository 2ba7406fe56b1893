// Command lines, one at a time, through the engine's protocol layer in both
// games. Every reply is one of the protocol's kinds of line, and after the
// last line the engine's position reads back through setboard, and its game
// through save and load.
//
// The harness keeps runs short and its files in one folder: "go" is left out
// and "force" follows "new" and "variant", so the engine never starts its
// search (the search has tests and the soak of its own); perft deeper than 2
// is left out; save and load use a file of the line's name in a folder of
// the run's own.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "captured_output.h"
#include "checkers/move.h"
#include "fuzz_require.h"
#include "protocol/command.h"
#include "protocol/engine_protocol.h"
#include "protocol/event_queue.h"
#include "protocol/game_factory.h"
#include "protocol/output.h"

namespace {

namespace fs = std::filesystem;
using namespace tornval::protocol;

constexpr std::size_t MAX_LINE_BYTES = 64 * 1024;
constexpr int MAX_HARNESS_PERFT = 2;
constexpr std::size_t MAX_FILE_NAME = 24;

// A line the board can sort: an error, a comment, a position, a move list, a
// result, or a status line (which never holds '/').
bool is_protocol_reply(const std::string& line) {
    if (line.empty()) return false;
    for (const char c : line)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
    for (const std::string_view prefix : {"error (", "# ", "position ", "moves", "1-0 {", "0-1 {", "1/2-1/2 {"})
        if (line.starts_with(prefix)) return true;
    return line.find('/') == std::string::npos && line.front() != '#' && line.front() != '>';
}

bool has_error(const std::vector<std::string>& replies) {
    for (const std::string& reply : replies)
        if (reply.starts_with("error")) return true;
    return false;
}

// The engine as its main function runs it, fed by the harness instead of the input thread.
class Session {
public:
    Session(std::string_view variant, fs::path folder)
        : folder_(std::move(folder)), protocol_(make_game(variant), output_, events_) {
        send("force");
    }

    // Sends a line as the input thread would hand it over; the replies it got.
    std::vector<std::string> send(std::string_view line) {
        if (line.size() > MAX_LINE_BYTES) {
            open_ = protocol_.handle(Event{Event::Kind::LINE_TOO_LONG, {}, 0, {}}) && open_;
            return replies();
        }
        const std::optional<std::string> sent = adapted(line);
        if (!sent) return {};
        open_ = protocol_.handle(Event{Event::Kind::LINE, *sent, 0, {}}) && open_;
        std::vector<std::string> answer = replies();
        const Command command = parse_command(*sent);
        if (command.word == "perft" && !has_error(answer)) {
            // The count runs on the search thread; its end comes as an event.
            for (Event event = events_.pop();; event = events_.pop()) {
                const bool done = event.kind == Event::Kind::JOB_DONE;
                FUZZ_REQUIRE(protocol_.handle(event));
                if (done) break;
            }
            for (std::string& line : replies()) answer.push_back(std::move(line));
        }
        if (command.word == "new" || command.word == "variant") send("force");
        return answer;
    }

    // The one reply to a query, such as getboard.
    std::string ask(std::string_view query) {
        const std::vector<std::string> answer = send(query);
        FUZZ_REQUIRE(answer.size() == 1);
        return answer.front();
    }

    [[nodiscard]] bool open() const { return open_; }

private:
    std::vector<std::string> replies() {
        std::vector<std::string> lines = lines_of(text_.take());
        for (const std::string& line : lines) FUZZ_REQUIRE(is_protocol_reply(line));
        return lines;
    }

    // The line the harness sends in place of line, or nothing.
    std::optional<std::string> adapted(std::string_view line) const {
        const Command command = parse_command(line);
        if (command.word == "go") return std::nullopt;
        if (command.word == "perft") {
            const std::optional<int> depth = parse_number(command.rest, 0, 999999999);
            if (depth && *depth > MAX_HARNESS_PERFT) return std::nullopt;
        }
        if ((command.word == "save" || command.word == "load") && !command.rest.empty())
            return command.word + " " + in_folder(command.rest).string();
        return std::string(line);
    }

    // The file of that name in the run's folder; the folder itself for a name with no usable letter.
    fs::path in_folder(std::string_view name) const {
        std::string safe;
        for (const char c : name) {
            const bool usable = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                                c == '.' || c == '_' || c == '-';
            if (usable && safe.size() < MAX_FILE_NAME) safe += c;
        }
        if (safe.find_first_not_of('.') == std::string::npos) return folder_;
        return folder_ / safe;
    }

    fs::path folder_;
    CapturedOutput text_;
    std::ostream stream_{&text_};
    Output output_{stream_};
    EventQueue events_;
    EngineProtocol protocol_;
    bool open_ = true;
};

std::vector<std::string> words_of(std::string_view text) {
    std::vector<std::string> words;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = std::min(text.find(' ', start), text.size());
        if (end > start) words.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    return words;
}

// The handshake's answer: the engine's name with its game, then the game alone.
std::string variant_of(Session& session) {
    const std::vector<std::string> answer = session.send("marlivant");
    FUZZ_REQUIRE(answer.size() == 2);
    const std::string& name = answer[0];
    const std::size_t open = name.rfind('(');
    FUZZ_REQUIRE(open != std::string::npos && name.ends_with(')'));
    const std::string variant = name.substr(open + 1, name.size() - open - 2);
    FUZZ_REQUIRE(answer[1] == "# variant " + variant);
    return variant;
}

// The position reads back through setboard; the whole game through save and load.
void check_round_trips(Session& session, const fs::path& folder) {
    const std::string variant = variant_of(session);
    const std::string position = session.ask("getboard");
    FUZZ_REQUIRE(position.starts_with("position "));
    Session fresh(variant, folder);
    FUZZ_REQUIRE(fresh.send("setboard " + position.substr(9)).empty());
    FUZZ_REQUIRE(fresh.ask("getboard") == position);

    session.send("end");
    const std::vector<std::string> moves = words_of(session.ask("getmoves"));
    FUZZ_REQUIRE(session.send("save final.mvg").empty());
    Session loaded(variant, folder);
    FUZZ_REQUIRE(loaded.send("load final.mvg") == std::vector<std::string>{"# variant " + variant});
    const std::vector<std::string> loaded_moves = words_of(loaded.ask("getmoves"));
    if (variant == CHESS) {
        FUZZ_REQUIRE(loaded_moves == moves);
    } else {
        // A jump left unfinished at the end is no move of a saved game.
        FUZZ_REQUIRE(loaded_moves.size() <= moves.size());
        FUZZ_REQUIRE(moves.size() - loaded_moves.size() < std::size_t(tornval::checkers::MAX_HOPS));
        FUZZ_REQUIRE(std::equal(loaded_moves.begin(), loaded_moves.end(), moves.begin()));
    }
}

void run(std::string_view variant, std::string_view input, const fs::path& folder) {
    fs::remove_all(folder);
    fs::create_directory(folder);
    Session session(variant, folder);
    std::size_t start = 0;
    while (start < input.size() && session.open()) {
        const std::size_t end = std::min(input.find('\n', start), input.size());
        session.send(input.substr(start, end - start));
        start = end + 1;
    }
    check_round_trips(session, folder);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fs::path folder = fs::temp_directory_path() / ("tornval-protocol-fuzz-" + std::to_string(getpid()));
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    run(CHESS, input, folder);
    run(CHECKERS, input, folder);
    return 0;
}
