// Builds the checkers endgame database by retrograde analysis and reports
// how long it took, its size, how its positions stand and its longest win:
//
//   checkers_endgame_build [PIECES [PATH]]   (PIECES 2 to 4, default 4)
//
// With PATH the database is also written there, as the engine keeps it in
// its cache folder (tornval-checkers builds it there on first use).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "checkers/endgame_database.h"

int main(int argc, char** argv) {
    using namespace tornval::checkers;
    const int pieces = argc > 1 ? std::atoi(argv[1]) : ENDGAME_MAX_PIECES;
    if (pieces < 2 || pieces > ENDGAME_MAX_PIECES) {
        std::fprintf(stderr, "usage: %s [PIECES from 2 to %d [PATH]]\n", argv[0], ENDGAME_MAX_PIECES);
        return 2;
    }
    const auto start = std::chrono::steady_clock::now();
    const std::unique_ptr<EndgameDatabase> database = EndgameDatabase::build(pieces);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("endgame database of up to %d pieces: built in %.2f s, %zu bytes (%.1f MB)\n", pieces, seconds,
                database->size_bytes(), static_cast<double>(database->size_bytes()) / (1024.0 * 1024.0));
    const EndgameSummary summary = database->summarize();
    std::printf("%zu positions: %zu won, %zu lost, %zu drawn for the side to move; the longest takes %d plies\n",
                summary.positions, summary.wins, summary.losses, summary.draws, summary.longest_plies);
    if (argc > 2) {
        std::string error;
        if (!database->save(argv[2], error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
        std::printf("written to %s\n", argv[2]);
    }
    return 0;
}
