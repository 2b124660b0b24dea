/*
 * Spawns a built program with a merged environment and pipes for its three standard streams, then
 * writes the input and closes it. Output and error are collected together with poll until both
 * pipes reach end of file. Only then does the parent wait for the exit code, so a child filling
 * one pipe cannot stall on the other.
 */
#include "testkit/run_program.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

extern char** environ;

namespace corvalis::testkit {
namespace fs = std::filesystem;

// Resolves /proc/self/exe, which exists on Linux; read_symlink throws filesystem_error if the link
// cannot be read.
fs::path programFolder() { return fs::read_symlink("/proc/self/exe").parent_path(); }

ProgramResult runProgram(const std::string& program, const std::vector<std::string>& args,
                         const std::map<std::string, std::string>& env, const std::string& input,
                         const char* outputFile) {
  ProgramResult result;
  const std::string path = (programFolder() / program).string();
  std::vector<std::string> argvText{path};
  argvText.insert(argvText.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : argvText) argv.push_back(a.data());
  argv.push_back(nullptr);

  // The inherited environment goes into a map first, so a key in env replaces the inherited value
  // instead of adding a second entry. The child receives the entries sorted by name.
  std::map<std::string, std::string> merged;
  for (char** e = environ; *e; ++e) {
    const char* eq = std::strchr(*e, '=');
    if (eq) merged[std::string(*e, static_cast<std::size_t>(eq - *e))] = eq + 1;
  }
  for (const auto& [k, v] : env) merged[k] = v;
  std::vector<std::string> envText;
  for (const auto& [k, v] : merged) envText.push_back(k + "=" + v);
  std::vector<char*> envp;
  for (auto& e : envText) envp.push_back(e.data());
  envp.push_back(nullptr);

  int in[2], out[2], err[2];
  // O_CLOEXEC keeps the parent's pipe ends out of the child, except the ones dup2 copies onto 0, 1
  // and 2. If a pipe cannot be made, the result keeps exitCode -1 with no message.
  if (pipe2(in, O_CLOEXEC) || pipe2(out, O_CLOEXEC) || pipe2(err, O_CLOEXEC)) return result;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], 0);
  if (outputFile != nullptr)
    posix_spawn_file_actions_addopen(&actions, 1, outputFile, O_WRONLY, 0);
  else
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_adddup2(&actions, err[1], 2);
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // The parent closes the child's ends so that end of file arrives once the child exits; otherwise
  // the reads below would wait forever.
  close(in[0]);
  close(out[1]);
  close(err[1]);
  if (rc != 0) {
    close(in[1]);
    close(out[0]);
    close(err[0]);
    result.err = "cannot start " + path + ": " + std::strerror(rc);
    return result;
  }
  // Small inputs only: the whole input fits the pipe, so writing first cannot block on output.
  if (!input.empty() && write(in[1], input.data(), input.size()) < 0) result.err = "input not written; ";
  close(in[1]);
  pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  int open = 2;
  while (open > 0) {
    // A poll error stops reading and keeps what was gathered so far.
    if (poll(fds, 2, -1) < 0) break;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
      char buffer[4096];
      const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
      // A read of 0 (end of file) or an error retires that stream. POLLHUP is checked too, so a
      // closed pipe is still read to its end.
      if (n <= 0) {
        close(fds[i].fd);
        fds[i].fd = -1;
        --open;
      } else {
        (i == 0 ? result.out : result.err).append(buffer, static_cast<std::size_t>(n));
      }
    }
  }
  int status = 0;
  waitpid(pid, &status, 0);
  // A program killed by signal 9 reports 137, as shells do.
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

}  // namespace corvalis::testkit
