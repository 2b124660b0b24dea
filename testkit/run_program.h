#pragma once
// Runs one of our built programs (they all land beside the test executables) and captures what it
// prints, for tests of whole programs.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace corvalis::testkit {

struct ProgramResult {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// The folder of the built programs: the folder of the running executable.
std::filesystem::path programFolder();

// Runs programFolder()/program with the arguments, extra environment values set (others inherited)
// and the given standard input; waits for it. With `outputFile` its standard output goes to that host
// file (/dev/full, say) instead of into the result.
ProgramResult runProgram(const std::string& program, const std::vector<std::string>& args,
                         const std::map<std::string, std::string>& env = {}, const std::string& input = "",
                         const char* outputFile = nullptr);

}  // namespace corvalis::testkit
