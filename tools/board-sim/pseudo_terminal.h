#pragma once

#include <chrono>
#include <memory>
#include <string>

namespace kt540::boardsim {

// The board's end of a pseudo-terminal pair. The program under test opens the slave device
// as its serial port; the board reads and writes the master, which is non-blocking.
class PseudoTerminal {
public:
    // Nothing, with the reason in error, when the system has no pseudo-terminal to give.
    static std::unique_ptr<PseudoTerminal> open(std::string &error);
    ~PseudoTerminal();
    PseudoTerminal(const PseudoTerminal &) = delete;
    PseudoTerminal &operator=(const PseudoTerminal &) = delete;

    int masterFd() const { return masterFd_; }
    // Closing the master throws away what the program has not read yet; an answer that went
    // out just before the end should still reach it, so wait a little for it to be read.
    void waitUntilRead(std::chrono::milliseconds limit) const;
    const std::string &slavePath() const { return slavePath_; }

private:
    PseudoTerminal(int masterFd, int slaveFd, std::string slavePath);

    int masterFd_;
    // Held open so the master sees no hang-up while no client has the device open.
    int slaveFd_;
    std::string slavePath_;
};

// A symbolic link to the slave device under a fixed name, removed again when the board ends.
class DeviceLink {
public:
    // Replaces an older link of that name; refuses any other kind of file there.
    static std::unique_ptr<DeviceLink> create(const std::string &linkPath, const std::string &target,
                                              std::string &error);
    ~DeviceLink();
    DeviceLink(const DeviceLink &) = delete;
    DeviceLink &operator=(const DeviceLink &) = delete;

private:
    DeviceLink(std::string linkPath, std::string target);

    std::string linkPath_;
    std::string target_;
};

} // namespace kt540::boardsim
