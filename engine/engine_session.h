#pragma once

#include <QObject>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/engine_recognition.h"
#include "engine/engine_reply.h"
#include "engine/line_assembler.h"
#include "engine/pipeserv.h"
#include "engine/transcript.h"
#include "common/engine_location.h"

class QTimer;

// The link to the engine that no window owns: the engine's process and
// pipes, the joining of its output into lines, the transcript of the whole
// exchange and where the engine lives. Every 100 ms it moves what the engine
// wrote into the transcript. The console shows it and works its controls;
// the board window sends its commands through it and reads the transcript.
class EngineSession : public QObject {
    Q_OBJECT
public:
    static constexpr int READ_PERIOD_MS = 100;

    // Starts the 100 ms reading; no engine runs yet.
    explicit EngineSession(QObject* parent = nullptr);
    // Closes the pipes; the engine, asked to quit before, is not killed.
    ~EngineSession() override;

    // The engine's folder (the engine's working directory; empty: the
    // board's own) and program name. The board's current folder never changes.
    void set_program_folder(std::string folder) { program_folder_ = std::move(folder); }
    void set_program_name(std::string name) { program_name_ = std::move(name); }
    [[nodiscard]] const std::string& program_folder() const { return program_folder_; }
    [[nodiscard]] const std::string& program_name() const { return program_name_; }
    // The engine that comes with the board, offered when another cannot be started.
    void set_bundled_engine(EngineLocation engine) { bundled_engine_ = std::move(engine); }
    [[nodiscard]] const std::optional<EngineLocation>& bundled_engine() const { return bundled_engine_; }

    // tornval, which plays a UCI engine given to it ("--uci-engine PATH"):
    // a program found to speak UCI is played through it (see EngineRecognition).
    void set_bridge_program(std::string path) { bridge_program_ = std::move(path); }

    // Starts the program by its name in its folder, which becomes the
    // engine's working directory; true when it runs. A folder that cannot be
    // entered is reported, with the system's reason, through folder_unusable
    // before the start is tried from the current folder.
    bool start(const std::function<void(const std::string& reason)>& folder_unusable = {});
    // The program the last start tried, as a full path, and why it failed.
    [[nodiscard]] const std::string& tried_path() const { return tried_path_; }
    [[nodiscard]] const std::string& start_error() const { return pipe_server_.start_error(); }
    // Forgets the engine without signalling it.
    void reset();
    // Writes the text and a line feed to the engine, and echoes ">> " and
    // what was written into the transcript, or "error write to pipe" when
    // the write fails. A folder that cannot be entered adds "error set prog
    // dir " and the folder first. Listeners hear of every send.
    bool send(std::string_view text);
    // Ends the engine at once, after "kill" in the transcript.
    void kill();
    // One reading: moves the output waiting now into the transcript.
    void read_output();
    // Takes lines of the engine's output as a reading does: classifies each,
    // appends them to the transcript, tells the listeners, and carries out
    // what the recognition of the program asks for next.
    void add_engine_lines(std::vector<std::string> lines);

    [[nodiscard]] bool running() const { return pipe_server_.running(); }
    // Whether an engine runs that can play: the process runs and, behind a
    // bridge, the UCI engine has not been reported missing or given up.
    [[nodiscard]] bool engine_plays() const { return running() && !bridged_engine_down_; }
    // Whether the program started last has answered as an engine.
    [[nodiscard]] bool answered_as_engine() const { return recognition_.answered(); }
    [[nodiscard]] Transcript& transcript() { return transcript_; }
    [[nodiscard]] const Transcript& transcript() const { return transcript_; }

signals:
    // A start was tried: worked is true when the program runs, started from
    // its own folder.
    void start_tried(const QString& folder, const QString& name, bool worked);
    // The program started last has answered as an engine (of the board's
    // protocol, or of UCI, then played through the bridge).
    void engine_answered(const QString& folder, const QString& name);
    // The program started last answered as no engine, and was ended; the
    // transcript's newest line says what it answered.
    void not_an_engine(const QString& folder, const QString& name);
    // A command went to the engine (written true) or could not (false).
    void command_sent(const QString& text, bool written);
    // Lines of the engine's output joined the transcript.
    void lines_arrived(std::size_t first, std::size_t count);
    // The same lines, classified, oldest first: what the board, the window
    // Moves and analysis and the refusal report read of the engine.
    void replies_arrived(const std::vector<engine_reply::Reply>& replies);
    // The engine ended, and everything it wrote has been read.
    void engine_ended();
    // The 100 ms clock struck, and the output waiting then has been read:
    // the program's one clock, which the board's polling follows.
    void read_tick();

private:
    // Classifies lines already judged by the recognition, appends them to
    // the transcript and tells the listeners.
    void append_engine_lines(std::vector<std::string> lines);
    // Carries out what the recognition of the program asks for.
    void take_step(EngineRecognition::Step step);
    // Ends the UCI program and starts the bridge with it, then sends the
    // bridge the handshake and the board's commands the program got.
    void start_bridge();
    [[nodiscard]] std::int64_t now_ms() const;
    // Tells the listeners when the reading made the program known.
    void report_kind(EngineRecognition::Kind before);

    PipeServer pipe_server_;
    EngineRecognition recognition_;
    std::string bridge_program_;
    bool bridged_engine_down_ = false;
    LineAssembler assembler_;
    Transcript transcript_;
    std::string program_folder_;
    std::string program_name_;
    std::string tried_path_;
    // The folder and name of the program started last.
    std::string started_folder_;
    std::string started_name_;
    std::optional<EngineLocation> bundled_engine_;
    QTimer* reading_ = nullptr;
};
