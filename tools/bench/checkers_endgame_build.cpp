// Builds the checkers endgame database by retrograde analysis and reports
// how long it took, its size, the memory the process needed at most, how
// its positions stand and its longest win:
//
//   checkers_endgame_build [PIECES [PATH]]   (PIECES 2 to 5, default 5)
//
// With PATH the database is also written there, as the engine keeps it in
// its cache folder (tornval-checkers builds it there on first use).
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <optional>
#include <string>

#include "checkers/endgame_database.h"
#include "option_table.h"

int main(int argc, char** argv) {
    using namespace tornval::checkers;
    int pieces = ENDGAME_MAX_PIECES;
    std::string path;
    const tool_cli::OptionTable table{
        "checkers_endgame_build",
        "usage: checkers_endgame_build [PIECES [PATH]]\n\n"
        "Builds the checkers endgame database and reports how long it took, its size,\n"
        "how its positions stand and its longest win.\n",
        {
            {"PIECES", tool_cli::Takes::VALUE, "",
             "the most pieces on the board (" + std::to_string(ENDGAME_MAX_PIECES) + ")",
             tool_cli::whole_number(pieces, 2, ENDGAME_MAX_PIECES)},
            {"PATH", tool_cli::Takes::VALUE, "", "also write the database there", tool_cli::text(path)},
        }};
    if (const std::optional<int> status = tool_cli::read_command_line(table, argc, argv)) {
        return *status;
    }
    const auto start = std::chrono::steady_clock::now();
    const std::unique_ptr<EndgameDatabase> database = EndgameDatabase::build(pieces);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    std::printf("endgame database of up to %d pieces: built in %.2f s, %zu bytes (%.1f MB), peak memory %.1f MB\n",
                pieces, seconds, database->size_bytes(),
                static_cast<double>(database->size_bytes()) / (1024.0 * 1024.0),
                static_cast<double>(usage.ru_maxrss) / 1024.0);
    const EndgameSummary summary = database->summarize();
    std::printf(
        "%zu positions with the first side to move (the other side's are their mirror images): %zu won, "
        "%zu lost, %zu drawn for the side to move; the longest takes %d plies\n",
        summary.positions, summary.wins, summary.losses, summary.draws, summary.longest_plies);
    if (!path.empty()) {
        std::string error;
        if (!database->save(path, error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
        std::printf("written to %s\n", path.c_str());
    }
    return 0;
}
