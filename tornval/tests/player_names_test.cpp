#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/user_name.h"
#include "protocol/player_sides.h"

namespace tornval::protocol {
namespace {

constexpr int NONE = PlayerSides::NO_SIDE;

// What happened in a game, in order: "e0" the engine played side 0, "u1" the
// user moved for side 1.
struct NamingCase {
    const char* what;
    bool loaded;
    std::vector<std::string> events;
    Players named;
    int engine_side;
    Players expected;
};

const NamingCase NAMING_CASES[] = {
    {"a new game before any move: the engine is set on the second side", false, {}, {}, 1, {"Ada", "E"}},
    {"the usual game: the user moves first", false, {"u0", "e1", "u0", "e1"}, {}, 1, {"Ada", "E"}},
    {"go on the first move: the engine plays White", false, {"e0", "u1", "e0"}, {}, 0, {"E", "Ada"}},
    {"stopped after its move: the side it moved for", false, {"u0", "e1"}, {}, NONE, {"Ada", "E"}},
    {"go pressed for every move: it played itself", false, {"e0", "e1", "e0"}, {}, 1, {"E", "E"}},
    {"sides switched with go: the side it kept", false, {"u0", "e1", "u0", "e0", "u1"}, {}, 0, {"E", "Ada"}},
    {"switched, then stopped: the side it moved for last", false, {"u0", "e1", "e0", "u1"}, {}, NONE, {"E", "Ada"}},
    {"every move entered by hand after force", false, {"u0", "u1", "u0"}, {}, NONE, {"Ada", "Ada"}},
    {"a loaded game not played on keeps its names", true, {}, {"Kasparov", "Karpov"}, 0, {"Kasparov", "Karpov"}},
    {"a loaded game moved on by hand keeps its names",
     true,
     {"u1", "u0"},
     {"Kasparov", "Karpov"},
     NONE,
     {"Kasparov", "Karpov"}},
    {"a loaded game the engine played on", true, {"u0", "e1"}, {"Kasparov", "Karpov"}, 1, {"Ada", "E"}},
    {"a loaded game without names gets them", true, {}, {"", ""}, 1, {"Ada", "E"}},
    {"a loaded game with one name", true, {}, {"Ada Lovelace", ""}, 1, {"Ada Lovelace", "E"}},
};

TEST(PlayerSides, NamesTheEnginesSideAfterTheEngineAndTheOtherAfterTheUser) {
    for (const NamingCase& c : NAMING_CASES) {
        PlayerSides sides;
        sides.engine_played(0);  // a game before this one must not count
        sides.begin(c.loaded);
        for (const std::string& event : c.events) {
            const int side = event[1] - '0';
            if (event[0] == 'e') {
                sides.engine_played(side);
            } else {
                sides.user_played(side);
            }
        }
        const Players names = sides.names(c.named, c.engine_side, "E", "Ada");
        EXPECT_EQ(names.first, c.expected.first) << c.what;
        EXPECT_EQ(names.second, c.expected.second) << c.what;
    }
}

TEST(UserName, FullNameElseLoginElsePlayer) {
    struct Case {
        const char* gecos;
        const char* login;
        const char* expected;
    };
    const Case cases[] = {
        {"Ada Lovelace,Room 1,555-1234,,", "ada", "Ada Lovelace"},
        {"  Ada Lovelace  ", "ada", "Ada Lovelace"},
        {"", "ada", "ada"},
        {",,,", "ada", "ada"},
        {"&", "ada", "Ada"},
        {"& Byron,office", "ada", "Ada Byron"},
        {"", "", "Player"},
        {" ", " ", "Player"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(user_name_from_account(c.gecos, c.login), c.expected) << c.gecos << " / " << c.login;
    }
    EXPECT_FALSE(user_name().empty());
}

}  // namespace
}  // namespace tornval::protocol
