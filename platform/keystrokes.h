#pragma once
// AppActivate and SendKeys between our programs on one machine. A program with a window that takes
// keystrokes (the registry editor) opens its inbox when it starts: a local socket named for its
// process id in the machine's "windows" folder (<machine>/windows/<pid>.keys, readable by its owner
// only). A program that started it sends keystrokes to that process id alone, so keys reach the
// program it started and never any other.
//
// The keystrokes are the SendKeys notation ("{left}", "+([)", "a"); one send is one string, and the
// sender waits until the receiver has handled it.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/win_error.h"

namespace corvalis::platform {

// The inbox of a process on the machine.
std::filesystem::path keystrokeInboxPath(const std::filesystem::path& machineFolder, std::uint32_t processId);

// Sends the keystrokes to the process's inbox and waits until they were handled. The receiver may
// still be starting: the inbox is tried until `timeoutMs` has passed. 0, or 2 when no inbox answered
// in time, 1460 when the receiver did not confirm.
[[nodiscard]] WinError sendKeys(const std::filesystem::path& machineFolder, std::uint32_t processId,
                                std::string_view keys, int timeoutMs = 10000);

class KeystrokeInbox {
 public:
  // Opens this process's inbox (replacing one a dead process of the same id left); nullptr with the
  // reason in `error` when it cannot be made.
  [[nodiscard]] static std::unique_ptr<KeystrokeInbox> open(const std::filesystem::path& machineFolder,
                                                            std::string& error);
  ~KeystrokeInbox();
  KeystrokeInbox(const KeystrokeInbox&) = delete;
  KeystrokeInbox& operator=(const KeystrokeInbox&) = delete;

  // Becomes readable when a sender waits; for the program's event loop.
  int descriptor() const { return listener_; }
  // Takes one waiting sender's keystrokes, hands them to `handle` and confirms them. False when
  // nobody was waiting or the sender went away.
  bool receive(const std::function<void(std::string_view keys)>& handle);

 private:
  KeystrokeInbox(int listener, std::filesystem::path path) : listener_(listener), path_(std::move(path)) {}
  int listener_;
  std::filesystem::path path_;
};

}  // namespace corvalis::platform
