/*
 * Holds the conversation with an engine, one line at a time, over the child process's input and
 * output. The waiting methods pass read_until a test that is given each line and returns true on
 * the one that ends the wait; introduce and read_best_move also collect what they need inside that
 * test. The stop flag, the deadline and the closing of the output are checked in read_until alone,
 * so all waits end by the same rules. read_best_move sends nothing itself, so go has to come
 * first.
 */
#include "uci_link/uci_engine_link.h"

#include <algorithm>

#include "search_info/info_fields.h"

namespace uci_link {

namespace {

// With a stop flag, reads are cut into slices this long so that the flag is seen soon.
constexpr auto STOP_SLICE = std::chrono::milliseconds(10);

std::vector<std::string> words_of(std::string_view line) {
    const std::vector<std::string_view> views = search_info::split_words(line);
    return {views.begin(), views.end()};
}

}  // namespace

bool starts_with_word(std::string_view line, std::string_view word) {
    // The blank test keeps "readyokay" from passing for "readyok"; the size is compared first so
    // that the index stays in range.
    return line.starts_with(word) && (line.size() == word.size() || line[word.size()] == ' ');
}

UciEngineLink::Wait UciEngineLink::introduce(Clock::duration wait, const std::atomic<bool>* stop) {
    // Emptied first, so that a second introduction does not add to the first one's options.
    options_.clear();
    engine_name_.clear();
    send("uci");
    return read_until(Clock::now() + wait, stop, [this](const std::string& line) {
        const std::vector<std::string> words = words_of(line);
        if (words.empty()) return false;
        if (words[0] == "option") {
            if (auto option = parse_option_line({words.begin() + 1, words.end()})) options_.push_back(*option);
        } else if (words.size() > 2 && words[0] == "id" && words[1] == "name") {
            // Cut from the line rather than joined from the words, so that blanks inside the name
            // stay as they were. In "id name Foo 1.2" the find gives 3, and 3 + 5 = 8 is where
            // "Foo" starts.
            engine_name_ = line.substr(line.find("name") + 5);
        }
        return words[0] == "uciok";
    });
}

UciEngineLink::Wait UciEngineLink::synchronise(Clock::duration wait, const std::atomic<bool>* stop) {
    send("isready");
    return read_until(Clock::now() + wait, stop,
                      [](const std::string& line) { return starts_with_word(line, "readyok"); });
}

bool UciEngineLink::send(std::string_view line) { return process_.write_line(line); }

bool UciEngineLink::go(std::string_view position, std::string_view go_command) {
    send(position);
    return send(go_command);
}

UciEngineLink::Wait UciEngineLink::read_best_move(Clock::time_point deadline, const LineSink& info, std::string& move,
                                                  const std::atomic<bool>* stop) {
    return read_until(deadline, stop, [&](const std::string& line) {
        if (line.empty()) return false;
        if (!starts_with_word(line, "bestmove")) {
            if (info) info(line);
            return false;
        }
        const std::vector<std::string> words = words_of(line);
        move = words.size() > 1 ? words[1] : std::string();
        return true;
    });
}

void UciEngineLink::quit(std::chrono::milliseconds grace) {
    if (!process_.running()) return;
    send("quit");
    process_.finish(grace);
}

UciEngineLink::Wait UciEngineLink::read_until(Clock::time_point deadline, const std::atomic<bool>* stop,
                                              const std::function<bool(const std::string&)>& done) {
    process::Line line;
    // The flag is looked at before the deadline, so a flag already set gives STOPPED without a
    // read.
    while (stop == nullptr || !*stop) {
        // Checked before every read, so that an engine that keeps sending lines cannot stretch the
        // wait.
        if (Clock::now() >= deadline) return Wait::TIMEOUT;
        // With a flag and 25 ms left, a silent engine is read in slices of about 10, 10 and 5 ms.
        const Clock::time_point until = stop == nullptr ? deadline : std::min(deadline, Clock::now() + STOP_SLICE);
        const process::Read read = process_.read_line(line, until);
        if (read == process::Read::CLOSED) return Wait::CLOSED;
        // A slice that ran out without a line is no timeout yet: the loop goes round and checks
        // the flag and the deadline again.
        if (read != process::Read::LINE) continue;
        if (line.too_long) line.text = TOO_LONG;
        if (done(line.text)) return Wait::ANSWERED;
    }
    return Wait::STOPPED;
}

}  // namespace uci_link
