// A program for the launcher's tests to start. It appends what it was given to a report file in its
// current folder, prints what it is asked to, and ends as told:
//   report=NAME     the report's file name (default probe-report.txt)
//   print=TEXT      writes TEXT and CR LF to standard output
//   wait-for=PATH   does not end before the host file PATH exists
//   exit=N          ends with exit code N
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>

namespace {

std::string valueOf(const std::string& arg, const std::string& option) {
  return arg.rfind(option, 0) == 0 ? arg.substr(option.size()) : std::string();
}

}  // namespace

int main(int argc, char** argv) {
  std::string reportName = "probe-report.txt";
  std::string waitFor;
  int exitCode = 0;
  std::ostringstream report;
  report << "argc=" << argc - 1 << "\n";
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    report << "arg" << i << "=" << arg << "\n";
    if (auto v = valueOf(arg, "report="); !v.empty()) reportName = v;
    if (auto v = valueOf(arg, "wait-for="); !v.empty()) waitFor = v;
    if (auto v = valueOf(arg, "exit="); !v.empty()) exitCode = std::atoi(v.c_str());
    if (auto v = valueOf(arg, "print="); !v.empty()) std::cout << v << "\r\n";
  }
  report << "cwd=" << std::filesystem::current_path().string() << "\n";
  for (const char* name : {"CORVALIS_MACHINE", "CORVALIS_MODULE", "CORVALIS_WINDOW_STYLE",
                           "CORVALIS_CURRENT_FOLDER", "CORVALIS_COMMAND_LINE", "CORVALIS_ARGUMENTS"}) {
    const char* value = std::getenv(name);
    report << name << "=" << (value ? value : "<unset>") << "\n";
  }
  std::ofstream(reportName, std::ios::app) << report.str();
  std::cout.flush();
  while (!waitFor.empty() && !std::filesystem::exists(waitFor))
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  return exitCode;
}
