// pewalk.exe PATH: writes ~eds.tmp in its own folder with the DLLs the file imports.
#include <cstdlib>

#include "codepage/codepage.h"
#include "pe/byte_source.h"
#include "tools/common/tool_run.h"
#include "tools/pewalk/import_list.h"

namespace {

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
  const std::string path = pathArgument(run->commandLineTail());
  const std::string output = corvalis::tools::joinWindowsPath(run->moduleFolder(), "~eds.tmp");
  if (path.empty()) {
    // Emptied so that no earlier list stands for this run; the run fails either way, and its exit
    // code tells the caller not to read the list.
    (void)files.writeFile(output, "");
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
