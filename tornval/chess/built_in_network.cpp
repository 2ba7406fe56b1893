#include <cstddef>
#include <span>
#include <string>

#include "chess/network.h"

// The network file is part of the program: the assembler copies its bytes
// into the read-only data, between two symbols.
#ifdef TORNVAL_NETWORK_FILE
asm(".section .rodata\n"
    ".balign 64\n"
    ".globl tornval_network_begin\n"
    "tornval_network_begin:\n"
    ".incbin \"" TORNVAL_NETWORK_FILE
    "\"\n"
    ".globl tornval_network_end\n"
    "tornval_network_end:\n"
    ".previous\n");
extern "C" const std::byte tornval_network_begin[];
extern "C" const std::byte tornval_network_end[];
#endif

namespace tornval::chess {

const NetworkWeights* built_in_network() {
#ifdef TORNVAL_NETWORK_FILE
    static const std::unique_ptr<NetworkWeights> weights = [] {
        std::string error;
        return read_network(std::span<const std::byte>(tornval_network_begin, tornval_network_end), error);
    }();
    return weights.get();
#else
    return nullptr;
#endif
}

}  // namespace tornval::chess
