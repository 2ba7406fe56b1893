#pragma once

// What the Strength dialog offers: an Elo from lowest up to full (which
// stands for full strength) in steps, opening at value.
struct EloRequest {
    int lowest = 0;
    int full = 0;
    int step = 1;
    int value = 0;
};
