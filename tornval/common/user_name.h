#pragma once

#include <string>
#include <string_view>

namespace tornval {

// What a saved game calls the person at the board when the system knows nothing.
inline constexpr std::string_view UNKNOWN_USER_NAME = "Player";

// The person's name from an account's entry in the password database: the
// full name, the first comma-separated field of the GECOS field ("&" in it
// stands for the login name with a capital letter), else the login name,
// else "Player".
[[nodiscard]] std::string user_name_from_account(std::string_view gecos, std::string_view login);

// The name of the user running tornval, from the password database.
[[nodiscard]] std::string user_name();

}  // namespace tornval
