#include "app/session.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <system_error>

namespace corvalis::app {

namespace fs = std::filesystem;

namespace {

// The default machine is made on first use only when no machine was named: a named folder without a
// machine stays an error, so that a mistyped CORVALIS_MACHINE is never filled with a demo.
bool mayMakeDemoMachine(const SessionOptions& options, const fs::path& folder) {
  if (!options.makeDemoMachine || !options.machineFolder.empty()) return false;
  const char* named = std::getenv("CORVALIS_MACHINE");
  if (named && *named) return false;
  std::error_code ec;
  return !fs::exists(folder / "machine.ini", ec);
}

// The descriptor holding the lock, or -1 when another copy holds it. A machine folder that cannot
// hold the lock file (read-only) cannot tell about other copies; the program then runs as the first.
int lockMachine(const fs::path& folder, bool& anotherCopy) {
  anotherCopy = false;
  // Close-on-exec: a program we start must not keep the lock after we have ended.
  const int fd = ::open((folder / "corvant.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return -1;
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return fd;
  anotherCopy = errno == EWOULDBLOCK;
  ::close(fd);
  return -1;
}

}  // namespace

std::unique_ptr<CorvantSession> CorvantSession::open(const SessionOptions& options, ui::Dialogs& dialogs,
                                                     ui::Events& events, std::string& error,
                                                     std::string* notice) {
  const fs::path folder =
      options.machineFolder.empty() ? platform::Machine::folderInUse() : fs::absolute(options.machineFolder);
  if (mayMakeDemoMachine(options, folder)) {
    if (!options.makeDemoMachine(folder, error)) return nullptr;
    if (notice) *notice = "A demo machine was made in " + folder.string() + "; Corvant uses it from now on.";
  }
  auto platform = platform::Platform::open(folder, error);
  if (!platform) return nullptr;
  return std::unique_ptr<CorvantSession>(
      new CorvantSession(std::move(platform), dialogs, events, options.commandLine));
}

CorvantSession::CorvantSession(std::unique_ptr<platform::Platform> platform, ui::Dialogs& dialogs,
                               ui::Events& events, std::string commandLine)
    : platform_(std::move(platform)), commandLine_(std::move(commandLine)) {
  system_ = std::make_unique<support::System>(*platform_, dialogs, events);
  form_ = std::make_unique<Form1>(*system_, dialogs, events);
  bool anotherCopy = false;
  lockDescriptor_ = lockMachine(platform_->machine().folder(), anotherCopy);
  form_->PrevInstance = anotherCopy;
}

CorvantSession::~CorvantSession() {
  if (lockDescriptor_ >= 0) ::close(lockDescriptor_);
}

bool CorvantSession::start() {
  form_->Form_Load();
  if (ended()) return false;
  return activate();
}

bool CorvantSession::activate() {
  form_->Form_Activate();
  return !ended();
}

}  // namespace corvalis::app
