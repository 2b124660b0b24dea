/*
 * Carries out one Dumpbin.exe run: when started as a machine program it checks for the companions
 * in the tool's folder, then parses the arguments into a DumpRequest, opens the module by its host
 * path and passes the parsed image to writeDump. A file that opens but does not parse still gets a
 * dump, with a null image. The text goes to standard output or to the /OUT file, and each failure
 * returns through ToolRun::fail.
 */
#include "tools/dumpbin/dump_command.h"

#include "codepage/codepage.h"
#include "pe/byte_source.h"

namespace corvalis::dumpbin {
namespace {

// The dumper is one of the development tools and will not start without the linker and the program
// database library beside it; the Find Dependencies tabs check for the same two files.
constexpr const char* kCompanions[] = {"Link.exe", "mspdb60.dll"};

std::optional<std::string> missingCompanion(const platform::FileSystem& files, const std::string& folder) {
  for (const char* name : kCompanions) {
    const platform::ResolvedPath companion = files.resolve(tools::joinWindowsPath(folder, name));
    // A resolve error, an absent entry and a folder of that name all count as missing, and the
    // first one in kCompanions order is reported.
    if (companion.error != platform::kErrorSuccess || !companion.exists || companion.isFolder) return name;
  }
  return std::nullopt;
}

}  // namespace

std::optional<DumpRequest> parseDumpArguments(const std::vector<std::string>& args, std::string& reason) {
  DumpRequest request;
  bool kindGiven = false;
  for (const std::string& arg : args) {
    if (arg.size() > 1 && (arg.front() == '/' || arg.front() == '-')) {
      const std::string option = codepage::ansiUpper(arg.substr(1));
      // rfind at 0 is a prefix test, and the path is cut from the original arg after its five
      // characters ("/OUT:"), so its case is kept: "/out:C:\X.txt" gives "C:\X.txt".
      if (option.rfind("OUT:", 0) == 0) {
        request.output = arg.substr(5);
      } else if (option == "DEPENDENTS" || option == "EXPORTS" || option == "IMPORTS") {
        // A later kind option replaces an earlier one, while /DUMP is accepted and changes
        // nothing.
        request.kind = option == "DEPENDENTS" ? DumpKind::Dependents
                       : option == "EXPORTS"  ? DumpKind::Exports
                                              : DumpKind::Imports;
        kindGiven = true;
      } else if (option != "DUMP") {
        reason = "unknown option " + arg;
        return std::nullopt;
      }
    } else if (request.module.empty()) {
      request.module = arg;
    } else {
      reason = "only one file can be dumped at a time";
      return std::nullopt;
    }
  }
  // With neither a kind nor a module given, the missing-kind reason is the one reported.
  if (!kindGiven)
    reason = "no dump kind given (/DEPENDENTS, /EXPORTS or /IMPORTS)";
  else if (request.module.empty())
    reason = "no file to dump given";
  if (!reason.empty()) return std::nullopt;
  return request;
}

int runDumpbin(tools::ToolRun& run, bool startedAsMachineProgram) {
  platform::FileSystem& files = run.files();
  if (startedAsMachineProgram) {
    if (const auto missing = missingCompanion(files, run.moduleFolder()))
      return run.fail("cannot start: " + *missing + " is missing from " + run.moduleFolder());
  }
  std::string reason;
  const auto request = parseDumpArguments(run.args(), reason);
  if (!request) return run.fail(reason);

  platform::WinError error = platform::kErrorSuccess;
  const std::filesystem::path host = files.hostPathForReading(request->module, &error);
  const auto source = host.empty() ? nullptr : pe::FileSource::open(host);
  if (!source) return run.fail("cannot open input file " + request->module);
  const auto image = pe::Image::open(*source);
  const std::string text = writeDump(request->kind, image ? &*image : nullptr, request->module);

  if (request->output.empty()) return tools::printOut(text) ? 0 : run.fail("cannot write the dump");
  // The caller reads the dump once we have ended, so it is written straight to its place.
  if (files.writeFile(request->output, text) != platform::kErrorSuccess)
    return run.fail("cannot write " + request->output);
  return 0;
}

}  // namespace corvalis::dumpbin
