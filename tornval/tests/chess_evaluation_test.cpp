#include <gtest/gtest.h>

#include <cctype>
#include <random>
#include <string>
#include <vector>

#include "chess/evaluate.h"
#include "chess_test_position.h"

namespace tornval::chess {
namespace {

// Middlegames and endings with passed pawns, open files, exposed kings and
// pieces under attack, so that every term counts somewhere.
const std::vector<std::string> POSITIONS = {
    START,
    "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N2N2/PP2BPPP/R2QKB1R w KQ - 0 9",
    "r2q1rk1/1b2bppp/p1n1pn2/1p6/3P4/P1NB1N2/1P2QPPP/R1B2RK1 w - - 1 13",
    "r1bqk2r/pppp1ppp/2n2n2/2b1p3/2B1P3/2N2N2/PPPP1PPP/R1BQK2R w KQkq - 4 5",
    "rnbqkbnr/ppp2ppp/8/3pP3/8/8/PPPP1PPP/RNBQKBNR w KQkq d6 0 3",
    "2r3k1/1R3pp1/7p/3P4/1P6/P5P1/5PKP/8 b - - 0 33",
    "6k1/5ppp/8/3P4/8/8/5PPP/3R2K1 w - - 0 30",
    "8/5pk1/6p1/8/3b4/1B4P1/5PK1/8 b - - 0 45",
    "r4rk1/pp1n1ppp/2p1p3/q2nP3/3P4/2PB1N2/P1Q2PPP/R4RK1 w - - 0 15",
    "8/8/1p2k3/p1p5/P1P1K3/1P6/8/8 w - - 0 50",
};

TEST(ChessEvaluation, SwappingTheColoursNegatesTheValueForAnyWeights) {
    std::mt19937 random(11);
    std::uniform_int_distribution<int> weight(-60, 60);
    EvaluationWeights shaken{};
    for (Score& score : shaken) score = {weight(random), weight(random)};
    for (const std::string& fen : POSITIONS) {
        const std::string swapped = colours_swapped(fen);
        for (const EvaluationWeights* weights :
             std::vector<const EvaluationWeights*>{&TUNED_WEIGHTS, &SCALE_WEIGHTS, &shaken}) {
            EXPECT_EQ(evaluate(position_of(fen), *weights), evaluate(position_of(swapped), *weights))
                << fen << " and " << swapped;
        }
    }
}

struct TermCase {
    const char* fen;
    int weight;
    int count;  // for white less for black
};

// Each position keeps a blocked pair of h-pawns, so that no knowledge of
// endings decides it alone and every term is counted.
const TermCase TERM_CASES[] = {
    // The square in front of a passed pawn, free of attacks or not.
    {"6k1/8/7p/3P4/8/7P/8/6K1 w - - 0 1", weight::PASSED_SAFE_STOP + 4, 1},
    {"8/4k3/7p/3P4/8/7P/8/6K1 w - - 0 1", weight::PASSED_SAFE_STOP + 4, 0},
    {"6k1/8/7p/8/3p4/7P/8/6K1 w - - 0 1", weight::PASSED_SAFE_STOP + 4, -1},
    // A minor piece behind a pawn of either colour.
    {"6k1/8/7p/8/3p4/3N3P/8/6K1 w - - 0 1", weight::MINOR_BEHIND_PAWN, 1},
    {"6k1/8/3b3p/3P4/8/7P/8/6K1 w - - 0 1", weight::MINOR_BEHIND_PAWN, -1},
    // The king attacks a piece nothing defends.
    {"6k1/8/7p/8/8/7P/4n3/4K3 w - - 0 1", weight::THREAT_BY_KING, 1},
    {"6k1/8/7p/8/8/5b1P/4n3/4K3 w - - 0 1", weight::THREAT_BY_KING, 0},
    // A pawn push, one step or two, that would attack a knight, unless a pawn guards the square.
    {"6k1/8/3n4/8/4P3/8/8/6K1 w - - 0 1", weight::THREAT_BY_PAWN_PUSH, 1},
    {"6k1/8/3n1p2/8/4P3/8/8/6K1 w - - 0 1", weight::THREAT_BY_PAWN_PUSH, 0},
    {"6k1/8/8/8/2n5/8/3P4/6K1 w - - 0 1", weight::THREAT_BY_PAWN_PUSH, 1},
    {"6k1/8/8/4n3/8/8/3P4/6K1 w - - 0 1", weight::THREAT_BY_PAWN_PUSH, 1},
};

TEST(ChessEvaluation, NewerTermsCountWhatTheirNamesSay) {
    for (const TermCase& c : TERM_CASES) {
        EvaluationTerms terms;
        (void)evaluate_with_terms(position_of(c.fen), TUNED_WEIGHTS, terms);
        EXPECT_EQ(terms.counts[std::size_t(c.weight)], c.count) << c.fen;
    }
}

}  // namespace
}  // namespace tornval::chess
