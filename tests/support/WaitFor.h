// Test helper: waiting for a state, with a deadline, instead of sleeping for a fixed time.
#pragma once

#include <chrono>
#include <thread>

namespace ase2bzm::test {

// True as soon as `holds()` is; false once `seconds` have passed without it. Looks every few milliseconds.
template <class Condition>
bool waitFor(Condition&& holds, double seconds) {
    constexpr auto kPoll = std::chrono::milliseconds(2);
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!holds()) {
        if (std::chrono::steady_clock::now() >= until) return holds();
        std::this_thread::sleep_for(kPoll);
    }
    return true;
}

}  // namespace ase2bzm::test
