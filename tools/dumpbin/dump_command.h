#pragma once
// Dumpbin.exe's command line: [/DUMP] /OUT:FILE /DEPENDENTS|/EXPORTS|/IMPORTS MODULE. Options may
// start with "/" or "-" and are matched without case, as the Windows tool matches them.
#include <optional>
#include <string>
#include <vector>

#include "tools/common/tool_run.h"
#include "tools/dumpbin/dump_writer.h"

namespace corvalis::dumpbin {

struct DumpRequest {
  DumpKind kind = DumpKind::Dependents;
  std::string output;  // Windows path; empty: standard output
  std::string module;  // Windows path
};
// nullopt with the reason for a command line the tool cannot carry out.
std::optional<DumpRequest> parseDumpArguments(const std::vector<std::string>& args, std::string& reason);

// The whole run: companion check, dump, output; the exit code.
int runDumpbin(tools::ToolRun& run, bool startedAsMachineProgram);

}  // namespace corvalis::dumpbin
