/*
 * Carries out Regedit.exe's command-line forms: "/E FILE [KEY]" exports the registry or one key to
 * a file, and a single FILE imports a registry file. runRegedit checks the arguments and hands
 * them to a Regedit object, which works through the run's files and registry. Regedit reports
 * failures through fail, on standard error and, unless the window style is hidden, in a message
 * box. An import asks first and confirms success only when visible; a hidden run imports without
 * asking.
 */
#include "tools/regedit/regedit_command.h"

#include "codepage/codepage.h"
#include "platform/launcher.h"
#include "platform/regedit_file.h"

namespace corvalis::tools {

namespace {

using ui::MsgResult;

class Regedit {
 public:
  Regedit(ToolRun& run, ui::Dialogs& dialogs) : run_(run), dialogs_(dialogs) {}

  int exportTo(const std::string& file, const std::string& keyName);
  int import(const std::string& file);

 private:
  // A hidden window style means a silent run: no question and no message box.
  bool visible() const { return run_.windowStyle() != platform::kSwHide; }
  // A failure goes to standard error always, and into a message box when the tool has a window.
  int fail(const std::string& text);
  std::optional<std::string> locateImport(const std::string& file) const;

  ToolRun& run_;
  ui::Dialogs& dialogs_;
};

// A name with a backslash or a drive colon counts as a path; a bare name is searched for.
bool hasFolder(std::string_view path) {
  return path.find('\\') != std::string_view::npos || path.find(':') != std::string_view::npos;
}

int Regedit::fail(const std::string& text) {
  if (visible()) dialogs_.messageBox(text, ui::kOkOnly | ui::kCritical, kRegeditTitle);
  return run_.fail(text);
}

int Regedit::exportTo(const std::string& file, const std::string& keyName) {
  auto& files = run_.files();
  std::string error;
  // An empty keyName exports the whole registry, which the failure message calls "the registry".
  const auto text = platform::exportRegistryText(run_.platform().registry(), keyName, error);
  if (!text)
    return fail("Cannot export " + (keyName.empty() ? std::string("the registry") : keyName) + ": " + error +
                ".");
  const std::string path = files.fullPathName(file);
  // Written beside the target and renamed, so that a reader never finds half an export.
  const std::string temporary = path + ".~tmp";
  if (const auto rc = files.writeFile(temporary, *text); rc != platform::kErrorSuccess) {
    (void)files.deleteFile(temporary);  // the failure is reported; a leftover is replaced next time
    return fail("Cannot write " + path + " (error " + std::to_string(rc) + ").");
  }
  if (const auto rc = files.moveFile(temporary, path, true); rc != platform::kErrorSuccess) {
    (void)files.deleteFile(temporary);  // the failure is reported; a leftover is replaced next time
    return fail("Cannot write " + path + " (error " + std::to_string(rc) + ").");
  }
  return 0;
}

std::optional<std::string> Regedit::locateImport(const std::string& file) const {
  auto& files = run_.files();
  std::vector<std::string> candidates;
  // A path is tried only as given, made full; a bare name is looked for in the current folder
  // first, then in the tool's own folder.
  if (hasFolder(file)) {
    candidates.push_back(files.fullPathName(file));
  } else {
    candidates.push_back(joinWindowsPath(files.currentFolder(), file));
    candidates.push_back(joinWindowsPath(run_.moduleFolder(), file));
  }
  for (const auto& candidate : candidates) {
    const auto resolved = files.resolve(candidate);
    // The first candidate that resolves to an existing file wins; a folder of that name is passed
    // over.
    if (resolved.error == platform::kErrorSuccess && resolved.exists && !resolved.isFolder)
      return resolved.windowsPath;
  }
  return std::nullopt;
}

int Regedit::import(const std::string& file) {
  const auto path = locateImport(file);
  if (!path) return fail("Cannot import " + file + ": the file cannot be found.");
  // Any answer but Yes ends the run with 0, as a declined import is no failure.
  if (visible() && dialogs_.messageBox("Do you want to add the information in " + *path + " to the registry?",
                                       ui::kYesNo | ui::kQuestion, kRegeditTitle) != MsgResult::Yes)
    return 0;
  std::string text;
  if (const auto rc = run_.files().readFile(*path, text); rc != platform::kErrorSuccess)
    return fail("Cannot import " + *path + ": the file cannot be read (error " + std::to_string(rc) + ").");
  std::string error;
  const auto parsed = platform::parseRegFile(text, error);
  if (!parsed) return fail("Cannot import " + *path + ": it is not a registry file (" + error + ").");
  if (!platform::applyRegFile(run_.platform().registry(), *parsed, error))
    return fail("Cannot import " + *path + " completely: " + error + ".");
  if (visible())
    dialogs_.messageBox("The information in " + *path + " has been added to the registry.",
                        ui::kOkOnly | ui::kInformation, kRegeditTitle);
  return 0;
}

}  // namespace

int runRegedit(ToolRun& run, ui::Dialogs& dialogs) {
  Regedit regedit(run, dialogs);
  const auto& args = run.args();
  // Usage errors go to run.fail alone, never to a message box, unlike the failures Regedit::fail
  // reports.
  if (args.empty()) return run.fail("usage: Regedit.exe [/E FILE [KEY] | FILE]");
  // /E is matched without regard to case, so /e works too; it takes the file and at most one key.
  if (codepage::ansiEqualNoCase(args[0], "/E")) {
    if (args.size() < 2 || args.size() > 3) return run.fail("usage: Regedit.exe /E FILE [KEY]");
    return regedit.exportTo(args[1], args.size() == 3 ? args[2] : std::string());
  }
  // Any other argument starting with "/" is an option the tool does not know.
  if (args[0].starts_with('/'))
    return run.fail("unknown option " + args[0] + " (usage: Regedit.exe [/E FILE [KEY] | FILE])");
  // Blanks outside quotes split a file name into several arguments, which are refused rather than
  // joined.
  if (args.size() > 1) return run.fail("usage: Regedit.exe FILE (a file name with blanks goes in quotes)");
  return regedit.import(args[0]);
}

}  // namespace corvalis::tools
