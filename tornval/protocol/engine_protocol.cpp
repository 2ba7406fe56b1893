#include "protocol/engine_protocol.h"

#include <array>
#include <chrono>
#include <exception>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "chess/strength.h"
#include "common/saved_game_places.h"
#include "common/text.h"
#include "common/user_name.h"
#include "protocol/command.h"
#include "protocol/game_factory.h"
#include "protocol/last_game.h"
#include "protocol/move_text.h"
#include "protocol/notation_text.h"
#include "protocol/search_report.h"

namespace tornval::protocol {

namespace {

constexpr int MIN_SECONDS = 1;
constexpr int MAX_SECONDS = 3600;
constexpr int MIN_MOVE_MILLISECONDS = 10;
constexpr int MAX_MOVE_MILLISECONDS = MAX_SECONDS * 1000;
constexpr std::chrono::milliseconds MINIMUM_REPLY_DELAY{400};
constexpr std::string_view STYLE_PREFIX = "knowledge";
constexpr std::string_view ELO_PREFIX = "elo";
// A hint is a short search: the player waits for it.
constexpr int HINT_MAX_SECONDS = 2;
constexpr int FULL_KNOWLEDGE = 3;

constexpr std::array HELP_LINES = {
    "# tornval commands, one per line:",
    "# new                    a new game: you move first, the engine plays the other side",
    "# e2e4, e7e8n            a move in coordinates (a checkers jump: one hop per move)",
    "# Nf3, 1. e4, 11-15      moves as saved games write them; numbers, results, comments skipped",
    "# go                     the engine plays the side to move, now and from then on",
    "# force                  stop thinking; play no side and accept moves for both",
    "# undo, redo             one move back or forward (the engine waits for your next move)",
    "# up, end                to the first or the last position of the game",
    "# getboard               the position: position TEXT",
    "# getmoves               the moves from the first position: moves ...",
    "# setboard TEXT          set up a position (chess: FEN or placement; checkers: placement and side)",
    "# save PATH, load PATH   write or read a game (chess as PGN, checkers as PDN)",
    "# st N                   think at most N seconds per move (1 to 3600)",
    "# movetime N             think N milliseconds per move (10 to 3600000) and answer at once",
    "# style knowledgeN       strength: 1 beginner, 2 weakened, 3 full strength",
    "# style elo N            play at N Elo (1350 to 2500; full strength from 2200)",
    "# variant chess|checkers switch the game; a new game starts",
    "# notation               the game's moves as players write them: # notation CURRENT 1. e4 e5 ...",
    "# goto N                 to the position after the game's first N moves (the engine waits)",
    "# hint                   the move the engine suggests for the side to move: # hint MOVE",
    "# perft N                count the move paths N plies deep from this position",
    "# marlivant              name and version",
    "# help                   this list",
    "# quit                   end the engine",
};

// Makes every search information line a comment line, as the protocol requires.
}  // namespace

EngineProtocol::EngineProtocol(std::unique_ptr<Game> game, Output& output, EventQueue& events, GameMaker make_variant)
    : output_(output), events_(events), game_(std::move(game)), make_variant_(std::move(make_variant)) {}

EngineProtocol::~EngineProtocol() { worker_.stop(); }

void EngineProtocol::run() {
    while (handle(next_event())) {
    }
}

Event EngineProtocol::next_event() {
    if (job_ == Job::THINK && think_deadline_) {
        if (std::optional<Event> event = events_.pop_until(*think_deadline_)) {
            return std::move(*event);
        }
        think_deadline_.reset();
        worker_.request_stop();
    }
    return events_.pop();
}

std::optional<Event> EngineProtocol::next_event(std::chrono::steady_clock::time_point until) {
    if (job_ == Job::THINK && think_deadline_ && *think_deadline_ < until) {
        if (std::optional<Event> event = events_.pop_until(*think_deadline_)) {
            return event;
        }
        think_deadline_.reset();
        worker_.request_stop();
    }
    return events_.pop_until(until);
}

bool EngineProtocol::handle(const Event& event) {
    switch (event.kind) {
    case Event::Kind::LINE: return handle_line(event.line);
    case Event::Kind::LINE_TOO_LONG: write("error (line too long): input lines are limited to 64 KiB"); return true;
    case Event::Kind::END_OF_INPUT: worker_.request_stop(); return false;
    case Event::Kind::SEARCH_DONE: on_search_done(event); return true;
    case Event::Kind::JOB_DONE: on_job_done(event); return true;
    }
    return true;
}

bool EngineProtocol::handle_line(std::string_view line) {
    const Command command = parse_command(line);
    const std::string& word = command.word;
    if (word.empty()) {
        return true;
    }
    if (word == "quit") {
        worker_.request_stop();
        return false;
    }
    if (looks_like_move(word) && command.rest.empty() && !move_text_.inside_annotation()) {
        play_user_move(word);
    } else if (run_command(word, command.rest)) {
        move_text_.close();
    } else {
        play_move_text(line);
    }
    return true;
}

bool EngineProtocol::run_command(const std::string& word, const std::string& rest) {
    if (word == "getboard") {
        write_position();
    } else if (word == "getmoves") {
        const std::string moves = game_->moves_text();
        write(moves.empty() ? "moves" : "moves " + moves);
    } else if (word == "marlivant") {
        write("# tornval " TORNVAL_VERSION " (" + game_->variant() + ")");
        write_variant();
    } else if (word == "new") {
        new_game();
    } else if (word == "go") {
        go();
    } else if (word == "force") {
        force();
    } else if (word == "undo" || word == "redo" || word == "up" || word == "end") {
        navigate(word);
    } else if (word == "st") {
        set_time(rest);
    } else if (word == "movetime") {
        set_move_time(rest);
    } else if (word == "style") {
        set_style(rest);
    } else if (word == "setboard") {
        set_board(rest);
    } else if (word == "save") {
        save(rest);
    } else if (word == "load") {
        load(rest);
    } else if (word == "perft") {
        perft(rest);
    } else if (word == "variant") {
        switch_variant(rest);
    } else if (word == "notation") {
        write_notation();
    } else if (word == "goto") {
        go_to(rest);
    } else if (word == "hint") {
        hint();
    } else if (word == "help") {
        help();
    } else {
        return false;
    }
    return true;
}

void EngineProtocol::play_move_text(std::string_view line) {
    for (const std::string& word : move_text_.words(line)) {
        if (is_game_result(word, game_->variant())) continue;
        const WrittenMove written = game_->read_written_move(word);
        if (!written.is_move) {
            write("error (unknown command): " + echo_text(line));
            return;
        }
        if (written.moves.empty()) {
            write("error (illegal move): " + echo_text(word));
            return;
        }
        for (const std::string& move : written.moves) {
            if (!play_user_move(move)) return;
        }
    }
}

void EngineProtocol::on_search_done(const Event& event) {
    if (job_ != Job::THINK || event.job != job_id_) {
        return;
    }
    worker_.join();
    job_ = Job::NONE;
    think_deadline_.reset();
    if (event.moves.empty()) {
        write("error (no move): the engine found no move to play");
        engine_side_ = NO_SIDE;
        return;
    }
    for (const std::string& move : event.moves) {
        std::string error;
        const int side = game_->side_to_move();
        if (!game_->play_move(move, error)) {
            write("error (engine move rejected): " + move + " " + error);
            engine_side_ = NO_SIDE;
            write_position();
            return;
        }
        sides_.engine_played(side);
        write("move " + move);
    }
    write_position();
    write_game_end_if_over();
}

void EngineProtocol::on_job_done(const Event& event) {
    if ((job_ == Job::PERFT || job_ == Job::HINT) && event.job == job_id_) {
        worker_.join();
        job_ = Job::NONE;
    }
}

bool EngineProtocol::play_user_move(const std::string& move) {
    if (job_ == Job::THINK || game_->side_to_move() == engine_side_) {
        write("error (not your turn): " + move);
        return false;
    }
    stop_job();
    if (game_->game_end().over) {
        write("error (game over): " + move);
        return false;
    }
    std::string error;
    const int side = game_->side_to_move();
    if (!game_->play_move(move, error)) {
        write("error (illegal move): " + move);
        return false;
    }
    sides_.user_played(side);
    if (resume_on_user_move_) {
        engine_side_ = game_->side_to_move();
        resume_on_user_move_ = false;
    }
    if (game_->game_end().over) {
        // No move of tornval's follows to carry the position: a move typed in
        // the console (the board asks with getboard) is shown all the same.
        write_position();
        write_game_end_if_over();
        return true;
    }
    think_if_engine_to_move();
    return true;
}

void EngineProtocol::new_game() {
    stop_job();
    game_->new_game();
    sides_.begin(false);
    engine_side_ = 1;
    resume_on_user_move_ = false;
    write_variant();
}

void EngineProtocol::write_variant() { write("# variant " + game_->variant()); }

void EngineProtocol::go() {
    stop_job();
    engine_side_ = game_->side_to_move();
    sides_.engine_played(engine_side_);
    resume_on_user_move_ = false;
    if (game_->game_end().over) {
        write_game_end_if_over();
        return;
    }
    start_thinking();
}

void EngineProtocol::force() {
    stop_job();
    engine_side_ = NO_SIDE;
    resume_on_user_move_ = false;
}

void EngineProtocol::navigate(std::string_view command) {
    stop_job();
    // The engine waits while the user walks through the game; an engine
    // that played a side plays again once the user moves.
    resume_on_user_move_ = resume_on_user_move_ || engine_side_ != NO_SIDE;
    engine_side_ = NO_SIDE;
    if (command == "undo") {
        if (!game_->undo()) {
            write("error (nothing to undo): at the first position");
        }
    } else if (command == "redo") {
        if (!game_->redo()) {
            write("error (nothing to redo): at the last position");
        }
    } else if (command == "up") {
        game_->to_start();
    } else if (command == "end") {
        game_->to_end();
    }
}

void EngineProtocol::set_time(const std::string& argument) {
    const std::optional<int> seconds = parse_number(argument, MIN_SECONDS, MAX_SECONDS);
    if (!seconds) {
        write("error (bad time): st " + echo_text(argument) + " (seconds from 1 to 3600)");
        return;
    }
    limits_.max_seconds = *seconds;
    move_time_.reset();
}

void EngineProtocol::set_move_time(const std::string& argument) {
    const std::optional<int> milliseconds = parse_number(argument, MIN_MOVE_MILLISECONDS, MAX_MOVE_MILLISECONDS);
    if (!milliseconds) {
        write("error (bad time): movetime " + echo_text(argument) + " (milliseconds from 10 to 3600000)");
        return;
    }
    move_time_ = std::chrono::milliseconds(*milliseconds);
}

void EngineProtocol::set_style(const std::string& argument) {
    const std::string_view text(argument);
    if (text.starts_with(ELO_PREFIX)) {
        const std::optional<int> elo =
            parse_number(trim(text.substr(ELO_PREFIX.size())), chess::MIN_ELO, chess::MAX_ELO);
        if (!elo) {
            write("error (bad style): style " + echo_text(argument) + " (elo " + std::to_string(chess::MIN_ELO) +
                  " to " + std::to_string(chess::MAX_ELO) + ")");
            return;
        }
        limits_.elo = *elo;
        // Checkers has knowledge levels only: it plays the nearest.
        limits_.knowledge = chess::nearest_knowledge(*elo);
        return;
    }
    std::optional<int> level;
    if (text.starts_with(STYLE_PREFIX)) {
        level = parse_number(text.substr(STYLE_PREFIX.size()), 1, 3);
    }
    if (!level) {
        write("error (bad style): style " + echo_text(argument) + " (knowledge1, knowledge2, knowledge3 or elo N)");
        return;
    }
    limits_.knowledge = *level;
    limits_.elo.reset();
}

void EngineProtocol::set_board(const std::string& text) {
    stop_job();
    std::string error;
    if (text.empty()) {
        write("error (bad position): setboard needs a position text");
        return;
    }
    if (!game_->set_position(text, error)) {
        write("error (bad position): " + error);
        return;
    }
    sides_.begin(false);
    let_user_move_next();
}

void EngineProtocol::save(const std::string& path) {
    if (path.empty()) {
        write("error (cannot save): save needs a file name");
        return;
    }
    const std::string file = names_last_game(path) ? last_game_file(game_->variant()) : path;
    const std::string level =
        limits_.elo ? "Elo " + std::to_string(*limits_.elo) : "knowledge " + std::to_string(limits_.knowledge);
    const std::string engine = game_->engine_name() + " (" + level + ")";
    game_->set_players(sides_.names(game_->players(), engine_side_, engine, user_name()));
    std::string errors;
    for (const std::string& place : saved_game_places(file)) {
        std::string error;
        if ((place == file || make_parent_folders(place, error)) && game_->save(place, error)) {
            if (place != file) write("# saved as " + place);
            return;
        }
        errors += (errors.empty() ? "" : "; ") + error;
    }
    write("error (cannot save): " + errors);
}

void EngineProtocol::load(const std::string& path) {
    if (path.empty()) {
        write("error (cannot load): load needs a file name");
        return;
    }
    if (names_last_game(path)) {
        load_last_game();
        return;
    }
    const std::optional<std::string> found = find_saved_game(path);
    if (!found) {
        write("error (cannot load): no such file " + path);
        return;
    }
    const std::string& file = *found;
    if (file != path) write("# loading " + file);
    stop_job();
    std::string error;
    if (!game_->load(file, error)) {
        // A game of the other variant is loaded by that variant's game.
        std::unique_ptr<Game> other = make_variant_(game_->variant() == CHESS ? CHECKERS : CHESS);
        std::string other_error;
        if (!other || !other->load(file, other_error)) {
            write("error (cannot load): " + error);
            return;
        }
        game_ = std::move(other);
    }
    write_variant();
    sides_.begin(true);
    let_user_move_next();
}

void EngineProtocol::load_last_game() {
    const std::string variant = game_->variant();
    const std::string name = last_game_file(variant);
    std::optional<std::string> found = find_saved_game(name);
    if (!found && name != LAST_GAME_FILE) {
        // Earlier versions kept checkers' last game in the chess file.
        const std::optional<std::string> shared = find_saved_game(std::string(LAST_GAME_FILE));
        if (shared && saved_game_variant(*shared) == variant) {
            std::string moved_to;
            write(move_shared_checkers_game(*shared, moved_to));
            found = moved_to;
        }
    }
    if (!found) {
        write("# no saved game " + name);
        return;
    }
    const std::string& file = *found;
    if (file != name) write("# loading " + file);
    stop_job();
    std::string error;
    if (game_->load(file, error)) {
        write_variant();
        sides_.begin(true);
        let_user_move_next();
        return;
    }
    // The last game never switches the variant: a game of the other one is
    // left where it is, or moved to its own name, and this game goes on.
    const std::string other = saved_game_variant(file);
    if (other.empty()) {
        write("error (cannot load): " + error);
    } else if (other == CHECKERS && name == LAST_GAME_FILE) {
        std::string moved_to;
        write(move_shared_checkers_game(file, moved_to));
    } else {
        write("# " + file + " holds a " + other + " game; it is not loaded as the last " + variant + " game");
    }
}

void EngineProtocol::perft(const std::string& argument) {
    const int max_depth = max_perft_depth(game_->variant());
    const std::optional<int> depth = parse_number(argument, 1, max_depth);
    if (!depth) {
        write("error (bad depth): perft " + echo_text(argument) + " (from 1 to " + std::to_string(max_depth) + ")");
        return;
    }
    if (job_ == Job::THINK) {
        write("error (thinking): perft waits until the engine has moved");
        return;
    }
    stop_job();
    const Game* game = game_.get();
    const std::uint64_t id = ++job_id_;
    job_ = Job::PERFT;
    worker_.start([this, game, id, depth = *depth](const std::atomic<bool>&) {
        const auto start = std::chrono::steady_clock::now();
        const std::uint64_t nodes = game->perft(depth);
        const auto elapsed =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
        write("# perft " + std::to_string(depth) + " " + std::to_string(nodes) + " " + std::to_string(elapsed.count()));
        events_.push(Event{Event::Kind::JOB_DONE, {}, id, {}});
    });
}

void EngineProtocol::switch_variant(const std::string& name) {
    std::unique_ptr<Game> game = make_variant_(name);
    if (!game) {
        const bool known = name == CHESS || name == CHECKERS;
        write((known ? "error (variant not played): " : "error (unknown variant): ") + echo_text(name) +
              (known ? " (this engine plays " + game_->variant() + " only)" : " (chess or checkers)"));
        return;
    }
    stop_job();
    game_ = std::move(game);
    game_->new_game();
    sides_.begin(false);
    engine_side_ = 1;
    resume_on_user_move_ = false;
    write_variant();
}

void EngineProtocol::help() {
    for (const char* line : HELP_LINES) {
        write(line);
    }
}

void EngineProtocol::stop_job() {
    if (worker_.busy()) {
        worker_.stop();
    }
    job_ = Job::NONE;
    think_deadline_.reset();
    ++job_id_;
}

void EngineProtocol::think_if_engine_to_move() {
    if (engine_side_ != NO_SIDE && game_->side_to_move() == engine_side_ && !game_->game_end().over) {
        start_thinking();
    }
}

void EngineProtocol::start_thinking() {
    stop_job();
    Game* game = game_.get();
    SearchLimits limits = limits_;
    // On a movetime clock the search's own limit lies beyond it, and a
    // program that asks for milliseconds reads its input all the time.
    const bool pause_before_answer = !move_time_;
    if (move_time_) {
        limits.max_seconds = MAX_SECONDS;
        think_deadline_ = std::chrono::steady_clock::now() + *move_time_;
    }
    const std::uint64_t id = job_id_;
    job_ = Job::THINK;
    worker_.start([this, game, limits, id, pause_before_answer](const std::atomic<bool>& stop) {
        const auto started = std::chrono::steady_clock::now();
        std::vector<std::string> moves;
        try {
            moves = game->think(limits, stop, [this, game](const SearchInfo& info) { write(depth_line(info, *game)); });
        } catch (const std::exception& failure) {
            write(std::string("# search failed: ") + failure.what());
        }
        // A board that reads its console every 100 ms would see the user's
        // move and an instant reply in one read and show only the second;
        // a short pause lets it show both, each with its squares marked.
        while (pause_before_answer && !stop && std::chrono::steady_clock::now() - started < MINIMUM_REPLY_DELAY)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        events_.push(Event{Event::Kind::SEARCH_DONE, {}, id, std::move(moves)});
    });
}

void EngineProtocol::let_user_move_next() {
    if (engine_side_ != NO_SIDE || resume_on_user_move_) {
        engine_side_ = 1 - game_->side_to_move();
    }
    resume_on_user_move_ = false;
}

void EngineProtocol::write_position() { write("position " + game_->position_text()); }

void EngineProtocol::write_game_end_if_over() {
    const GameEnd end = game_->game_end();
    if (!end.over) {
        return;
    }
    if (!end.result_line.empty()) {
        write(end.result_line);
    }
    if (!end.status_line.empty()) {
        write(end.status_line);
    }
}

void EngineProtocol::write(std::string_view line) { output_.write_line(line); }

void EngineProtocol::write_notation() {
    write(notation_line(game_->notation()));
    const GameEnd end = game_->game_end();
    if (end.over && !end.status_line.empty()) {
        write("# end " + end.status_line);
    }
}

void EngineProtocol::go_to(const std::string& argument) {
    const std::size_t count = game_->notation().moves.size();
    const std::optional<int> number = parse_number(argument, 0, static_cast<int>(count));
    if (!number) {
        write("error (bad move number): goto " + echo_text(argument) + " (from 0 to " + std::to_string(count) + ")");
        return;
    }
    navigate("goto");
    game_->go_to(static_cast<std::size_t>(*number));
}

void EngineProtocol::hint() {
    if (job_ == Job::THINK) {
        write("error (thinking): hint waits until the engine has moved");
        return;
    }
    if (game_->game_end().over) {
        write("error (game over): hint");
        return;
    }
    stop_job();
    Game* game = game_.get();
    SearchLimits limits = limits_;
    limits.max_seconds = std::min(limits.max_seconds, HINT_MAX_SECONDS);
    // A hint is the engine's best advice, whatever strength it plays at.
    limits.knowledge = FULL_KNOWLEDGE;
    limits.elo.reset();
    const std::uint64_t id = ++job_id_;
    job_ = Job::HINT;
    worker_.start([this, game, limits, id](const std::atomic<bool>& stop) {
        std::vector<std::string> move;
        try {
            move = game->think(limits, stop, [this, game](const SearchInfo& info) { write(depth_line(info, *game)); });
        } catch (const std::exception& failure) {
            write(std::string("# search failed: ") + failure.what());
        }
        if (!stop) {
            const std::string text = move.empty() ? std::string() : game->notation_of(move);
            write(text.empty() ? "# hint none" : "# hint " + text);
        }
        events_.push(Event{Event::Kind::JOB_DONE, {}, id, {}});
    });
}

}  // namespace tornval::protocol
