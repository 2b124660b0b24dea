// pewalk.exe PATH: writes ~eds.tmp in its own folder with the DLLs the file imports.
#include <cstdlib>

#include "pe/byte_source.h"
#include "platform/codepage.h"
#include "tools/common/tool_run.h"
#include "tools/pewalk/import_list.h"

namespace {

// The program is started as AppFolder & "\pewalk.exe " unquoted, and AppFolder usually holds a blank:
// Windows then takes the program from the first prefix up to a blank that names a program, and what
// follows is the argument text. The prefix that names this very program ends the program part.
std::string argumentText(const corvalis::tools::ToolRun& run, const corvalis::platform::FileSystem& files) {
  const char* line = std::getenv("CORVALIS_COMMAND_LINE");
  const char* module = std::getenv("CORVALIS_MODULE");
  if (line == nullptr || module == nullptr || *line == '"') return run.commandLineTail();
  const std::string text = line;
  const std::string self = corvalis::platform::ansiUpper(module);
  for (auto blank = text.find(' '); blank != std::string::npos; blank = text.find(' ', blank + 1)) {
    const std::string program = corvalis::platform::ansiUpper(files.fullPathName(text.substr(0, blank)));
    if (program == self || program + ".EXE" == self) return text.substr(blank + 1);
  }
  return run.commandLineTail();
}

// The caller passes the path unquoted and unshortened, so a path with blanks arrives as several
// arguments: the whole argument text is the path.
std::string pathArgument(const std::string& tail) {
  const auto first = tail.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  std::string path = tail.substr(first, tail.find_last_not_of(' ') - first + 1);
  if (path.size() >= 2 && path.front() == '"' && path.back() == '"') path = path.substr(1, path.size() - 2);
  return path;
}

}  // namespace

int main(int argc, char** argv) {
  auto run = corvalis::tools::ToolRun::start(argc, argv, "pewalk.exe");
  if (!run) return 1;
  auto& files = run->files();
  const std::string path = pathArgument(argumentText(*run, files));
  const std::string output = corvalis::tools::joinWindowsPath(run->moduleFolder(), "~eds.tmp");
  if (path.empty()) {
    files.writeFile(output, "");
    return run->fail("no file given");
  }
  const std::filesystem::path host = files.hostPathForReading(path);
  const auto source = host.empty() ? nullptr : corvalis::pe::FileSource::open(host);
  // The list of the run before must not stand for this file's: an unreadable file leaves it empty.
  std::string text;
  if (source) {
    const auto image = corvalis::pe::Image::open(*source);
    text = corvalis::pewalk::importListText(image ? &*image : nullptr);
  }
  if (files.writeFile(output, text) != corvalis::platform::kErrorSuccess)
    return run->fail("cannot write " + output);
  return source ? 0 : run->fail("cannot read " + path);
}
