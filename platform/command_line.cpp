#include "platform/command_line.h"

namespace corvalis::platform {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// The program name ends at the first blank outside quotes; its quotes are dropped and backslashes are
// plain characters, because a program path never holds a quote. Returns the index just past it.
std::size_t scanProgram(std::string_view line, std::string* program) {
  std::size_t i = 0;
  bool quoted = false;
  while (i < line.size() && (quoted || !isBlank(line[i]))) {
    if (line[i] == '"') {
      quoted = !quoted;
    } else if (program) {
      program->push_back(line[i]);
    }
    ++i;
  }
  return i;
}

std::size_t skipBlanks(std::string_view line, std::size_t i) {
  while (i < line.size() && isBlank(line[i])) ++i;
  return i;
}

// One argument after the program, starting at a non-blank character; returns the index past it.
std::size_t scanArgument(std::string_view line, std::size_t i, std::string& arg) {
  bool quoted = false;
  while (i < line.size() && (quoted || !isBlank(line[i]))) {
    if (line[i] == '\\') {
      std::size_t run = 0;
      while (i < line.size() && line[i] == '\\') ++run, ++i;
      if (i < line.size() && line[i] == '"') {
        // 2n backslashes before a quote give n and leave the quote to group; 2n+1 give n and a quote.
        arg.append(run / 2, '\\');
        if (run % 2 == 1) {
          arg.push_back('"');
          ++i;
        }
      } else {
        arg.append(run, '\\');
      }
      continue;
    }
    if (line[i] == '"') {
      if (quoted && i + 1 < line.size() && line[i + 1] == '"') {
        // The newer runtimes read "" inside quotes as one quote and stay inside the quotes.
        arg.push_back('"');
        i += 2;
        continue;
      }
      quoted = !quoted;
      ++i;
      continue;
    }
    arg.push_back(line[i++]);
  }
  return i;
}

}  // namespace

std::vector<std::string> splitCommandLine(std::string_view commandLine) {
  std::vector<std::string> args;
  std::size_t i = skipBlanks(commandLine, 0);
  if (i >= commandLine.size()) return args;
  std::string program;
  i += scanProgram(commandLine.substr(i), &program);
  args.push_back(std::move(program));
  for (auto& arg : splitArguments(commandLine.substr(i))) args.push_back(std::move(arg));
  return args;
}

std::vector<std::string> splitArguments(std::string_view arguments) {
  std::vector<std::string> args;
  for (std::size_t i = skipBlanks(arguments, 0); i < arguments.size(); i = skipBlanks(arguments, i)) {
    std::string arg;
    i = scanArgument(arguments, i, arg);
    args.push_back(std::move(arg));
  }
  return args;
}

std::string commandLineTail(std::string_view commandLine) {
  std::size_t i = skipBlanks(commandLine, 0);
  i += scanProgram(commandLine.substr(i), nullptr);
  return std::string(commandLine.substr(skipBlanks(commandLine, i)));
}

std::string quoteArgument(std::string_view argument) {
  if (!argument.empty() && argument.find_first_of(" \t\"") == std::string_view::npos)
    return std::string(argument);
  std::string quoted = "\"";
  std::size_t backslashes = 0;
  for (const char c : argument) {
    if (c == '\\') {
      ++backslashes;
    } else {
      // Backslashes only escape when a quote follows them.
      if (c == '"') quoted.append(backslashes + 1, '\\');
      backslashes = 0;
    }
    quoted.push_back(c);
  }
  quoted.append(backslashes, '\\');
  quoted.push_back('"');
  return quoted;
}

}  // namespace corvalis::platform
