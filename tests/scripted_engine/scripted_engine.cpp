// A console engine that the board and its tests are run against. It reads
// commands one line at a time on standard input and ends at end of input.
// Every output line is flushed at once.
//
// Environment:
//   SCRIPTED_ENGINE_LOG     file to append to: first "#cwd\t<current directory>",
//                           "#argv0\t<argv[0]>" and "#start_epoch_ms\t<wall
//                           clock at start>", then one line per line
//                           received, exactly as received, prefixed by the
//                           milliseconds since start and a tab ("153\tmarlivant").
//   SCRIPTED_ENGINE_SCRIPT  file whose lines are written as output lines at
//                           start, before any input is read.
//
// Game commands (no rule is checked; the board is only moved about):
//   getboard        "position <placement> <side>", side "w" or "b"
//   e2e4            moves whatever stands on e2 to e4 and passes the turn;
//                   "error (illegal move): <text>" when e2 is empty or the
//                   text is neither a move nor a known command
//   new             back to the starting position, no moves
//   setboard X      X (up to its first space) becomes the placement, kept as
//                   given; a following "w" or "b" sets the side to move
//   getmoves        "moves" followed by the moves applied, space separated
//   undo, redo      take back the last move, play the last one taken back
//   up, end         take back every move, play every one taken back
//   notation        "# notation N 1. e2e4 e7e5 2. ...": every move played and
//                   taken back, numbered, the first N of them played
//   goto N          takes back every move, then plays N of them again
//   marlivant, load, save, style, st, go, force, help: accepted, no answer
//
// Script commands, for tests:
//   say TEXT        writes TEXT as one line
//   sayraw HEX      writes the bytes given in hexadecimal, nothing added
//   flood N         writes exactly N bytes of "flood line 000001\n"...
//   floodraw N      writes exactly N bytes of 'x', with no line end
//   fds             "fds" and the descriptors the engine holds that it did
//                   not open itself, in ascending order ("fds 0 1 2")
//   sleep MS        waits MS milliseconds before reading on
//   exit N          ends at once with exit code N
//   crash           ends by SIGSEGV
//   hang            stops reading and sleeps until killed
//   quit            ends with exit code 0

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include <dirent.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

constexpr std::string_view START_PLACEMENT = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR";
constexpr int SQUARES = 64;

const auto START_TIME = std::chrono::steady_clock::now();
const auto START_EPOCH_MS =
    std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();

// Writes all of the bytes to standard output; a closed pipe ends the engine.
void write_out(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) std::_Exit(1);
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

// Writes text and a line feed in one piece.
void say(std::string_view text) {
    std::string line(text);
    line += '\n';
    write_out(line);
}

// Appends each line received to the log file named by SCRIPTED_ENGINE_LOG.
class Log {
public:
    explicit Log(const char* argv0) {
        const char* path = std::getenv("SCRIPTED_ENGINE_LOG");
        if (path == nullptr || *path == '\0') return;
        file_ = std::fopen(path, "ae");
        if (file_ == nullptr) return;
        std::array<char, 4096> cwd{};
        const char* directory = ::getcwd(cwd.data(), cwd.size()) ? cwd.data() : "?";
        std::fprintf(file_, "#cwd\t%s\n#argv0\t%s\n#start_epoch_ms\t%lld\n", directory, argv0,
                     static_cast<long long>(START_EPOCH_MS));
        std::fflush(file_);
    }
    Log(const Log&) = delete;
    Log& operator=(const Log&) = delete;
    ~Log() {
        if (file_ != nullptr) std::fclose(file_);
    }

    // Records one received line with the milliseconds since start.
    void record(std::string_view line) {
        if (file_ == nullptr) return;
        const auto elapsed =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - START_TIME);
        std::fprintf(file_, "%lld\t", static_cast<long long>(elapsed.count()));
        std::fwrite(line.data(), 1, line.size(), file_);
        std::fputc('\n', file_);
        std::fflush(file_);
    }

    // The log's own descriptor, or -1.
    [[nodiscard]] int descriptor() const { return file_ != nullptr ? ::fileno(file_) : -1; }

private:
    std::FILE* file_ = nullptr;
};

// Parses a whole decimal number; nothing when the text is not one.
std::optional<long long> parse_number(std::string_view text) {
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// Decodes pairs of hexadecimal digits; nothing when the text is not such pairs.
std::optional<std::string> decode_hex(std::string_view hex) {
    if (hex.size() % 2 != 0) return std::nullopt;
    std::string bytes;
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        unsigned value = 0;
        const auto [end, error] = std::from_chars(hex.data() + i, hex.data() + i + 2, value, 16);
        if (error != std::errc{} || end != hex.data() + i + 2) return std::nullopt;
        bytes += static_cast<char>(value);
    }
    return bytes;
}

// Writes exactly count bytes of numbered lines, the last one cut short when
// count ends inside it.
void flood(long long count) {
    std::string block;
    long long number = 1;
    while (count > 0) {
        block.clear();
        while (block.size() < 65536 && count > static_cast<long long>(block.size())) {
            std::array<char, 32> line{};
            const int length = std::snprintf(line.data(), line.size(), "flood line %06lld\n", number++);
            block.append(line.data(), static_cast<std::size_t>(length));
        }
        if (static_cast<long long>(block.size()) > count) block.resize(static_cast<std::size_t>(count));
        write_out(block);
        count -= static_cast<long long>(block.size());
    }
}

// Writes count bytes of 'x' and no line end.
void flood_raw(long long count) {
    const std::string block(65536, 'x');
    for (; count > 0; count -= static_cast<long long>(block.size()))
        write_out(std::string_view(block).substr(0, static_cast<std::size_t>(std::min<long long>(count, 65536))));
}

// The descriptors open now, except the log's and the one reading the list.
std::string open_descriptors(int log_descriptor) {
    std::vector<int> found;
    if (DIR* directory = ::opendir("/proc/self/fd")) {
        const int own = ::dirfd(directory);
        while (const dirent* entry = ::readdir(directory)) {
            const std::optional<long long> fd = parse_number(entry->d_name);
            if (fd && *fd != own && *fd != log_descriptor) found.push_back(static_cast<int>(*fd));
        }
        ::closedir(directory);
    }
    std::sort(found.begin(), found.end());
    std::string text = "fds";
    for (int fd : found) text += ' ' + std::to_string(fd);
    return text;
}

// The square index (0 = a8 ... 63 = h1) of a square name, or nothing.
std::optional<int> square_index(std::string_view name) {
    if (name.size() != 2 || name[0] < 'a' || name[0] > 'h' || name[1] < '1' || name[1] > '8') return std::nullopt;
    return ('8' - name[1]) * 8 + (name[0] - 'a');
}

// The 64 cells of a placement text, a space for an empty square. Digits leave
// squares empty, "/" is skipped, reading stops at 64 squares or a space.
std::string expand(std::string_view placement) {
    std::string cells(SQUARES, ' ');
    int square = 0;
    for (char c : placement) {
        if (square >= SQUARES || c == ' ') break;
        if (c == '/') continue;
        if (c >= '1' && c <= '9')
            square += c - '0';
        else
            cells[static_cast<std::size_t>(square++)] = c;
    }
    return cells;
}

// The placement text of 64 cells, ranks separated by "/".
std::string compress(const std::string& cells) {
    std::string placement;
    for (int row = 0; row < 8; ++row) {
        int empty = 0;
        for (int column = 0; column < 8; ++column) {
            const char c = cells[static_cast<std::size_t>(row * 8 + column)];
            if (c == ' ') {
                ++empty;
                continue;
            }
            if (empty > 0) placement += static_cast<char>('0' + empty);
            empty = 0;
            placement += c;
        }
        if (empty > 0) placement += static_cast<char>('0' + empty);
        if (row < 7) placement += '/';
    }
    return placement;
}

// The game: a placement, the side to move, and the moves played and taken back.
class Game {
public:
    struct State {
        std::string placement;
        char side;
    };

    Game() { reset(); }

    // Back to the starting position with no moves.
    void reset() { set({std::string(START_PLACEMENT), 'w'}); }

    // Replaces the position and forgets every move.
    void set(State state) {
        current_ = std::move(state);
        played_.clear();
        taken_back_.clear();
    }

    // Plays a four-character move; false when it is no move or its from-square is empty.
    [[nodiscard]] bool play(std::string_view move) {
        const std::optional<int> from = move.size() == 4 ? square_index(move.substr(0, 2)) : std::nullopt;
        const std::optional<int> to = move.size() == 4 ? square_index(move.substr(2, 2)) : std::nullopt;
        if (!from || !to) return false;
        std::string cells = expand(current_.placement);
        if (cells[static_cast<std::size_t>(*from)] == ' ') return false;
        cells[static_cast<std::size_t>(*to)] = cells[static_cast<std::size_t>(*from)];
        cells[static_cast<std::size_t>(*from)] = ' ';
        played_.push_back({current_, std::string(move)});
        taken_back_.clear();
        current_ = {compress(cells), current_.side == 'w' ? 'b' : 'w'};
        return true;
    }

    // Takes back the last move played; false when there is none.
    bool undo() {
        if (played_.empty()) return false;
        Step step = std::move(played_.back());
        played_.pop_back();
        taken_back_.push_back({current_, step.move});
        current_ = std::move(step.before);
        return true;
    }

    // Plays again the last move taken back; false when there is none.
    bool redo() {
        if (taken_back_.empty()) return false;
        Step step = std::move(taken_back_.back());
        taken_back_.pop_back();
        played_.push_back({current_, step.move});
        current_ = std::move(step.before);
        return true;
    }

    // The position reply.
    [[nodiscard]] std::string position() const { return "position " + current_.placement + ' ' + current_.side; }

    // The moves reply.
    [[nodiscard]] std::string moves() const {
        std::string text = "moves";
        for (const Step& step : played_) text += ' ' + step.move;
        return text;
    }

    // The notation reply, in the moves' own coordinates.
    [[nodiscard]] std::string notation() const {
        std::vector<std::string> moves;
        for (const Step& step : played_) moves.push_back(step.move);
        for (auto step = taken_back_.rbegin(); step != taken_back_.rend(); ++step) moves.push_back(step->move);
        std::string text = "# notation " + std::to_string(played_.size());
        for (std::size_t index = 0; index < moves.size(); ++index) {
            if (index % 2 == 0) text += ' ' + std::to_string(index / 2 + 1) + '.';
            text += ' ' + moves[index];
        }
        return text;
    }

private:
    // A move and the position on the other side of it.
    struct Step {
        State before;
        std::string move;
    };

    State current_;
    std::vector<Step> played_;
    std::vector<Step> taken_back_;  // `before` holds the position after the move
};

// Sleeps until the process is killed.
[[noreturn]] void hang() {
    for (;;) ::pause();
}

// Writes the lines of the file named by SCRIPTED_ENGINE_SCRIPT.
void play_script() {
    const char* path = std::getenv("SCRIPTED_ENGINE_SCRIPT");
    if (path == nullptr || *path == '\0') return;
    std::FILE* file = std::fopen(path, "re");
    if (file == nullptr) return;
    std::string line;
    for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file)) {
        if (c == '\n') {
            say(line);
            line.clear();
        } else {
            line += static_cast<char>(c);
        }
    }
    if (!line.empty()) say(line);
    std::fclose(file);
}

// Reads one line from standard input without its line feed; nothing at end of input.
std::optional<std::string> read_line() {
    std::string line;
    for (;;) {
        char c;
        const ssize_t received = ::read(STDIN_FILENO, &c, 1);
        if (received < 0 && errno == EINTR) continue;
        if (received <= 0) return line.empty() ? std::nullopt : std::optional<std::string>(line);
        if (c == '\n') return line;
        line += c;
    }
}

// Splits "word rest" at its first space.
std::pair<std::string_view, std::string_view> split_word(std::string_view line) {
    const std::size_t space = line.find(' ');
    if (space == std::string_view::npos) return {line, {}};
    return {line.substr(0, space), line.substr(space + 1)};
}

}  // namespace

int main(int argc, char** argv) {
    Log log(argc > 0 ? argv[0] : "");
    play_script();

    Game game;
    const std::array<std::string_view, 8> silent = {"marlivant", "load", "save", "style", "st", "go", "force", "help"};
    while (const std::optional<std::string> received = read_line()) {
        const std::string& line = *received;
        log.record(line);
        const auto [word, rest] = split_word(line);

        if (line.empty() || std::find(silent.begin(), silent.end(), word) != silent.end()) {
        } else if (line == "getboard") {
            say(game.position());
        } else if (line == "getmoves") {
            say(game.moves());
        } else if (line == "new") {
            game.reset();
        } else if (word == "setboard") {
            const auto [placement, side] = split_word(rest);
            const char to_move = side.starts_with('b') ? 'b' : 'w';
            game.set({std::string(placement), to_move});
        } else if (line == "undo") {
            game.undo();
        } else if (line == "redo") {
            game.redo();
        } else if (line == "up") {
            while (game.undo()) {
            }
        } else if (line == "end") {
            while (game.redo()) {
            }
        } else if (line == "notation") {
            say(game.notation());
        } else if (word == "goto") {
            while (game.undo()) {
            }
            for (int count = std::atoi(std::string(rest).c_str()); count > 0 && game.redo(); --count) {
            }
        } else if (word == "say") {
            say(rest);
        } else if (word == "sayraw") {
            if (const std::optional<std::string> bytes = decode_hex(rest))
                write_out(*bytes);
            else
                say("error (bad hex): " + std::string(rest));
        } else if (word == "flood" || word == "floodraw") {
            if (const std::optional<long long> count = parse_number(rest); !count || *count < 0)
                say("error (bad count): " + std::string(rest));
            else if (word == "flood")
                flood(*count);
            else
                flood_raw(*count);
        } else if (line == "fds") {
            say(open_descriptors(log.descriptor()));
        } else if (word == "sleep") {
            if (const std::optional<long long> ms = parse_number(rest); ms && *ms >= 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(*ms));
        } else if (word == "exit") {
            const std::optional<long long> code = parse_number(rest);
            std::_Exit(code ? static_cast<int>(*code) : 0);
        } else if (line == "crash") {
            const rlimit no_core{0, 0};
            ::setrlimit(RLIMIT_CORE, &no_core);
            std::signal(SIGSEGV, SIG_DFL);
            std::raise(SIGSEGV);
        } else if (line == "hang") {
            hang();
        } else if (line == "quit") {
            return 0;
        } else if (!game.play(line)) {
            say("error (illegal move): " + line);
        }
    }
    return 0;
}
