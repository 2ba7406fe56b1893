#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "chess/movegen.h"
#include "chess/perft.h"
#include "chess/position.h"

namespace tornval::chess {
namespace {

struct PerftCase {
    const char* name;
    const char* fen;
    int depth;
    std::uint64_t nodes;
};

constexpr const char* KIWIPETE = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";
constexpr const char* ENDGAME = "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1";
constexpr const char* PROMOTIONS = "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1";
constexpr const char* PROMOTIONS_MIRRORED = "r2q1rk1/pP1p2pp/Q4n2/bbp1p3/Np6/1B3NBn/pPPP1PPP/R3K2R b KQ - 0 1";
constexpr const char* CHECKS = "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8";
constexpr const char* MIDDLEGAME = "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10";

// The published counts of the well-known test positions.
const PerftCase PERFT_CASES[] = {
    {"Start1", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 1, 20},
    {"Start3", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 3, 8902},
    {"Start5", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 5, 4865609},
    {"Start6", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 6, 119060324},
    {"Kiwipete1", KIWIPETE, 1, 48},
    {"Kiwipete2", KIWIPETE, 2, 2039},
    {"Kiwipete3", KIWIPETE, 3, 97862},
    {"Kiwipete4", KIWIPETE, 4, 4085603},
    {"Kiwipete5", KIWIPETE, 5, 193690690},
    {"Endgame1", ENDGAME, 1, 14},
    {"Endgame4", ENDGAME, 4, 43238},
    {"Endgame6", ENDGAME, 6, 11030083},
    {"Promotions1", PROMOTIONS, 1, 6},
    {"Promotions3", PROMOTIONS, 3, 9467},
    {"Promotions5", PROMOTIONS, 5, 15833292},
    {"PromotionsMirrored5", PROMOTIONS_MIRRORED, 5, 15833292},
    {"Checks1", CHECKS, 1, 44},
    {"Checks3", CHECKS, 3, 62379},
    {"Checks5", CHECKS, 5, 89941194},
    {"Middlegame1", MIDDLEGAME, 1, 46},
    {"Middlegame3", MIDDLEGAME, 3, 89890},
    {"Middlegame5", MIDDLEGAME, 5, 164075551},
    // Traps of the rules: en passant out of or into a pin, castling rights, promotions.
    {"EnPassantDiscoversRankCheck", "8/8/8/8/k2Pp2Q/8/8/3K4 b - d3 0 1", 1, 6},
    {"EnPassantCapturesChecker", "8/8/8/2k5/3Pp3/8/8/4K3 b - d3 0 1", 1, 9},
    {"EnPassantPinnedOnDiagonal", "B7/8/8/8/3Pp3/8/8/4K2k b - d3 0 1", 1, 3},
    {"ShortCastlingGivesCheck", "5k2/8/8/8/8/8/8/4K2R w K - 0 1", 6, 661072},
    {"LongCastlingGivesCheck", "3k4/8/8/8/8/8/8/R3K3 w Q - 0 1", 6, 803711},
    {"CastlingRightsLostToCaptures", "r3k2r/1b4bq/8/8/8/8/7B/R3K2R w KQkq - 0 1", 4, 1274206},
    {"CastlingPreventedByAttack", "r3k2r/8/3Q4/8/8/5q2/8/R3K2R b KQkq - 0 1", 4, 1720476},
    {"PromotionOutOfCheck", "2K2r2/4P3/8/8/8/8/8/3k4 w - - 0 1", 6, 3821001},
    {"DiscoveredCheck", "8/8/1P2K3/8/2n5/1q6/8/5k2 b - - 0 1", 5, 1004658},
    {"PromotionGivesCheck", "4k3/1P6/8/8/8/8/K7/8 w - - 0 1", 6, 217342},
    {"UnderpromotionGivesCheck", "8/P1k5/K7/8/8/8/8/8 w - - 0 1", 6, 92683},
    {"SelfStalemate", "K1k5/8/P7/8/8/8/8/8 w - - 0 1", 6, 2217},
    {"StalemateAndCheckmate", "8/k1P5/8/1K6/8/8/8/8 w - - 0 1", 7, 567584},
    {"DoubleCheck", "8/8/2k5/5q2/5n2/8/5K2/8 b - - 0 1", 4, 23527},
};

class PerftTable : public testing::TestWithParam<PerftCase> {};

TEST_P(PerftTable, CountsMatchPublishedFigures) {
    const PerftCase& c = GetParam();
    std::string error;
    auto pos = Position::from_fen(c.fen, error);
    ASSERT_TRUE(pos) << error;
    const std::string before = pos->fen();
    EXPECT_EQ(perft(*pos, c.depth), c.nodes);
    EXPECT_EQ(pos->fen(), before) << "perft must leave the position as it found it";
}

INSTANTIATE_TEST_SUITE_P(KnownPositions, PerftTable, testing::ValuesIn(PERFT_CASES),
                         [](const testing::TestParamInfo<PerftCase>& info) { return std::string(info.param.name); });

// Walks the tree checking at every node what perft alone would not see: the
// captures/quiets split covers exactly the legal moves, the incremental key
// equals a key computed afresh, and unmake restores position and key.
void check_tree(Position& pos, int depth) {
    MoveList legal;
    generate_legal(pos, legal);
    MoveList captures;
    generate_captures(pos, captures);
    MoveList quiets;
    generate_quiets(pos, quiets);
    ASSERT_EQ(captures.size() + quiets.size(), legal.size()) << pos.fen();
    ASSERT_EQ(count_legal(pos), legal.size()) << pos.fen();
    for (const Move m : captures) {
        ASSERT_TRUE(legal.contains(m)) << pos.fen() << " " << m.to_uci();
        ASSERT_TRUE(m.is_capture() || m.promotion_type() == QUEEN) << m.to_uci();
    }
    for (const Move m : quiets) {
        ASSERT_TRUE(legal.contains(m)) << pos.fen() << " " << m.to_uci();
        ASSERT_FALSE(captures.contains(m)) << m.to_uci();
    }

    std::string error;
    const auto fresh = Position::from_fen(pos.fen(), error);
    ASSERT_TRUE(fresh) << pos.fen() << ": " << error;
    ASSERT_EQ(fresh->key(), pos.key()) << pos.fen();
    ASSERT_EQ(fresh->checkers(), pos.checkers()) << pos.fen();
    if (depth == 0) return;

    for (const Move m : legal) {
        const std::uint64_t key = pos.key();
        const std::string fen = pos.fen();
        const bool check = pos.gives_check(m);
        pos.make_move(m);
        ASSERT_EQ(pos.in_check(), check) << fen << " " << m.to_uci();
        check_tree(pos, depth - 1);
        pos.unmake_move(m);
        ASSERT_EQ(pos.key(), key);
        ASSERT_EQ(pos.fen(), fen);
    }
}

TEST(PerftTree, SplitGeneratorsKeysAndChecksAgreeAtEveryNode) {
    for (const char* fen : {KIWIPETE, ENDGAME, PROMOTIONS, CHECKS, MIDDLEGAME}) {
        std::string error;
        auto pos = Position::from_fen(fen, error);
        ASSERT_TRUE(pos) << error;
        check_tree(*pos, 3);
    }
}

TEST(PerftTree, NullMoveIsUndoneExactly) {
    std::string error;
    auto pos = Position::from_fen("rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3", error);
    ASSERT_TRUE(pos) << error;
    const std::string fen = pos->fen();
    const std::uint64_t key = pos->key();
    pos->make_null_move();
    EXPECT_EQ(pos->side_to_move(), BLACK);
    EXPECT_EQ(pos->en_passant_square(), NO_SQUARE);
    EXPECT_NE(pos->key(), key);
    const auto fresh = Position::from_fen(pos->fen(), error);
    ASSERT_TRUE(fresh) << error;
    EXPECT_EQ(fresh->key(), pos->key());
    pos->unmake_null_move();
    EXPECT_EQ(pos->fen(), fen);
    EXPECT_EQ(pos->key(), key);
}

}  // namespace
}  // namespace tornval::chess
