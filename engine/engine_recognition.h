#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Tells an engine of the board's own protocol from a UCI engine and from a
// program that speaks neither, by what it writes, without ever sending a
// protocol engine more than the board's usual commands: the board starts
// every program as an engine of its protocol (handshake first). Only a reply
// that no engine of the protocol gives (a complaint about the handshake or
// another command, the handshake echoed, or UCI's own words) makes the
// board send the program "uci"; "uciok" then means a UCI engine, which the
// board plays through tornval's bridge; no "uciok" within UCI_WAIT_MS means
// a program that speaks neither. The first reply of the protocol's own kind
// ends the watching for good. A program that floods its output (yes) or
// writes control bytes before it has answered as an engine is asked "uci"
// too. A program that stays silent is left running, unknown: only a program
// known as an engine (answered()) is kept as the engine. Pure logic: the
// session feeds it the program's output, the commands it sent and the time,
// and carries out its steps.
class EngineRecognition {
public:
    static constexpr std::int64_t UCI_WAIT_MS = 2000;
    static constexpr std::string_view UCI = "uci";
    static constexpr std::string_view UCI_OK = "uciok";
    // At most this many of the program's first lines are quoted in the error.
    static constexpr std::size_t QUOTED_LINES = 3;
    // More output than this before any answer of an engine is a flood, not
    // an engine's greeting (tornval's whole help is about 2 KiB).
    static constexpr std::size_t FLOOD_BYTES = 16 * 1024;

    // What the program has shown itself to be.
    enum class Kind {
        UNKNOWN,          // not yet known, or no program watched
        PROTOCOL_ENGINE,  // answered in the board's protocol
        UCI_ENGINE,       // answered "uci" with "uciok"
        NOT_AN_ENGINE,    // answered neither way
    };

    // What a line says about the program that wrote it.
    enum class Evidence { NONE, PROTOCOL, NOT_PROTOCOL };
    [[nodiscard]] static Evidence judge(std::string_view line);

    // What the session does next.
    enum class Step {
        NONE,
        SEND_UCI,      // ask the program "uci"
        START_BRIDGE,  // end the program and start the bridge with its path
        GIVE_UP,       // end the program; error_line() says why
    };

    // A program of unknown kind was started (the bridge itself is not watched).
    void started(std::int64_t now_ms);
    // Nothing that is watched runs any more (a failed start, a kill, a
    // reset): no more watching, and nothing is known.
    void settle();
    // One line of the program's output, before it joins the transcript.
    Step line(std::string_view text, std::int64_t now_ms);
    // A chunk of the program's output of this many bytes was read (after its lines).
    Step wrote(std::size_t bytes, std::int64_t now_ms);
    // A command the board sent while the program was not yet known.
    void sent(std::string_view command);
    // A reading of the session: ends a "uci" that got no answer in time.
    Step tick(std::int64_t now_ms);

    // While "uci" awaits its answer, the program's lines are UCI's, not the
    // board's: they are shown as comments, out of the status bar.
    [[nodiscard]] bool probing() const { return state_ == State::PROBING; }
    // Whether the program's lines are still looked at.
    [[nodiscard]] bool watching() const { return state_ != State::SETTLED; }
    [[nodiscard]] Kind kind() const { return kind_; }
    // Whether the program has answered as an engine of either kind.
    [[nodiscard]] bool answered() const { return kind_ == Kind::PROTOCOL_ENGINE || kind_ == Kind::UCI_ENGINE; }
    // The commands the board sent after the handshake, to be sent to the bridge after its own.
    [[nodiscard]] const std::vector<std::string>& sent_commands() const { return sent_; }
    // The error line for GIVE_UP, naming the program.
    [[nodiscard]] std::string error_line(std::string_view program) const;

private:
    enum class State { SETTLED, WATCHING, PROBING };

    // The program showed it is no engine of the protocol: ask it "uci".
    Step probe(std::int64_t now_ms);
    void known(Kind kind);

    State state_ = State::SETTLED;
    Kind kind_ = Kind::UNKNOWN;
    std::size_t unanswered_bytes_ = 0;
    std::int64_t probe_started_ms_ = 0;
    std::vector<std::string> sent_;
    std::vector<std::string> answered_;
};
