#include "checkers/evaluation_terms.h"

namespace tornval::checkers {

// Tuned by checkers_tuner on 225739 positions of self-play games, 2000 epochs: loss 0.0567337 -> 0.0507106.
const EvaluationWeights TUNED_WEIGHTS{
    // opening:
    {153, 266, -23, 16, -4, -13, -37, 107, -40, -87, -55, -70, -67, 8, -15, -43, 7, -68, 33, -15, -10},
    // ending:
    {108, 146, 17, -31, 11, 33, 146, -50, 15, 52, 40, 55, 76, 7, 6, -4, 0, 22, -26, 25, 5},
    // terms:
    // man, king, tempo, man centre, man edge, back row,
    // bridge, runaway 1, runaway 2, runaway 3, runaway 4, runaway 5,
    // runaway 6, man mobility, king mobility, trapped king, king centre, king edge,
    // king chase, trade down, turn
};

}  // namespace tornval::checkers
