// A pseudo-terminal for benchmarks of the real terminal backend: the emulator's side is
// opened as its terminal, and a thread drains (and counts) what the terminal is sent.
#pragma once

#include <pty.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include "platform/posix/posix_terminal.h"

namespace vireo::bench {

struct PseudoTerminal {
    int master = -1;
    int slave = -1;
    PosixTerminal terminal;
    std::atomic<long long> bytesSent{0};
    std::thread drain;
    bool ready = false;  // opened, and set up as the emulator's terminal

    PseudoTerminal() {
        winsize size{25, 80, 0, 0};
        if (::openpty(&master, &slave, nullptr, nullptr, &size) != 0) return;
        drain = std::thread([this] {
            char buffer[65536];
            for (;;) {
                const ssize_t n = ::read(master, buffer, sizeof buffer);
                if (n <= 0) break;  // the other side was closed
                bytesSent += n;
            }
        });
        terminal.inputFd = terminal.outputFd = slave;
        ready = openTerminal(terminal, "bench");
    }
    ~PseudoTerminal() {
        closeTerminal(terminal);
        if (slave >= 0) ::close(slave);
        if (drain.joinable()) drain.join();
        if (master >= 0) ::close(master);
    }
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;
};

}  // namespace vireo::bench
