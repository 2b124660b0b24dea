#pragma once
// One line of a batch file, taken apart as the command interpreter does before it runs it.
#include <optional>
#include <string>
#include <string_view>

namespace corvalis::batch {

struct BatchLine {
  bool quiet = false;   // a leading "@": the line is not echoed
  std::string command;  // the line without "@" and redirection, blanks trimmed
  std::string output;   // the ">" or ">>" target; "" when the output is not redirected
  bool append = false;  // ">>"
};

// nullopt (the interpreter's "The syntax of the command is incorrect.") for a ">" without a target.
std::optional<BatchLine> parseBatchLine(std::string_view line);

// The first word of a command in lower case: the program, or the interpreter's own command. The
// interpreter ends it at a blank and also at "." or "/" ("echo." prints an empty line).
std::string commandWord(std::string_view command);

// True for the names of the interpreter's own commands.
bool isBuiltIn(std::string_view word);

}  // namespace corvalis::batch
