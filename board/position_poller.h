#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class Transcript;

// What one tick of the board window's timer reads and does. The window
// implements it; tests and benchmarks use recording doubles.
class PollerHost {
public:
    virtual ~PollerHost() = default;
    [[nodiscard]] virtual bool forms_ready() const = 0;
    [[nodiscard]] virtual const Transcript& transcript() const = 0;
    [[nodiscard]] virtual std::string prog_name() const = 0;  // the engine's program name, as the session holds it
    virtual void set_caption(const std::string& text) = 0;
    virtual void set_application_title(const std::string& text) = 0;
    virtual void send_command(const std::string& text) = 0;
    // 1, 2 or 3 for the first checked Knowledge item in the order 1, 2, 3; 0 for none.
    [[nodiscard]] virtual int checked_knowledge() const = 0;
    // The Elo chosen in place of the Knowledge level; 0 for none.
    [[nodiscard]] virtual int chosen_elo() const = 0;
    [[nodiscard]] virtual int get_time_sec() const = 0;
    virtual void draw_position(const std::string& text) = 0;
    virtual void mark_square(int index) = 0;  // draws the marker where the square is shown
    virtual void paint() = 0;                 // FormPaint
    virtual void set_status(const std::string& text) = 0;
};

// The state and algorithm of the board window's 100 ms tick: the name
// refresh, the start-up sequence at tick 10, the position scan with its
// acceptance rule and the status scan. Its cost does not grow with the
// transcript, which keeps its newest position's field and status line at
// hand, as the lines were classified when they came.
class PositionPoller {
public:
    void tick(PollerHost& host);  // Timer1Timer
    // The start-up exchange, as the tenth tick sends it, for an engine
    // started later: "load " + the last game, the checked Knowledge's style
    // (or the chosen Elo's), the caption, "st " + the Time, then "getboard".
    void send_startup_exchange(PollerHost& host);

    [[nodiscard]] const std::string& board_text() const { return board_text_; }
    void clear_board_text() { board_text_.clear(); }
    [[nodiscard]] std::uint32_t tick_count() const { return tick_count_; }
    [[nodiscard]] bool startup_done() const { return startup_done_; }
    [[nodiscard]] std::int32_t retry_count() const { return retry_count_; }

private:
    // The start-up commands before "getboard"; marks the start-up done.
    void send_startup_commands(PollerHost& host);
    // The acceptance rule for the newest position field; false when the field
    // is held back, which ends the tick before the status scan.
    [[nodiscard]] bool accept_position(PollerHost& host, const std::string& field);

    std::uint32_t tick_count_ = 0;
    bool startup_done_ = false;
    std::int32_t retry_count_ = 0;
    std::string board_text_;
};
