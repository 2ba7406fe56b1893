#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "chess/move_ordering.h"
#include "chess_test_position.h"

namespace tornval::chess {
namespace {

// The classes the orderer hands out, in the order it must give them.
enum class Rank { HASH, GOOD_CAPTURE, KILLER, COUNTER, QUIET, LOSING_CAPTURE, UNDERPROMOTION };

struct Setting {
    const char* name;
    std::string fen;
    std::string hash_move;  // coordinate form, "" for none
    std::string killer;     // coordinate form, "" for none
    std::string counter;    // coordinate form, "" for none
};

// Positions with captures that win and lose, promotions of every kind and
// many quiet moves.
const std::vector<Setting> SETTINGS = {
    {"start", START, "", "", ""},
    {"open middle game", "r1bqk2r/pp2bppp/2n1pn2/3p4/2PP4/2N2N2/PP3PPP/R1BQKB1R w KQkq - 0 8", "c4d5", "f1d3", "c1g5"},
    {"queen against a defended pawn", "4k3/8/4p3/3p4/8/8/8/3QK2R w K - 0 1", "e1g1", "h1h7", "d1d4"},
    {"a losing capture as the hash move", "4k3/8/4p3/3p4/8/8/8/3QK2R w K - 0 1", "d1d5", "h1h7", "d1d4"},
    {"promotions with and without capture", "rn2k3/1P6/8/8/8/8/8/R3K3 w Q - 0 1", "a1a7", "e1d2", "e1c1"},
};

Move move_of(const Position& pos, const std::string& text) {
    if (text.empty()) return NULL_MOVE;
    const std::optional<Move> move = parse_uci_move(pos, text);
    EXPECT_TRUE(move.has_value()) << text;
    return move.value_or(NULL_MOVE);
}

Rank rank_of(const Position& pos, Move move, const OrderingHistory& history, const OrderingContext& context) {
    if (move == context.hash_move) return Rank::HASH;
    if (move.is_promotion() && move.promotion_type() != QUEEN) return Rank::UNDERPROMOTION;
    if (move.is_capture() || move.is_promotion()) {
        return pos.see_ge(move, 0) ? Rank::GOOD_CAPTURE : Rank::LOSING_CAPTURE;
    }
    if (history.is_killer(context.ply, move)) return Rank::KILLER;
    if (move == context.counter) return Rank::COUNTER;
    return Rank::QUIET;
}

// A setting's position and legal moves, and what the orderer sees: the
// setting's hash move, killer and counter move at ply 3, and uneven history
// for some quiet moves, none for the rest.
struct OrderingCase {
    explicit OrderingCase(const Setting& setting) : pos(position_of(setting.fen)) {
        generate_legal(pos, moves);
        context.ply = 3;
        context.hash_move = move_of(pos, setting.hash_move);
        context.counter = move_of(pos, setting.counter);
        if (!setting.killer.empty()) history->add_killer(context.ply, move_of(pos, setting.killer));
        for (int i = 0; i < moves.size(); i += 3) {
            history->update_quiet(pos.side_to_move(), moves[i], (i % 2 == 0 ? 1 : -1) * 100 * (i + 1));
        }
    }

    Position pos;
    MoveList moves;
    std::unique_ptr<OrderingHistory> history = std::make_unique<OrderingHistory>();
    OrderingContext context;
};

// Every move once; the classes in order; quiet moves by history; exactly
// the captures and promotions that lose material say so, the hash move and
// under-promotions included.
TEST(MoveOrderer, GivesEveryMoveOnceByClassThenHistory) {
    for (const Setting& setting : SETTINGS) {
        SCOPED_TRACE(setting.name);
        const OrderingCase ordering(setting);
        const Position& pos = ordering.pos;
        const MoveList& moves = ordering.moves;
        const OrderingHistory& history = *ordering.history;
        const OrderingContext& context = ordering.context;
        MoveOrderer orderer(pos, moves, history, context);
        std::vector<Move> given;
        Rank last_rank = Rank::HASH;
        int last_history = 0;
        for (Move move = orderer.next(); !move.is_null(); move = orderer.next()) {
            const Rank rank = rank_of(pos, move, history, context);
            ASSERT_TRUE(moves.contains(move)) << move.to_uci() << " is not in the list";
            EXPECT_GE(rank, last_rank) << move.to_uci() << " given after a move of a later class";
            const bool noisy = move.is_capture() || move.is_promotion();
            EXPECT_EQ(orderer.last_loses_material(), noisy && !pos.see_ge(move, 0)) << move.to_uci();
            if (rank == Rank::QUIET) {
                const int score = quiet_history(pos, move, history, context);
                EXPECT_EQ(orderer.last_score(), score) << move.to_uci();
                if (last_rank == Rank::QUIET) {
                    EXPECT_LE(score, last_history) << move.to_uci() << " before a quiet move of more history";
                }
                last_history = score;
            }
            last_rank = rank;
            given.push_back(move);
        }
        EXPECT_EQ(int(given.size()), moves.size());
        std::sort(given.begin(), given.end(), [](Move a, Move b) { return a.raw() < b.raw(); });
        EXPECT_EQ(std::adjacent_find(given.begin(), given.end()), given.end()) << "a move given twice";
        EXPECT_TRUE(orderer.next().is_null()) << "and nothing after the end";
    }
}

// Once the search skips the quiet moves, the orderer gives only the
// captures and promotions still to come, the losing ones included.
TEST(MoveOrderer, SkippingQuietMovesKeepsEveryCaptureAndPromotion) {
    for (const Setting& setting : SETTINGS) {
        SCOPED_TRACE(setting.name);
        const OrderingCase ordering(setting);
        MoveOrderer orderer(ordering.pos, ordering.moves, *ordering.history, ordering.context);

        int given = 0;
        bool skipping = false;
        for (Move move = orderer.next(); !move.is_null(); move = orderer.next()) {
            ++given;
            const bool quiet = !move.is_capture() && !move.is_promotion();
            EXPECT_FALSE(skipping && quiet) << move.to_uci() << " given after quiet moves were skipped";
            if (quiet && !skipping) {
                orderer.skip_quiets();
                skipping = true;
            }
        }
        int noisy = 0;
        int quiets = 0;
        for (const Move move : ordering.moves) {
            (move.is_capture() || move.is_promotion() ? noisy : quiets)++;
        }
        EXPECT_EQ(given, noisy + std::min(quiets, 1)) << "the first quiet move, then every capture and promotion";
    }
}

}  // namespace
}  // namespace tornval::chess
