#include "checkers/evaluation_terms.h"

namespace tornval::checkers {

// Set by hand from the old evaluation; checkers_tuner (tools/tuner) replaces them.
const EvaluationWeights TUNED_WEIGHTS{
    // man, king, tempo, man centre, man edge, back row, bridge, runaway 1 .. 6, man mobility, king mobility,
    // trapped king, king centre, king edge, king chase, trade down, turn
    {100, 140, 3, 6, -3, 4, 8, 30, 20, 15, 10, 5, 0, 2, 2, -10, 6, -8, 4, 4, 0},
    {100, 150, 5, 2, 0, 0, 0, 50, 40, 30, 20, 10, 5, 2, 3, -20, 6, -8, 4, 4, 0},
};

}  // namespace tornval::checkers
