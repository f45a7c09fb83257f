// What the example programs built from examples/*.asm send to the terminal, byte for byte.
#pragma once

#include <string>
#include <vector>

namespace vireo::test {

// "2 3 5 7 ... " : the primes below `limit`, each followed by a blank.
inline std::string primesBelow(int limit) {
    std::vector<bool> composite(static_cast<std::size_t>(limit), false);
    std::string text;
    for (int n = 2; n < limit; ++n) {
        if (composite[static_cast<std::size_t>(n)]) continue;
        text += std::to_string(n) + " ";
        for (int m = 2 * n; m < limit; m += n) composite[static_cast<std::size_t>(m)] = true;
    }
    return text;
}

inline const std::string kHelloOutput = "Hello from the Vireo!\r";
inline const std::string kPrimesOutput = "Primes below 1000:\r" + primesBelow(1000) + "\r";
inline const std::string kStackOutput =
    "Subroutines and the stack\r987654321123456789\r"
    "Back at the top, with the stack as it was.\r";
inline const std::string kEchoPrompt = "Echo: type something\r";

// The examples that print and halt without input, by the name of their .ROM file.
struct ExampleOutput {
    std::string name;
    std::string output;
};
inline std::vector<ExampleOutput> haltingExamples() {
    return {{"hello", kHelloOutput}, {"primes", kPrimesOutput}, {"stack", kStackOutput}};
}

}  // namespace vireo::test
