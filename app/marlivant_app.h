#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/engine_session.h"
#include "settings/engine_choice.h"
#include "settings/settings.h"

class AnalysisWindow;
class EngineChange;
class TAboutBox;
class TForm1;
class Tfrm_engine;
class Tfrm_readme;
struct UserDialogs;

// One run of the board program: the engine session and the four windows,
// created in their order and wired to each other, the engine's start and
// end, the settings read once at start-up and written on request, the
// shutdown sequence the board window asks for, and the windows' end.
class MarlivantApp {
public:
    // What a run is given from outside.
    struct Options {
        std::vector<std::string> parameters;  // the command line after the program name
        std::string settings_path;            // the settings file
        std::string executable_dir;           // where marlivant, and tornval beside it, live
        std::string open_file;                // a saved game to load after start-up; empty for none
    };

    // Reads the settings, then creates the board window and the console,
    // starts the engine and writes the handshake, then creates the About
    // window and the readme viewer, in this order; the board's timer works
    // from then on. The window Moves and analysis is created as the event
    // loop starts, once the board window is on the screen, before anything
    // else the loop handles (the session's readings of the engine's output).
    MarlivantApp(Options options, const UserDialogs& dialogs);
    // Closes the windows, asking the engine to quit as the console goes.
    ~MarlivantApp();
    MarlivantApp(const MarlivantApp&) = delete;
    MarlivantApp& operator=(const MarlivantApp&) = delete;

    [[nodiscard]] EngineSession& session() { return session_; }
    [[nodiscard]] TForm1& board() { return *board_; }
    [[nodiscard]] Tfrm_engine& console() { return *console_; }
    [[nodiscard]] TAboutBox& about() { return *about_; }
    [[nodiscard]] Tfrm_readme& readme() { return *readme_; }
    // The window Moves and analysis, created when first asked for.
    [[nodiscard]] AnalysisWindow& analysis();

    // Gathers every window's settings and writes the settings file; on a
    // refusal tells the user and returns false, leaving the old file.
    bool save_settings();
    // Ends the run, once however it is asked for: writes the settings, asks
    // the engine to save the game into the last game's file, shows the title
    // picture and "Please wait!" on the board, gives the engine five seconds
    // (no event is handled meanwhile), then quits the event loop.
    void shut_down();

private:
    // Gives the board window the other windows and the engine change.
    void give_board_its_companions();
    // Starts the engine and writes the handshake "marlivant", which goes out
    // whether or not the start succeeded (a failed start then shows as a
    // failed write in the transcript).
    void start_session();
    // Asks the engine to quit; it is never killed.
    void end_session();
    // The windows go, last created first; the engine is asked to quit as the
    // console goes.
    void close_windows();
    // The engine the settings file names, if it names one.
    [[nodiscard]] static std::optional<EngineLocation> stored_engine(const settings::Settings& stored,
                                                                     const std::string& executable_dir);

    Options options_;
    const UserDialogs& dialogs_;
    EngineSession session_;
    // Set before the console starts the engine.
    std::optional<settings::EngineChoice> engine_choice_;
    // The settings file's game type, while a game opened with the bundled
    // engine shows another.
    std::optional<std::string> stored_game_type_;
    std::unique_ptr<TForm1> board_;
    std::unique_ptr<Tfrm_engine> console_;
    std::unique_ptr<TAboutBox> about_;
    std::unique_ptr<Tfrm_readme> readme_;
    std::unique_ptr<AnalysisWindow> analysis_;
    // Owned by the board window.
    EngineChange* engine_change_ = nullptr;
    // What the window Moves and analysis is given when it is created.
    settings::Settings analysis_settings_;
    bool shut_down_ = false;
};
