#include "common/user_name.h"

#include <pwd.h>
#include <unistd.h>

#include <cctype>
#include <vector>

#include "common/text.h"

namespace tornval {

namespace {

// The room for a password entry when the system suggests no size.
constexpr long FALLBACK_ENTRY_BYTES = 16384;

}  // namespace

std::string user_name_from_account(std::string_view gecos, std::string_view login) {
    login = trim(login);
    std::string full_name;
    for (const char c : gecos.substr(0, gecos.find(','))) {
        if (c != '&') {
            full_name += c;
        } else if (!login.empty()) {
            full_name += static_cast<char>(std::toupper(static_cast<unsigned char>(login.front())));
            full_name += login.substr(1);
        }
    }
    const std::string_view name = trim(full_name);
    if (!name.empty()) return std::string(name);
    if (!login.empty()) return std::string(login);
    return std::string(UNKNOWN_USER_NAME);
}

std::string user_name() {
    const long suggested = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(static_cast<std::size_t>(suggested > 0 ? suggested : FALLBACK_ENTRY_BYTES));
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr) {
        return std::string(UNKNOWN_USER_NAME);
    }
    return user_name_from_account(found->pw_gecos != nullptr ? found->pw_gecos : "",
                                  found->pw_name != nullptr ? found->pw_name : "");
}

}  // namespace tornval
