#include "tools/batch/batch_runner.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>

#include "codepage/codepage.h"
#include "tools/batch/batch_line.h"

namespace corvalis::batch {

namespace {

// The interpreter's errorlevel for a command it cannot find.
constexpr int kNotRecognized = 9009;

// The interpreter's messages for the errors a start or a redirection meets: the system's, except
// that the interpreter takes an invalid name for a path it cannot find and words a file that is no
// program its own way.
std::string errorText(platform::WinError error) {
  if (error == platform::kErrorInvalidName) error = platform::kErrorPathNotFound;
  if (error == platform::kErrorBadFormat) return "The system cannot execute the specified program.";
  const std::string_view text = platform::winErrorText(error);
  return text.empty() ? "The command failed with error " + std::to_string(error) + "." : std::string(text);
}

// A redirection target: a file of the machine, never a host path outside its drives.
class Redirection {
 public:
  ~Redirection() {
    if (fd_ >= 0) ::close(fd_);
  }
  [[nodiscard]] platform::WinError open(platform::FileSystem& files, const std::string& target, bool append) {
    if (codepage::ansiEqualNoCase(target, "NUL")) {
      fd_ = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
      return fd_ >= 0 ? platform::kErrorSuccess : platform::kErrorGenFailure;
    }
    const auto path = files.fullPathName(target);
    // Creating (or emptying) the file through the machine's rules refuses read-only and in-use files.
    if (const auto error = files.writeFile(path, "", append); error != platform::kErrorSuccess) return error;
    const auto resolved = files.resolve(path);
    if (resolved.error != platform::kErrorSuccess) return resolved.error;
    fd_ = ::open(resolved.host.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    return fd_ >= 0 ? platform::kErrorSuccess : platform::kErrorAccessDenied;
  }
  int fd() const { return fd_; }

 private:
  int fd_ = -1;
};

}  // namespace

BatchRunner::BatchRunner(platform::Platform& platform, int windowStyle, int out, int err)
    : platform_(platform), windowStyle_(windowStyle), out_(out), err_(err) {}

void BatchRunner::say(int fd, std::string_view text) const {
  while (!text.empty()) {
    const auto written = ::write(fd, text.data(), text.size());
    if (written <= 0) return;
    text.remove_prefix(static_cast<std::size_t>(written));
  }
}

int BatchRunner::runFile(std::string_view windowsPath) {
  std::string text;
  if (platform_.files().readFile(windowsPath, text) != platform::kErrorSuccess) {
    say(err_, "The batch file cannot be found.\r\n");
    return 1;
  }
  std::size_t pos = 0;
  while (pos < text.size()) {
    auto end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(pos, end - pos);
    pos = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    runLine(line);
  }
  return lastExitCode_;
}

int BatchRunner::runLine(std::string_view line) {
  // A remark is not parsed further: its ">" redirects nothing.
  if (commandWord(line.substr(std::min(line.find_first_not_of(" \t@"), line.size()))) == "rem")
    return lastExitCode_;
  const auto parsed = parseBatchLine(line);
  if (!parsed) {
    say(err_, "The syntax of the command is incorrect.\r\n");
    return lastExitCode_ = 1;
  }
  const auto word = commandWord(parsed->command);
  // Blank lines and labels run nothing.
  if (parsed->command.empty() || parsed->command.front() == ':') return lastExitCode_;
  if (echoOn_ && !parsed->quiet)
    say(out_, platform_.files().currentFolder() + ">" + parsed->command + "\r\n");

  if (isBuiltIn(word) && word != "echo" && word != "cls") {
    say(err_, "'" + word + "' is not available in this batch runner.\r\n");
    return lastExitCode_ = 1;
  }

  Redirection redirection;
  int out = out_;
  if (!parsed->output.empty()) {
    if (const auto error = redirection.open(platform_.files(), parsed->output, parsed->append);
        error != platform::kErrorSuccess) {
      say(err_, errorText(error) + "\r\n");
      return lastExitCode_ = 1;
    }
    out = redirection.fd();
  }
  if (word == "echo") return lastExitCode_ = echo(parsed->command, out);
  if (word == "cls") {
    // Redirected, the interpreter writes a form feed. Otherwise the batch shares the terminal of the
    // program that started it, having no console of its own: it clears only a terminal shown to the user.
    if (!parsed->output.empty())
      say(out, "\f");
    else if (windowStyle_ != platform::kSwHide && ::isatty(out))
      say(out, "\x1b[H\x1b[2J");
    return lastExitCode_ = 0;
  }
  return lastExitCode_ = runCommand(parsed->command, out);
}

int BatchRunner::echo(const std::string& command, int out) {
  const std::string rest = command.size() > 4 ? command.substr(5) : std::string();
  const char separator = command.size() > 4 ? command[4] : ' ';
  if (separator != ' ' && separator != '\t') {
    // "echo." and the like print what follows the separator, an empty line for "echo." alone.
    say(out, rest + "\r\n");
    return 0;
  }
  const auto word = codepage::ansiLower(rest);
  if (word == "off" || word == "on") {
    echoOn_ = word == "on";
    return 0;
  }
  say(out, rest.empty() ? std::string(echoOn_ ? "ECHO is on." : "ECHO is off.") + "\r\n" : rest + "\r\n");
  return 0;
}

int BatchRunner::runCommand(const std::string& command, int out) {
  platform::StartRequest request;
  request.commandLine = command;
  request.windowStyle = windowStyle_;
  request.currentFolder = platform_.files().currentFolder();
  request.standardOutput = out == out_ ? -1 : out;
  std::uint32_t id = 0;
  const auto error = platform_.launcher().start(request, id);
  if (error == platform::kErrorFileNotFound) {
    say(err_, "'" + platform::splitCommandLine(command).front() +
                  "' is not recognized as an internal or external command,\r\n"
                  "operable program or batch file.\r\n");
    return kNotRecognized;
  }
  if (error != platform::kErrorSuccess) {
    say(err_, errorText(error) + "\r\n");
    return static_cast<int>(error);
  }
  platform_.launcher().waitFor(id, -1);
  return static_cast<int>(platform_.launcher().exitCode(id).value_or(0));
}

}  // namespace corvalis::batch
