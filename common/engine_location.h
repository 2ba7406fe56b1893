#pragma once

#include <string>

// An engine's program as the board names it: its folder and its program name.
struct EngineLocation {
    std::string folder;
    std::string name;

    friend bool operator==(const EngineLocation&, const EngineLocation&) = default;
};
