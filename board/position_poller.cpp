#include "board/position_poller.h"

#include "board/board_text.h"
#include "engine/engine_reply.h"
#include "engine/protocol.h"
#include "engine/transcript.h"

namespace {

constexpr std::uint32_t NAME_REFRESH_PERIOD = 256;
constexpr std::uint32_t STARTUP_TICK = 10;
constexpr int FULL_BOARD_SQUARES = 64;

}  // namespace

void PositionPoller::tick(PollerHost& host) {
    if (!host.forms_ready()) return;
    ++tick_count_;

    if (tick_count_ % NAME_REFRESH_PERIOD == 1) {
        const std::string name = protocol::engine_name(host.prog_name());
        host.set_caption(name);
        host.set_application_title(name);
    }

    if (tick_count_ == STARTUP_TICK) {
        if (!startup_done_) send_startup_commands(host);
        host.send_command(std::string(protocol::GETBOARD));
    }

    if (host.transcript().newest_position_line()) {
        // A copy: sending a command appends to the transcript and may move its lines.
        const std::string field = host.transcript().newest_position_field();
        if (!accept_position(host, field)) return;
    }

    if (const auto status = host.transcript().newest_status_line()) {
        host.set_status(host.transcript().line(*status));
    }
}

void PositionPoller::send_startup_commands(PollerHost& host) {
    host.send_command(protocol::load_command(protocol::LAST_GAME_FILE));
    startup_done_ = true;
    const int knowledge = host.checked_knowledge();
    if (const int elo = host.chosen_elo(); elo > 0)
        host.send_command(protocol::elo_style_command(elo));
    else if (knowledge >= 1 && knowledge <= 3)
        host.send_command(protocol::style_command(knowledge));
    host.set_caption(protocol::engine_name(host.prog_name()));
    host.send_command(protocol::time_command(host.get_time_sec()));
}

void PositionPoller::send_startup_exchange(PollerHost& host) {
    send_startup_commands(host);
    host.send_command(std::string(protocol::GETBOARD));
}

bool PositionPoller::accept_position(PollerHost& host, const std::string& field) {
    if (field == board_text_) return true;

    if (field.size() < board_text_.size()) {
        host.send_command(std::string(protocol::GETBOARD));
        ++retry_count_;
        if (retry_count_ == 1 && engine_reply::square_count(field) < FULL_BOARD_SQUARES) return false;
    }

    retry_count_ = 0;
    board::ChangeList changes;
    board::changed_squares(field, board_text_, changes);
    board_text_ = field;
    host.draw_position(board_text_);
    if (changes.count == 2) {
        host.mark_square(changes.squares[0]);
        host.mark_square(changes.squares[1]);
    }
    host.paint();
    return true;
}
