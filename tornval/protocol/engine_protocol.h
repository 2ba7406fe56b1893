#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "game.h"
#include "protocol/event_queue.h"
#include "protocol/game_factory.h"
#include "protocol/move_text.h"
#include "protocol/output.h"
#include "protocol/player_sides.h"
#include "protocol/search_worker.h"

namespace tornval::protocol {

// The engine's side of the conversation: takes the command lines and the
// search results in order, drives the one game, and writes every reply. Only
// the thread that calls run or handle touches the game; the search thread
// reads it through Game::think and reports back through the event queue.
class EngineProtocol {
public:
    // make_variant makes the game of a "variant" command or of a loaded file of the other variant.
    EngineProtocol(std::unique_ptr<Game> game, Output& output, EventQueue& events, GameMaker make_variant = make_game);
    EngineProtocol(const EngineProtocol&) = delete;
    EngineProtocol& operator=(const EngineProtocol&) = delete;
    ~EngineProtocol();

    // Handles events until "quit" or the end of the input.
    void run();
    // Handles one event; false when the engine must end.
    [[nodiscard]] bool handle(const Event& event);
    // The next event, or nothing when none came by until; a search on a
    // movetime clock is told to stop when its time is up, and its move is
    // the next event. run takes its events so; a test driving the protocol
    // in the process too.
    [[nodiscard]] std::optional<Event> next_event(std::chrono::steady_clock::time_point until);

private:
    enum class Job { NONE, THINK, PERFT, HINT };
    static constexpr int NO_SIDE = PlayerSides::NO_SIDE;

    // The next event, waiting as long as it takes.
    Event next_event();
    bool handle_line(std::string_view line);
    // Runs a command other than quit; false when word names none.
    bool run_command(const std::string& word, const std::string& rest);
    // Plays the moves of a line of move text as other programs write it
    // (see MoveTextReader), skipping all else in it; one error line for a
    // word that is no move, or no legal one, and the rest is left.
    void play_move_text(std::string_view line);
    void on_search_done(const Event& event);
    void on_job_done(const Event& event);

    // A coordinate move of the user's; false, with an error line, when it is not played.
    bool play_user_move(const std::string& move);
    void new_game();
    // "# variant chess" or "# variant checkers": the game now played, after
    // the handshake, a new game, a load and a change of variant.
    void write_variant();
    void go();
    void force();
    void navigate(std::string_view command);
    void set_time(const std::string& argument);
    void set_move_time(const std::string& argument);
    void set_style(const std::string& argument);
    void set_board(const std::string& text);
    void save(const std::string& path);
    void load(const std::string& path);
    // Loads the last game of the variant played (see protocol/last_game.h).
    void load_last_game();
    void perft(const std::string& argument);
    void switch_variant(const std::string& name);
    void help();
    // "notation": the numbered moves, and the game's end in words when it is over.
    void write_notation();
    // "goto N": walks to the position after N moves, as undo and redo do.
    void go_to(const std::string& argument);
    // "hint": a short search of the side to move whose move is told, not played.
    void hint();

    // Ends a running job at once and forgets its result.
    void stop_job();
    // Starts thinking when the engine plays the side to move and the game goes on.
    void think_if_engine_to_move();
    void start_thinking();
    // After a setboard or a load the user moves next, unless the engine plays no side.
    void let_user_move_next();
    void write_position();
    void write_game_end_if_over();
    void write(std::string_view line);

    Output& output_;
    EventQueue& events_;
    std::unique_ptr<Game> game_;
    GameMaker make_variant_;
    SearchLimits limits_;
    int engine_side_ = 1;
    // Set by undo, redo, up and end while the engine plays a side: the
    // user's next move gives the engine the other side again.
    bool resume_on_user_move_ = false;
    // Who played which side, for the players a saved game names.
    PlayerSides sides_;
    // What is open in a move text pasted one word per line.
    MoveTextReader move_text_;
    // Set by "movetime": the search runs this long, then stops and answers.
    std::optional<std::chrono::milliseconds> move_time_;
    std::optional<std::chrono::steady_clock::time_point> think_deadline_;
    Job job_ = Job::NONE;
    std::uint64_t job_id_ = 0;
    // Declared last so that it stops before the game it reads is destroyed.
    SearchWorker worker_;
};

}  // namespace tornval::protocol
