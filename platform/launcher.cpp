#include "platform/launcher.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>

#include "codepage/codepage.h"
#include "platform/path_syntax.h"

extern char** environ;

namespace corvalis::platform {
namespace fs = std::filesystem;

namespace {

constexpr const char* kBatchRunner = "corvalis-batch";

// The variables through which a child learns what Windows would have told it.
constexpr const char* kChildVariables[] = {"CORVALIS_MACHINE",      "CORVALIS_MODULE",
                                           "CORVALIS_WINDOW_STYLE", "CORVALIS_CURRENT_FOLDER",
                                           "CORVALIS_COMMAND_LINE", "CORVALIS_ARGUMENTS"};

bool isExecutableFile(const fs::path& p) {
  std::error_code ec;
  return fs::is_regular_file(p, ec) && ::access(p.c_str(), X_OK) == 0;
}

std::optional<fs::path> findOnPath(std::string_view name) {
  const char* path = std::getenv("PATH");
  if (!path) return std::nullopt;
  std::string_view rest(path);
  while (!rest.empty()) {
    const auto colon = rest.find(':');
    const auto dir = rest.substr(0, colon);
    if (!dir.empty() && isExecutableFile(fs::path(dir) / name)) return fs::path(dir) / name;
    if (colon == std::string_view::npos) break;
    rest.remove_prefix(colon + 1);
  }
  return std::nullopt;
}

std::string lastComponent(std::string_view windowsPath) {
  const auto slash = windowsPath.find_last_of("\\/:");
  return std::string(slash == std::string_view::npos ? windowsPath : windowsPath.substr(slash + 1));
}

bool hasFolder(std::string_view name) { return name.find_first_of("\\/:") != std::string_view::npos; }

std::string extensionOf(std::string_view windowsPath) {
  const auto name = lastComponent(windowsPath);
  const auto dot = name.rfind('.');
  return dot == std::string::npos ? std::string() : codepage::ansiLower(name.substr(dot));
}

// CreateProcess's reading of the program in a command line: a quoted name as it stands; an unquoted
// name holding blanks is tried up to each blank in turn, so "C:\Program Files\x.bat" finds
// "C:\Program.exe" first when there is one, else the whole path.
struct ProgramPart {
  std::string program;
  std::string arguments;
};

std::vector<ProgramPart> programCandidates(std::string_view line) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!line.empty() && blank(line.front())) line.remove_prefix(1);
  if (line.empty()) return {};
  if (line.front() == '"') {
    auto args = splitCommandLine(line);
    return {{args.front(), commandLineTail(line)}};
  }
  std::vector<ProgramPart> candidates;
  for (std::size_t end = 1; end <= line.size(); ++end) {
    if (end < line.size() && !blank(line[end])) continue;
    if (blank(line[end - 1])) continue;
    auto rest = line.substr(end);
    while (!rest.empty() && blank(rest.front())) rest.remove_prefix(1);
    candidates.push_back({std::string(line.substr(0, end)), std::string(rest)});
  }
  return candidates;
}

// How the host runs an image: by the first bytes of the file the link points at.
enum class ImageKind { Native, Pe, Unknown };

ImageKind imageKindOf(const fs::path& host) {
  std::ifstream in(host, std::ios::binary);
  char magic[4] = {};
  in.read(magic, sizeof magic);
  const auto got = in.gcount();
  if (got >= 4 && magic[0] == 0x7f && magic[1] == 'E' && magic[2] == 'L' && magic[3] == 'F')
    return ImageKind::Native;
  if (got >= 2 && magic[0] == '#' && magic[1] == '!') return ImageKind::Native;
  if (got >= 2 && magic[0] == 'M' && magic[1] == 'Z') return ImageKind::Pe;
  return ImageKind::Unknown;
}

// Why a program did not start. It differs from the file system's reading of errno in two ways: a
// program that is not there is "file not found" whatever part of its path is missing, as a start
// that finds no program reports it and as callers (the batch interpreter's "not recognized") expect;
// and a failure without a counterpart is a general failure, not a refused access.
[[nodiscard]] WinError startErrorFromErrno(int err) {
  if (err == ENOTDIR) return kErrorFileNotFound;
  return errorFromErrno(err, kErrorGenFailure);
}

std::vector<std::string> childEnvironment(const std::vector<std::pair<std::string, std::string>>& ours) {
  std::vector<std::string> env;
  for (char** e = environ; e && *e; ++e) {
    const std::string_view entry(*e);
    bool replaced = false;
    for (const char* name : kChildVariables) {
      const std::string_view n(name);
      if (entry.size() > n.size() && entry.substr(0, n.size()) == n && entry[n.size()] == '=')
        replaced = true;
    }
    if (!replaced) env.emplace_back(entry);
  }
  for (const auto& [name, value] : ours) env.push_back(name + "=" + value);
  return env;
}

std::vector<char*> pointers(std::vector<std::string>& texts) {
  std::vector<char*> out;
  for (auto& t : texts) out.push_back(t.data());
  out.push_back(nullptr);
  return out;
}

// Exit code of a reaped child as GetExitCodeProcess would give it; a child ended by a signal reports
// 128 + the signal, as the host's shells do.
std::uint32_t exitCodeOf(const siginfo_t& info) {
  if (info.si_code == CLD_EXITED) return static_cast<std::uint32_t>(info.si_status) & 0xFF;
  return 128u + static_cast<std::uint32_t>(info.si_status);
}

}  // namespace

std::optional<fs::path> findCompanionProgram(std::string_view name) {
  std::error_code ec;
  const auto self = fs::read_symlink("/proc/self/exe", ec);
  if (!ec && isExecutableFile(self.parent_path() / name)) return self.parent_path() / name;
  if (const char* dir = std::getenv("CORVALIS_TOOLS_DIR");
      dir && *dir && isExecutableFile(fs::path(dir) / name))
    return fs::path(dir) / name;
  return std::nullopt;
}

struct Launcher::Impl {
  struct Child {
    int pidfd = -1;
    bool ended = false;
    std::uint32_t exitCode = 0;
  };
  std::map<std::uint32_t, Child> children;

  ~Impl() {
    // Children we did not wait for (the programs of the Run key) go on running on their own.
    for (auto& [pid, child] : children)
      if (child.pidfd >= 0) ::close(child.pidfd);
  }

  // Collects the exit status when the child has ended; `block` waits for it.
  void reap(std::uint32_t pid, Child& child, bool block) {
    if (child.ended) return;
    siginfo_t info{};
    const int rc = ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | (block ? 0 : WNOHANG));
    if (rc != 0 && errno == EINTR) return;
    if (rc == 0 && info.si_pid == 0) return;  // still running
    // ECHILD: someone else collected it (SIGCHLD ignored); it has ended all the same.
    child.ended = true;
    child.exitCode = rc == 0 ? exitCodeOf(info) : 0;
    if (child.pidfd >= 0) ::close(child.pidfd);
    child.pidfd = -1;
  }

  void reapAll() {
    for (auto& [pid, child] : children) reap(pid, child, false);
  }

  Child* find(std::uint32_t pid) {
    auto it = children.find(pid);
    return it == children.end() ? nullptr : &it->second;
  }
};

Launcher::Launcher(FileSystem& files, const ProcessTable& processes)
    : files_(files), processes_(processes), impl_(std::make_unique<Impl>()) {}

Launcher::~Launcher() = default;

std::optional<std::string> Launcher::findProgram(std::string_view program,
                                                 const StartRequest& request) const {
  if (program.empty()) return std::nullopt;
  std::string name(program);
  // CreateProcess adds ".exe" only to a name without any extension.
  if (lastComponent(name).find('.') == std::string::npos) name += ".exe";

  const auto existingFile = [this](const std::string& windowsPath) -> std::optional<std::string> {
    const auto resolved = files_.resolve(windowsPath);
    std::error_code ec;
    if (resolved.error != kErrorSuccess || !resolved.exists || !fs::is_regular_file(resolved.host, ec))
      return std::nullopt;
    return resolved.windowsPath;
  };

  const std::string current =
      files_.fullPathName(request.currentFolder.empty() ? files_.currentFolder() : request.currentFolder);
  const auto inFolder = [&](std::string_view folder) -> std::optional<std::string> {
    const auto full = fullWindowsPath(name, folder);
    return full ? existingFile(*full) : std::nullopt;
  };
  if (hasFolder(name)) return inFolder(current);
  const auto& desc = files_.machine().description();
  for (const auto& folder : {request.startingProgramFolder, current, desc.systemFolder, desc.windowsFolder}) {
    if (folder.empty()) continue;
    if (auto found = inFolder(folder)) return found;
  }
  return std::nullopt;
}

WinError Launcher::start(const StartRequest& request, std::uint32_t& processId) {
  processId = 0;
  impl_->reapAll();  // so that children nobody waits for leave no zombies behind

  std::optional<std::string> program;
  std::string arguments;
  for (const auto& candidate : programCandidates(request.commandLine)) {
    program = findProgram(candidate.program, request);
    if (program) {
      arguments = candidate.arguments;
      break;
    }
  }
  if (!program) return kErrorFileNotFound;
  WinError error = kErrorSuccess;
  const fs::path host = files_.hostPathForReading(*program, &error);
  if (host.empty()) return error != kErrorSuccess ? error : kErrorFileNotFound;

  const auto folder =
      files_.resolve(request.currentFolder.empty() ? files_.currentFolder() : request.currentFolder);
  std::error_code ec;
  if (folder.error != kErrorSuccess || !folder.exists || !fs::is_directory(folder.host, ec))
    return kErrorDirectory;

  // The host command: the image itself, or the program that runs it.
  std::vector<std::string> argv;
  const auto extension = extensionOf(*program);
  if (extension == ".bat" || extension == ".cmd") {
    const auto runner = findCompanionProgram(kBatchRunner);
    if (!runner) return kErrorFileNotFound;
    argv = {runner->string(), *program};
  } else {
    switch (imageKindOf(host)) {
      case ImageKind::Native: {
        const auto target = fs::canonical(host, ec);
        if (ec || ::access(target.c_str(), X_OK) != 0) return kErrorAccessDenied;
        argv = {target.string()};
        break;
      }
      case ImageKind::Pe: {
        // Without wine a Windows image cannot run here; the caller sees it as a missing program.
        const auto wine = findOnPath("wine");
        if (!wine) return kErrorFileNotFound;
        argv = {wine->string(), host.string()};
        break;
      }
      case ImageKind::Unknown:
        return kErrorBadFormat;
    }
  }
  for (auto& arg : splitArguments(arguments)) argv.push_back(std::move(arg));

  auto env = childEnvironment({
      {"CORVALIS_MACHINE", files_.machine().folder().string()},
      {"CORVALIS_MODULE", *program},
      {"CORVALIS_WINDOW_STYLE", std::to_string(request.windowStyle)},
      {"CORVALIS_CURRENT_FOLDER", folder.windowsPath},
      {"CORVALIS_COMMAND_LINE", request.commandLine},
      // Where the program ends in the line is known only here (an unquoted path may hold blanks).
      {"CORVALIS_ARGUMENTS", arguments},
  });

  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_init(&attributes);
  posix_spawn_file_actions_addchdir_np(&actions, folder.host.c_str());
  if (request.standardOutput >= 0)
    posix_spawn_file_actions_adddup2(&actions, request.standardOutput, STDOUT_FILENO);
  else if (request.windowStyle == kSwHide)
    // A console program started hidden writes into a console nobody sees. Its standard error stays
    // with ours: the tools' one-line reasons for failing are worth seeing.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  // A child starts as a freshly started program would: no blocked signals, SIGPIPE at its default.
  sigset_t none, defaults;
  sigemptyset(&none);
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  auto argvPointers = pointers(argv);
  auto envPointers = pointers(env);
  pid_t pid = 0;
  const int rc =
      ::posix_spawn(&pid, argv[0].c_str(), &actions, &attributes, argvPointers.data(), envPointers.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (rc != 0) return startErrorFromErrno(rc);

  Impl::Child child;
  // Called directly: this C library declares pidfd_open without C linkage for C++.
  child.pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
  processId = static_cast<std::uint32_t>(pid);
  impl_->children[processId] = child;
  return kErrorSuccess;
}

bool Launcher::isRunning(std::uint32_t processId) {
  if (auto* child = impl_->find(processId)) {
    impl_->reap(processId, *child, false);
    return !child->ended;
  }
  const auto* entry = processes_.find(processId);
  return entry && entry->openable;
}

std::optional<std::uint32_t> Launcher::exitCode(std::uint32_t processId) {
  if (auto* child = impl_->find(processId)) {
    impl_->reap(processId, *child, false);
    return child->ended ? child->exitCode : kStillActive;
  }
  const auto* entry = processes_.find(processId);
  if (entry && entry->openable) return kStillActive;
  return std::nullopt;
}

bool Launcher::waitFor(std::uint32_t processId, int timeoutMs) {
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
  const auto remaining = [&]() -> int {
    if (timeoutMs < 0) return -1;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
  };

  auto* child = impl_->find(processId);
  if (!child) {
    const auto* entry = processes_.find(processId);
    if (!entry || !entry->openable) return true;
    // The machine's own programs run until the machine restarts.
    while (::poll(nullptr, 0, remaining()) < 0 && errno == EINTR) {
    }
    return false;
  }
  impl_->reap(processId, *child, false);
  while (!child->ended) {
    if (child->pidfd < 0) {
      // No process descriptor (a kernel without them): block in waitid, which has no time limit.
      impl_->reap(processId, *child, true);
      continue;
    }
    pollfd watch{child->pidfd, POLLIN, 0};
    const int ready = ::poll(&watch, 1, remaining());
    if (ready < 0 && errno != EINTR) return false;
    if (ready > 0) impl_->reap(processId, *child, true);
    if (ready == 0) return false;
  }
  return true;
}

}  // namespace corvalis::platform
