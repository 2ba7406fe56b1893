/*
 * Scores a chess position from weighted terms and returns either the side to move's view or
 * White's. Each call builds one Evaluator, which first looks for an ending it can judge directly
 * and otherwise sums middle-game and endgame scores for each side. Pawn and king attacks are
 * gathered first, then those of the pieces, because the king-safety, passed-pawn and threat terms
 * read the finished attack sets of both colours. The two totals are then blended by the material
 * left, with the endgame half scaled down where a lead is hard to win. The same code can also
 * record how often each weight was used, chosen at compile time so that plain evaluation does not
 * pay for it.
 */
#include "chess/evaluate.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "chess/kpk.h"
#include "common/cpu_clones.h"

namespace tornval::chess {

namespace {

// Indexed by piece type from pawn to king. The starting pieces add up to 4 knights, 4 bishops, 4
// rooks at 2 and 2 queens at 4, which is 24; promotions can push the sum higher, so run caps it.
constexpr std::array<int, 6> PHASE_WEIGHT = {0, 1, 1, 2, 4, 0};

// Material in the plain values the rules of endings compare.
constexpr std::array<int, 6> PLAIN_VALUE = {100, 325, 325, 500, 975, 0};

// Attack units on the enemy king: per piece attacking its zone, per safe
// check a piece type could give, and per square next to the king that we
// attack and only the king defends.
constexpr std::array<int, 6> ZONE_ATTACK_UNITS = {0, 2, 2, 3, 5, 0};
// Counted once per piece type, however many checking squares or pieces of that type there are.
constexpr std::array<int, 6> SAFE_CHECK_UNITS = {0, 3, 2, 4, 4, 0};
constexpr int WEAK_RING_UNITS = 1;

// Endgame scales, of SCALE_FULL: no pawns and at most a minor piece ahead;
// bishops of opposite colours alone, and with other pieces.
constexpr int SCALE_NO_PAWNS_SMALL_LEAD = 16;
// Lower than the scale with other pieces, so a lead with bare opposite bishops shrinks more.
constexpr int SCALE_OPPOSITE_BISHOPS = 32;
constexpr int SCALE_OPPOSITE_BISHOPS_WITH_PIECES = 48;
constexpr int SMALL_LEAD = 400;

// A won ending outside the weights: this much plus the material, so that
// the search always prefers it to any ordinary advantage.
constexpr int KNOWN_WIN = 10000;

// Lookup tables indexed by colour, then square, so that the pawn terms need one AND instead of a
// walk along files. Ahead means towards higher ranks for White and lower ranks for Black.
struct Masks {
    // Squares ahead of a pawn on its own file, and on its own and the neighbouring files.
    std::array<std::array<Bitboard, 64>, 2> forward_file{};
    // The union of forward_file and attack_span: a pawn with no enemy pawn in it can be neither
    // blocked nor captured by one on its way.
    std::array<std::array<Bitboard, 64>, 2> passed_span{};
    // Squares ahead on the neighbouring files only, from where enemy pawns could attack.
    std::array<std::array<Bitboard, 64>, 2> attack_span{};
    // Squares on the neighbouring files level with or behind, where a supporter could stand.
    std::array<std::array<Bitboard, 64>, 2> support_span{};
    std::array<Bitboard, 8> adjacent_files{};

    Masks() {
        for (int file = 0; file < 8; ++file) {
            // The a and h files have one neighbour, so the missing side gives an empty set instead
            // of asking for a file off the board.
            adjacent_files[std::size_t(file)] = (file > 0 ? file_bb(file - 1) : 0) | (file < 7 ? file_bb(file + 1) : 0);
        }
        for (int colour = 0; colour < 2; ++colour) {
            for (int s = 0; s < 64; ++s) {
                // Squares run from a1 = 0 along the ranks: 28 gives file 4 and rank 3, which is
                // e4.
                const int file = s & 7;
                const int rank = s >> 3;
                Bitboard ahead = 0;
                Bitboard behind_or_level = 0;
                for (int r = 0; r < 8; ++r) {
                    // The comparison is strict, so the square's own rank falls into
                    // behind_or_level, and a neighbour standing level counts as support.
                    const bool is_ahead = colour == WHITE ? r > rank : r < rank;
                    (is_ahead ? ahead : behind_or_level) |= rank_bb(r);
                }
                forward_file[std::size_t(colour)][std::size_t(s)] = ahead & file_bb(file);
                attack_span[std::size_t(colour)][std::size_t(s)] = ahead & adjacent_files[std::size_t(file)];
                passed_span[std::size_t(colour)][std::size_t(s)] =
                    ahead & (adjacent_files[std::size_t(file)] | file_bb(file));
                support_span[std::size_t(colour)][std::size_t(s)] = behind_or_level & adjacent_files[std::size_t(file)];
            }
        }
    }
};

// Filled once during static initialisation and const afterwards, so evaluations can share it
// without locking.
const Masks MASKS;

// The number of moves a king needs on an empty board, since a diagonal step covers a file and a
// rank at once.
int distance(Square a, Square b) {
    return std::max(std::abs(file_of(a) - file_of(b)), std::abs(rank_of(a) - rank_of(b)));
}

// How far a square lies from the centre, 0 in the middle and 6 in a corner.
int edge_distance(Square s) {
    // Each axis adds 0 to 3 steps from the two middle lines: e4 gives 0 + 0, e1 gives 0 + 3 and a1
    // gives 3 + 3 = 6.
    const int file = file_of(s);
    const int rank = rank_of(s);
    return (file < 4 ? 3 - file : file - 4) + (rank < 4 ? 3 - rank : rank - 4);
}

// A square attacked by two pawns is one bit here, so the set tells whether it is attacked, not how
// often.
Bitboard pawn_attack_set(Colour c, Bitboard pawns) {
    return c == WHITE ? shift_north(shift_east(pawns) | shift_west(pawns))
                      : shift_south(shift_east(pawns) | shift_west(pawns));
}

// Leaves out pawns and the king; callers that care about pawns count them separately.
int plain_material(const Position& pos, Colour c) {
    int total = 0;
    for (int type = KNIGHT; type <= QUEEN; ++type) {
        total += PLAIN_VALUE[std::size_t(type)] * popcount(pos.pieces(c, PieceType(type)));
    }
    return total;
}

// The evaluation of one position with one set of weights; COUNT_TERMS also
// records how often each weight's term counted.
template <bool COUNT_TERMS>
class Evaluator {
public:
    // Keeps references, so the position and weights must outlive the evaluator. terms may be null
    // only when COUNT_TERMS is false, as it is dereferenced only in the counting version.
    Evaluator(const Position& pos, const EvaluationWeights& weights, EvaluationTerms* terms)
        : pos_(pos), weights_(weights), terms_(terms) {}

    // White's view.
    int run();

private:
    // index is often a table's base plus an offset. The score is kept per side, but the recorded
    // count is White's less Black's: a term that counts three times for White and once for Black
    // is recorded as 2.
    void add(Colour c, int index, int count = 1) {
        score_[c] += weights_[std::size_t(index)] * count;
        if constexpr (COUNT_TERMS) {
            terms_->counts[std::size_t(index)] += std::int16_t(c == WHITE ? count : -count);
        }
    }
    // Needs the pawn attacks and king zone of the other side, and completes attacked_ for this
    // one.
    void pieces(Colour us);
    void pawns(Colour us);
    // Needs the other side's complete attacks, so pieces must have run for both colours first.
    void passed_pawns(Colour us);
    // Reads the units and attackers that pieces counted for the opposite colour.
    void king_safety(Colour us);
    void threats(Colour us);
    [[nodiscard]] int endgame_scale(int eg) const;
    // A lone king against mating material, or king and pawn against king:
    // the score from white's view, or false when the position is no such ending.
    bool known_ending(int& score) const;

    const Position& pos_;
    const EvaluationWeights& weights_;
    EvaluationTerms* terms_;
    // Each side's sum from its own view; run takes Black's from White's.
    std::array<Score, 2> score_{};
    // By colour and piece type. Squares held by a side's own pieces are included, so the same sets
    // also tell what is defended.
    std::array<std::array<Bitboard, 6>, 2> attacked_by_{};
    std::array<Bitboard, 2> attacked_{};
    // The king's square and its neighbours, together with that block moved one rank towards the
    // enemy.
    std::array<Bitboard, 2> king_zone_{};
    std::array<int, 2> zone_units_{};  // units of the attack on this side's king
    // How many enemy pieces reach this side's king zone; with none, the finer danger count is
    // skipped.
    std::array<int, 2> zone_attackers_{};
};

template <bool COUNT_TERMS>
void Evaluator<COUNT_TERMS>::pieces(Colour us) {
    const Colour them = ~us;
    const Bitboard occupied = pos_.occupied();
    const Bitboard our_pawns = pos_.pieces(us, PAWN);
    const Bitboard their_pawns = pos_.pieces(them, PAWN);
    // Squares behind enemy pawn attacks do not count as mobility, nor do those of our own pawns
    // and king, while squares held by our other pieces do.
    const Bitboard mobility_area = ~(our_pawns | pos_.pieces(us, KING)) & ~attacked_by_[them][PAWN];
    const Bitboard dark_pawns = our_pawns & DARK_SQUARES_BB;
    const Bitboard light_pawns = our_pawns & ~DARK_SQUARES_BB;
    static constexpr std::array<int, 6> MOBILITY = {
        0, weight::KNIGHT_MOBILITY, weight::BISHOP_MOBILITY, weight::ROOK_MOBILITY, weight::QUEEN_MOBILITY, 0};
    for (int type = KNIGHT; type <= QUEEN; ++type) {
        for (Bitboard b = pos_.pieces(us, PieceType(type)); b;) {
            const Square s = pop_lsb(b);
            // Uses the full occupancy, so lines stop at the first piece and do not look through
            // it.
            const Bitboard attacks = piece_attacks(PieceType(type), s, occupied);
            attacked_by_[us][std::size_t(type)] |= attacks;
            attacked_[us] |= attacks;
            // The number of reachable squares picks the weight, so a knight with five adds entry
            // KNIGHT_MOBILITY + 5, and zero squares has an entry of its own.
            add(us, MOBILITY[std::size_t(type)] + popcount(attacks & mobility_area));
            // A piece counts once however many zone squares it hits: a knight and a rook there
            // make 2 attackers and 2 + 3 = 5 units.
            if (attacks & king_zone_[them]) {
                ++zone_attackers_[them];
                zone_units_[them] += ZONE_ATTACK_UNITS[std::size_t(type)];
            }
            if (type == KNIGHT || type == BISHOP) {
                const int rank = relative_rank(us, s);
                // On the fourth to sixth rank from our side, guarded by a pawn and out of reach of
                // enemy pawns advancing on their present files. Pawn attacks are looked up
                // backwards: the squares an enemy pawn on s would attack are those from which our
                // pawns defend s.
                const bool outpost = rank >= 3 && rank <= 5 && (pawn_attacks(them, s) & our_pawns) &&
                                     (MASKS.attack_span[us][s] & their_pawns) == 0;
                if (outpost) add(us, type == KNIGHT ? weight::KNIGHT_OUTPOST : weight::BISHOP_OUTPOST);
                if (type == BISHOP) {
                    add(us, weight::BISHOP_PAWNS,
                        popcount((square_bb(s) & DARK_SQUARES_BB) ? dark_pawns : light_pawns));
                }
                // On the last rank this lies off the board, so the rank test below must come
                // before square_bb. A pawn of either colour in front counts.
                const Square front = Square(us == WHITE ? s + 8 : s - 8);
                if (rank < 7 && (pos_.pieces(PAWN) & square_bb(front))) add(us, weight::MINOR_BEHIND_PAWN);
            } else if (type == ROOK) {
                const Bitboard file = file_bb(file_of(s));
                if ((file & pos_.pieces(PAWN)) == 0) {
                    add(us, weight::ROOK_OPEN_FILE);
                } else if ((file & our_pawns) == 0) {
                    add(us, weight::ROOK_HALF_OPEN_FILE);
                }
            }
        }
    }
    // Any two bishops qualify; their square colours are not compared.
    if (more_than_one(pos_.pieces(us, BISHOP))) add(us, weight::BISHOP_PAIR);
}

template <bool COUNT_TERMS>
void Evaluator<COUNT_TERMS>::pawns(Colour us) {
    const Colour them = ~us;
    const Bitboard ours = pos_.pieces(us, PAWN);
    const Bitboard theirs = pos_.pieces(them, PAWN);
    for (Bitboard b = ours; b;) {
        const Square s = pop_lsb(b);
        const int rank = relative_rank(us, s);
        const int file = file_of(s);
        const Bitboard neighbours = ours & MASKS.adjacent_files[std::size_t(file)];
        // Marks the rear pawn, which has one of ours ahead: two pawns on a file count once, three
        // count twice.
        if (MASKS.forward_file[us][s] & ours) add(us, weight::DOUBLED_PAWN);
        if (neighbours == 0) {
            add(us, weight::ISOLATED_PAWN);
        } else {
            // Connected means a pawn beside it or one defending it; a neighbour further off only
            // keeps it from being isolated.
            const Bitboard phalanx = neighbours & rank_bb(rank_of(s));
            const bool supported = (pawn_attacks(them, s) & ours) != 0;
            if (phalanx || supported) {
                // The weight is chosen by how far the pawn has advanced.
                add(us, weight::CONNECTED_PAWN + rank);
            } else if ((MASKS.support_span[us][s] & ours) == 0) {
                // No pawn can come to its side, and an enemy pawn guards the square in front.
                const Square front = Square(us == WHITE ? s + 8 : s - 8);
                // Looks backwards from the square in front: enemy pawns standing where ours would
                // attack from there are those that attack it. A pawn never stands on its last
                // rank, so front is on the board.
                if (pawn_attacks(us, front) & theirs) add(us, weight::BACKWARD_PAWN);
            }
        }
    }
}

template <bool COUNT_TERMS>
void Evaluator<COUNT_TERMS>::passed_pawns(Colour us) {
    const Colour them = ~us;
    const Bitboard ours = pos_.pieces(us, PAWN);
    const Bitboard theirs = pos_.pieces(them, PAWN);
    const Bitboard occupied = pos_.occupied();
    // True when the enemy has only king and pawns, which the rule of the square below relies on.
    const bool lone_pawns = !pos_.has_non_pawn_material(them);
    for (Bitboard b = ours; b;) {
        const Square s = pop_lsb(b);
        // Of doubled pawns only the front one can count as passed.
        if ((MASKS.passed_span[us][s] & theirs) || (MASKS.forward_file[us][s] & ours)) continue;
        const int rank = relative_rank(us, s);
        add(us, weight::PASSED + rank);
        const Bitboard path = MASKS.forward_file[us][s];
        if ((path & occupied) == 0) add(us, weight::PASSED_FREE + rank);
        const Square front = Square(us == WHITE ? s + 8 : s - 8);
        // An occupied stop square can still be safe here; PASSED_FREE deals with blockers along
        // the whole path.
        if ((attacked_[them] & square_bb(front)) == 0) add(us, weight::PASSED_SAFE_STOP + rank);
        // The distance is the count, so the weight for this rank is multiplied by it, and the same
        // is done for the enemy king.
        add(us, weight::PASSED_OWN_KING + rank, distance(pos_.king_square(us), front));
        add(us, weight::PASSED_ENEMY_KING + rank, distance(pos_.king_square(them), front));
        // A rook behind a passed pawn: ours pushes it, theirs holds it back.
        const Bitboard behind = MASKS.forward_file[them][s];
        const Bitboard rooks_behind = behind & pos_.pieces(ROOK);
        if (rooks_behind) {
            // Behind means lower squares for White, so the nearest rook is the highest bit, and
            // the lowest bit for Black. The test above keeps the count of leading zeros from being
            // asked about an empty set, where it is undefined.
            const Square nearest = us == WHITE ? Square(63 - __builtin_clzll(rooks_behind)) : lsb(rooks_behind);
            // The rook's own square is taken out so that it does not count as a blocker; any other
            // piece in between cancels the term.
            if ((between_bb(s, nearest) & ~square_bb(nearest) & occupied) == 0) {
                add(us, colour_of(pos_.piece_on(nearest)) == us ? weight::ROOK_BEHIND_PASSED
                                                                : weight::ENEMY_ROOK_BEHIND_PASSED);
            }
        }
        // The rule of the square: against king and pawns, a pawn the king cannot catch runs home.
        if (lone_pawns && (path & occupied) == 0) {
            const Square promotion = Square(us == WHITE ? 56 + file_of(s) : file_of(s));
            // A pawn on its second rank has six squares to go but may start with a double step,
            // hence at most 5.
            const int steps = std::min(7 - rank, 5);
            const int tempo = pos_.side_to_move() == them ? 1 : 0;
            // With 3 steps to go and the enemy king 4 away, the pawn gets home if we are to move
            // (4 > 3), but is caught if the enemy is (4 - 1 = 3).
            if (distance(pos_.king_square(them), promotion) - tempo > steps) add(us, weight::PASSED_UNSTOPPABLE);
        }
    }
}

template <bool COUNT_TERMS>
void Evaluator<COUNT_TERMS>::king_safety(Colour us) {
    const Colour them = ~us;
    const Square king = pos_.king_square(us);
    const Bitboard ours = pos_.pieces(us, PAWN);
    const Bitboard theirs = pos_.pieces(them, PAWN);
    // Keeps three whole files in view: a king on the a file is judged by files a to c.
    const int centre_file = std::clamp(file_of(king), 1, 6);
    const int king_rank = relative_rank(us, king);
    const int rank = rank_of(king);
    // Ranks strictly ahead of the king. The last rank is handled apart because shifting a 64-bit
    // value by 64 is undefined.
    const Bitboard ranks_ahead = us == WHITE ? (rank == 7 ? 0 : ~Bitboard{0} << (8 * (rank + 1)))
                                             : (rank == 0 ? 0 : ~Bitboard{0} >> (64 - 8 * rank));
    for (int file = centre_file - 1; file <= centre_file + 1; ++file) {
        const Bitboard in_front = file_bb(file) & ranks_ahead;
        const Bitboard own = ours & in_front;
        const Bitboard enemy = theirs & in_front;
        // Turns the nearest pawn's distance into an index: 0 for one rank ahead, 1 for two, 2 for
        // three or more and 3 for no pawn.
        const auto slot = [&](Bitboard pawns) {
            if (pawns == 0) return 3;
            const Square nearest = us == WHITE ? lsb(pawns) : Square(63 - __builtin_clzll(pawns));
            return std::min(relative_rank(us, nearest) - king_rank, 3) - 1;
        };
        add(us, weight::KING_SHELTER + slot(own));
        add(us, weight::KING_STORM + slot(enemy));
        // Looks at the whole file, so our pawn behind the king also keeps it from counting as
        // open.
        if ((ours & file_bb(file)) == 0) add(us, weight::KING_OPEN_FILE);
    }

    // Without a piece on the zone, possible checks and weak squares are ignored and the first
    // entry is used.
    if (zone_attackers_[us] == 0) {
        add(us, weight::KING_DANGER);
        return;
    }
    int units = zone_units_[us];
    const Bitboard occupied = pos_.occupied();
    // Squares where the enemy could land without being captured at once; those held by its own
    // pieces are not available to it.
    const Bitboard safe = ~attacked_[us] & ~pos_.pieces(them);
    const Bitboard bishop_lines = bishop_attacks(king, occupied);
    const Bitboard rook_lines = rook_attacks(king, occupied);
    // By piece type, the squares from which it would check the king, found by moving the same way
    // outward from the king. A queen checks along both kinds of lines.
    const std::array<Bitboard, 6> checks = {0,          knight_attacks(king),      bishop_lines,
                                            rook_lines, bishop_lines | rook_lines, 0};
    for (int type = KNIGHT; type <= QUEEN; ++type) {
        if (checks[std::size_t(type)] & attacked_by_[them][std::size_t(type)] & safe) {
            units += SAFE_CHECK_UNITS[std::size_t(type)];
        }
    }
    Bitboard defended_by_others = 0;
    for (int type = PAWN; type <= QUEEN; ++type) {
        defended_by_others |= attacked_by_[us][std::size_t(type)];
    }
    // Squares beside the king are always defended by it, so only the other defenders need ruling
    // out.
    units += WEAK_RING_UNITS * popcount(king_attacks(king) & attacked_[them] & ~defended_by_others);
    // A knight and a queen on the zone (2 + 5), a safe queen check (4) and two weak squares (2)
    // make 13 units; sums past the table use its last entry.
    add(us, weight::KING_DANGER + std::min(units, weight::KING_DANGER_SIZE - 1));
}

template <bool COUNT_TERMS>
void Evaluator<COUNT_TERMS>::threats(Colour us) {
    const Colour them = ~us;
    const Bitboard targets = pos_.pieces(them) & ~pos_.pieces(them, KING);
    const Bitboard majors = pos_.pieces(them, ROOK) | pos_.pieces(them, QUEEN);
    // Not defended by a pawn, though other pieces may defend them.
    const Bitboard weak = targets & ~attacked_by_[them][PAWN];
    for (Bitboard b = targets & ~pos_.pieces(them, PAWN) & attacked_by_[us][PAWN]; b;) {
        add(us, weight::THREAT_BY_PAWN + type_of(pos_.piece_on(pop_lsb(b))));
    }
    const Bitboard by_minor = attacked_by_[us][KNIGHT] | attacked_by_[us][BISHOP];
    // Rooks and queens count even when a pawn defends them, since trading a minor for one gains
    // material. A target counts once, however many minors attack it.
    for (Bitboard b = by_minor & (weak | majors); b;) {
        add(us, weight::THREAT_BY_MINOR + type_of(pos_.piece_on(pop_lsb(b))));
    }
    // By the same reasoning, a defended queen is still a target for a rook.
    for (Bitboard b = attacked_by_[us][ROOK] & (weak | pos_.pieces(them, QUEEN)); b;) {
        add(us, weight::THREAT_BY_ROOK + type_of(pos_.piece_on(pop_lsb(b))));
    }
    // Needs a target with no defender at all. One attacked by our king counts here and again in
    // the next term.
    add(us, weight::HANGING, popcount(targets & attacked_[us] & ~attacked_[them]));
    add(us, weight::THREAT_BY_KING, popcount(targets & attacked_by_[us][KING] & ~attacked_[them]));

    // Pieces our pawns would attack after a safe push, of one square or two.
    const Bitboard occupied = pos_.occupied();
    const Bitboard ours = pos_.pieces(us, PAWN);
    Bitboard pushes = (us == WHITE ? shift_north(ours) : shift_south(ours)) & ~occupied;
    const Bitboard double_rank = relative_rank_bb(us, 2);
    // Only pawns whose first step was to an empty square on the third rank get a second, so
    // nothing jumps over a blocker.
    pushes |= (us == WHITE ? shift_north(pushes & double_rank) : shift_south(pushes & double_rank)) & ~occupied;
    // A push is kept if no enemy pawn attacks the square and it is either defended by us or not
    // attacked at all.
    pushes &= ~attacked_by_[them][PAWN] & (attacked_[us] | ~attacked_[them]);
    add(us, weight::THREAT_BY_PAWN_PUSH, popcount(pawn_attack_set(us, pushes) & targets & ~pos_.pieces(them, PAWN)));
}

template <bool COUNT_TERMS>
int Evaluator<COUNT_TERMS>::endgame_scale(int eg) const {
    // The side ahead in the endgame score is the one whose winning chances are judged; it may have
    // less material.
    const Colour strong = eg >= 0 ? WHITE : BLACK;
    const Colour weak = ~strong;
    const int strong_material = plain_material(pos_, strong);
    const int weak_material = plain_material(pos_, weak);
    // Rook against bishop leads by 500 - 325 = 175 and is scaled down, while queen against rook
    // leads by 475 and is not.
    if (pos_.pieces(strong, PAWN) == 0 && strong_material - weak_material < SMALL_LEAD) {
        return SCALE_NO_PAWNS_SMALL_LEAD;
    }
    const Bitboard white_bishops = pos_.pieces(WHITE, BISHOP);
    const Bitboard black_bishops = pos_.pieces(BLACK, BISHOP);
    if (popcount(white_bishops) == 1 && popcount(black_bishops) == 1 &&
        bool(white_bishops & DARK_SQUARES_BB) != bool(black_bishops & DARK_SQUARES_BB)) {
        // The material excludes pawns, so bishops with any number of pawns count as bishops only.
        const bool bishops_only = strong_material == PLAIN_VALUE[BISHOP] && weak_material == PLAIN_VALUE[BISHOP];
        return bishops_only ? SCALE_OPPOSITE_BISHOPS : SCALE_OPPOSITE_BISHOPS_WITH_PIECES;
    }
    return SCALE_FULL;
}

template <bool COUNT_TERMS>
bool Evaluator<COUNT_TERMS>::known_ending(int& score) const {
    for (const Colour strong : {WHITE, BLACK}) {
        const Colour weak = ~strong;
        // The weaker side must have a bare king. With two bare kings the first pass already finds
        // no mating force and scores 0.
        if (pos_.pieces(weak) != pos_.pieces(weak, KING)) continue;
        const Square strong_king = pos_.king_square(strong);
        const Square weak_king = pos_.king_square(weak);
        const Bitboard pawns = pos_.pieces(strong, PAWN);
        const Bitboard bishops = pos_.pieces(strong, BISHOP);
        const Bitboard knights = pos_.pieces(strong, KNIGHT);
        const int material = plain_material(pos_, strong);
        int value = 0;
        if (material == 0 && popcount(pawns) == 1) {
            // King and pawn against king: the table knows, seen with the pawn going up.
            const auto mirror = [strong](Square s) { return strong == WHITE ? s : Square(s ^ 56); };
            const Square pawn = lsb(pawns);
            // For a black pawn the ranks are flipped, so the side to move must be swapped too for
            // the table to see the same position.
            const Colour mover = strong == WHITE ? pos_.side_to_move() : ~pos_.side_to_move();
            if (!kpk_win(mirror(strong_king), mirror(pawn), mirror(weak_king), mover)) {
                score = 0;
                return true;
            }
            // A pawn on its sixth rank has relative rank 5 and gives 10000 + 200 + 100 = 10300, so
            // advancing a won pawn raises the score.
            value = KNOWN_WIN + PLAIN_VALUE[PAWN] * 2 + 20 * relative_rank(strong, pawn);
        } else {
            const bool bishops_of_both_colours = (bishops & DARK_SQUARES_BB) && (bishops & ~DARK_SQUARES_BB);
            const bool mating_force = pos_.pieces(strong, QUEEN) || pos_.pieces(strong, ROOK) ||
                                      bishops_of_both_colours || (bishops && knights) || popcount(knights) >= 3;
            if (!mating_force) {
                // Two knights cannot force mate; a lone minor is a draw anyway.
                if (pawns == 0) {
                    score = 0;
                    return true;
                }
                // With pawns left, such as a lone bishop and a pawn, this is no known ending, and
                // the ordinary terms judge it.
                continue;
            }
            // Drive the lone king to the edge (with bishop and knight alone, to
            // a corner of the bishop's colour) and bring the kings together.
            int edge = edge_distance(weak_king);
            // 650 is exactly one bishop and one knight, which rules out any other piece.
            if (pawns == 0 && popcount(bishops) == 1 && popcount(knights) == 1 && material == 650) {
                const bool dark = (bishops & DARK_SQUARES_BB) != 0;
                const Square corner_a = dark ? A1 : H1;
                const Square corner_b = dark ? H8 : A8;
                // Ranges from 6 in a corner of the wrong colour to 13 in a right one, so the king
                // is worth 20 * 7 = 140 more in the latter.
                edge = 7 - std::min(distance(weak_king, corner_a), distance(weak_king, corner_b)) + 6;
            }
            // A queen against a king in the corner with the kings two apart gives 10000 + 975 +
            // 120 - 20 = 11075.
            value = KNOWN_WIN + material + PLAIN_VALUE[PAWN] * popcount(pawns) + 20 * edge -
                    10 * distance(strong_king, weak_king);
        }
        score = strong == WHITE ? value : -value;
        return true;
    }
    return false;
}

template <bool COUNT_TERMS>
int Evaluator<COUNT_TERMS>::run() {
    int special = 0;
    if (known_ending(special)) {
        // No counts are recorded for such a score, so the flag tells the caller that the weights
        // do not explain it.
        if constexpr (COUNT_TERMS) terms_->special = true;
        return special;
    }
    int phase = 0;
    for (const Colour c : {WHITE, BLACK}) {
        const Square king = pos_.king_square(c);
        const Bitboard ring = king_attacks(king) | square_bb(king);
        // For a white king on g1 the zone is f1 to h3, nine squares.
        king_zone_[c] = ring | (c == WHITE ? shift_north(ring) : shift_south(ring));
        attacked_by_[c][PAWN] = pawn_attack_set(c, pos_.pieces(c, PAWN));
        attacked_by_[c][KING] = king_attacks(king);
        attacked_[c] = attacked_by_[c][PAWN] | attacked_by_[c][KING];
        for (int type = PAWN; type <= QUEEN; ++type) {
            for (Bitboard b = pos_.pieces(c, PieceType(type)); b;) {
                const Square s = pop_lsb(b);
                // Flipping the rank lets both sides share one table: Black's e7 is 52, and 52 ^ 56
                // = 12 is e2.
                const int white_square = c == WHITE ? int(s) : int(s) ^ 56;
                add(c, weight::MATERIAL + type);
                add(c, weight::PIECE_SQUARE + type * 64 + white_square);
                phase += PHASE_WEIGHT[std::size_t(type)];
            }
        }
        add(c, weight::PIECE_SQUARE + KING * 64 + (c == WHITE ? int(king) : int(king) ^ 56));
    }
    // A loop of its own, because the terms after it read attack sets of both sides; merged with
    // the next loop, White would be judged before Black's piece attacks were known.
    for (const Colour c : {WHITE, BLACK}) {
        pieces(c);
    }
    for (const Colour c : {WHITE, BLACK}) {
        pawns(c);
        passed_pawns(c);
        king_safety(c);
        threats(c);
    }
    add(pos_.side_to_move(), weight::TEMPO);

    phase = std::min(phase, FULL_PHASE);
    const Score total = score_[WHITE] - score_[BLACK];
    // Chosen by the sign of the endgame total alone, even when the middle-game total favours the
    // other side.
    const int scale = endgame_scale(total.eg);
    if constexpr (COUNT_TERMS) {
        terms_->phase = phase;
        terms_->scale = scale;
    }
    // At half of FULL_PHASE, totals of 40 and 80 blend to 60 at full scale and to 40 at half
    // scale. Only the endgame part is scaled, and division comes after the products to limit
    // rounding.
    return (total.mg * phase + total.eg * (FULL_PHASE - phase) * scale / SCALE_FULL) / FULL_PHASE;
}

}  // namespace

// The king has no exchange value here, so the table is not read for it.
int piece_value(PieceType type) { return type < KING ? SEE_VALUE[std::size_t(type)] : 0; }

// Mobility and attack counts make the evaluation mostly population counts.
TORNVAL_POPCNT_CLONES int evaluate(const Position& pos, const EvaluationWeights& weights) {
    const int white = Evaluator<false>(pos, weights, nullptr).run();
    // Flipped for Black, so a positive score is good for the side to move.
    return pos.side_to_move() == WHITE ? white : -white;
}

// Unlike evaluate, the result stays in White's view, matching the signs of the recorded counts.
int evaluate_with_terms(const Position& pos, const EvaluationWeights& weights, EvaluationTerms& terms) {
    // add accumulates into the counts, so whatever an earlier call left must be cleared first.
    terms = EvaluationTerms{};
    return Evaluator<true>(pos, weights, &terms).run();
}

}  // namespace tornval::chess
