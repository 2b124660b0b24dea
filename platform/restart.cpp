#include "platform/restart.h"

#include "codepage/codepage.h"
#include "platform/ini_document.h"

namespace corvalis::platform {

namespace {

constexpr const char* kSessionManager = "SYSTEM\\CurrentControlSet\\Control\\Session Manager";
constexpr const char* kPendingRenames = "PendingFileRenameOperations";
constexpr const char* kRunKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr std::string_view kNtPrefix = "\\??\\";

struct PendingRename {
  std::string from;  // as stored: "\??\" & path
  std::string to;    // "" deletes; "!" in front replaces an existing file
};

// The session manager reads the value as pairs of strings and stops at an empty source, so the empty
// target of a delete is not the end of the list.
std::vector<PendingRename> parsePendingRenames(std::string_view data) {
  std::vector<PendingRename> pairs;
  std::size_t pos = 0;
  const auto next = [&]() {
    const auto nul = data.find('\0', pos);
    const auto end = nul == std::string_view::npos ? data.size() : nul;
    std::string text(data.substr(pos, end - pos));
    pos = end < data.size() ? end + 1 : data.size();
    return text;
  };
  while (pos < data.size()) {
    auto from = next();
    if (from.empty()) break;
    pairs.push_back({std::move(from), next()});
  }
  return pairs;
}

std::string pendingRenamesData(const std::vector<PendingRename>& pairs) {
  std::string data;
  for (const auto& p : pairs) {
    data += p.from;
    data += '\0';
    data += p.to;
    data += '\0';
  }
  data += '\0';
  return data;
}

std::string withoutNtPrefix(std::string_view path) {
  if (path.substr(0, kNtPrefix.size()) == kNtPrefix) path.remove_prefix(kNtPrefix.size());
  return std::string(path);
}

[[nodiscard]] WinError removeEntry(FileSystem& files, std::string_view path) {
  const auto attributes = files.attributes(path);
  if (attributes == kInvalidAttributes) return kErrorFileNotFound;
  return (attributes & kAttrDirectory) ? files.removeDirectory(path) : files.deleteFile(path);
}

// MoveFile, with an existing target deleted first when the caller allows replacing it.
[[nodiscard]] WinError moveNow(FileSystem& files, std::string_view from, std::string_view to, bool replace) {
  if (files.attributes(from) == kInvalidAttributes) return kErrorFileNotFound;
  if (replace && files.attributes(to) != kInvalidAttributes &&
      !codepage::ansiEqualNoCase(files.fullPathName(from), files.fullPathName(to))) {
    if (const auto error = files.deleteFile(to); error != kErrorSuccess) return error;
  }
  return files.moveFile(from, to);
}

[[nodiscard]] WinError scheduleRename(Platform& platform, std::string_view from, std::string_view to,
                                      bool replace) {
  auto& registry = platform.registry();
  HKey key = 0;
  if (const auto error = registry.createKey(kHKeyLocalMachine, kSessionManager, key); error != kErrorSuccess)
    return error;
  RegKeyHandle handle(registry, key);
  std::uint32_t type = 0;
  std::string data;
  std::vector<PendingRename> pairs;
  if (registry.queryValue(key, kPendingRenames, &type, &data) == kErrorSuccess && type == kRegMultiSz)
    pairs = parsePendingRenames(data);
  PendingRename added{std::string(kNtPrefix) + platform.files().fullPathName(from), ""};
  if (!to.empty())
    added.to = (replace ? "!" : "") + std::string(kNtPrefix) + platform.files().fullPathName(to);
  pairs.push_back(std::move(added));
  return registry.setValue(key, kPendingRenames, kRegMultiSz, pendingRenamesData(pairs));
}

std::string describe(WinError error) { return " (error " + std::to_string(error) + ")"; }

void note(RestartReport& report, WinError error, const std::string& done, const std::string& failed) {
  if (error == kErrorSuccess) {
    report.lines.push_back(done);
  } else {
    report.lines.push_back(failed + describe(error));
    ++report.failures;
  }
}

void applyPendingRenames(Platform& platform, FileSystem& files, RestartReport& report) {
  auto& registry = platform.registry();
  HKey key = 0;
  if (registry.openKey(kHKeyLocalMachine, kSessionManager, key) != kErrorSuccess) return;
  RegKeyHandle handle(registry, key);
  std::uint32_t type = 0;
  std::string data;
  if (registry.queryValue(key, kPendingRenames, &type, &data) != kErrorSuccess) return;
  for (const auto& pair : parsePendingRenames(data)) {
    const auto from = withoutNtPrefix(pair.from);
    if (pair.to.empty()) {
      note(report, removeEntry(files, from), "Deleted " + from, "Could not delete " + from);
      continue;
    }
    const bool replace = pair.to.front() == '!';
    const auto to =
        withoutNtPrefix(replace ? std::string_view(pair.to).substr(1) : std::string_view(pair.to));
    note(report, moveNow(files, from, to, replace), "Moved " + from + " to " + to,
         "Could not move " + from + " to " + to);
  }
  // A registry that cannot be written (opened read-only) keeps the value, as a hive Windows cannot
  // write keeps it; the moves above are reported either way.
  (void)registry.deleteValue(key, kPendingRenames);
}

// The [Rename] section of Wininit.ini: "target=source" lines, a target of NUL deleting the source.
void applyWininitRenames(Platform& platform, FileSystem& files, RestartReport& report) {
  const auto wininit = platform.machine().description().windowsFolder + "\\Wininit.ini";
  std::string text;
  if (files.readFile(wininit, text) != kErrorSuccess) return;
  auto doc = IniDocument::parse(text);
  if (!doc.hasSection("Rename")) return;
  for (const auto& entry : doc.entries("Rename")) {
    const auto& from = entry.value;
    if (codepage::ansiEqualNoCase(entry.key, "NUL")) {
      note(report, removeEntry(files, from), "Deleted " + from, "Could not delete " + from);
    } else {
      note(report, moveNow(files, from, entry.key, true), "Moved " + from + " to " + entry.key,
           "Could not move " + from + " to " + entry.key);
    }
  }
  // Cleared: the section stays, its lines go, and every other line of the file is kept as it was.
  doc.clearSection("Rename");
  note(report, files.writeFile(wininit, doc.fileBytes()), "Cleared [Rename] of " + wininit,
       "Could not clear " + wininit);
}

void startRunPrograms(Platform& platform, RestartReport& report) {
  auto& registry = platform.registry();
  HKey key = 0;
  if (registry.openKey(kHKeyLocalMachine, kRunKey, key) != kErrorSuccess) return;
  RegKeyHandle handle(registry, key);
  std::string name, data;
  std::uint32_t type = 0;
  for (std::uint32_t i = 0; registry.enumValue(key, i, name, &type, &data) == kErrorSuccess; ++i) {
    if (type != kRegSz && type != kRegExpandSz) continue;
    while (!data.empty() && data.back() == '\0') data.pop_back();
    StartRequest request;
    request.commandLine = data;
    request.windowStyle = kSwNormal;
    // The logon's shell runs from the system folder, and so do the programs it starts.
    request.currentFolder = platform.machine().description().systemFolder;
    std::uint32_t id = 0;
    const auto error = platform.launcher().start(request, id);
    note(report, error, "Started " + name + ": " + data, "Could not start " + name + ": " + data);
    if (error == kErrorSuccess) report.started.push_back(id);
  }
}

// An installation that does not run here: Windows applies its delayed moves itself when it next
// starts (the session manager reads PendingFileRenameOperations, the NT family's Wininit.ini too),
// so they are only listed, and no program is started.
void listPendingMoves(Platform& platform, RestartReport& report) {
  std::vector<std::string> moves;
  const auto describeMove = [](const std::string& from, const std::string& to, bool replace) {
    return to.empty() ? "Delete " + from : "Move " + from + " to " + to + (replace ? " (replacing it)" : "");
  };
  auto& registry = platform.registry();
  HKey key = 0;
  if (registry.openKey(kHKeyLocalMachine, kSessionManager, key) == kErrorSuccess) {
    RegKeyHandle handle(registry, key);
    std::uint32_t type = 0;
    std::string data;
    if (registry.queryValue(key, kPendingRenames, &type, &data) == kErrorSuccess && type == kRegMultiSz) {
      for (const auto& pair : parsePendingRenames(data)) {
        const bool replace = !pair.to.empty() && pair.to.front() == '!';
        const auto to = pair.to.empty() ? std::string()
                                        : withoutNtPrefix(replace ? std::string_view(pair.to).substr(1)
                                                                  : std::string_view(pair.to));
        moves.push_back(describeMove(withoutNtPrefix(pair.from), to, replace));
      }
    }
  }
  std::string text;
  const auto wininit = platform.machine().description().windowsFolder + "\\Wininit.ini";
  if (platform.files().readFile(wininit, text) == kErrorSuccess) {
    for (const auto& entry : IniDocument::parse(text).entries("Rename"))
      moves.push_back(codepage::ansiEqualNoCase(entry.key, "NUL")
                          ? describeMove(entry.value, "", false)
                          : describeMove(entry.value, entry.key, true));
  }
  if (moves.empty()) {
    report.lines.push_back("No file moves are pending.");
    return;
  }
  report.lines = std::move(moves);
  report.lines.push_back(
      "These take effect when Windows next starts; an offline installation runs nothing here.");
}

}  // namespace

[[nodiscard]] WinError moveFileEx(Platform& platform, std::string_view from, std::string_view to,
                                  std::uint32_t flags) {
  const bool replace = (flags & kMoveFileReplaceExisting) != 0;
  if (flags & kMoveFileDelayUntilReboot) {
    // Windows refuses a delayed move that may copy: the copy could not happen before programs run.
    if (flags & kMoveFileCopyAllowed) return kErrorInvalidParameter;
    return scheduleRename(platform, from, to, replace);
  }
  // Only a delayed move may name no target (a delete at restart).
  if (to.empty()) return kErrorInvalidParameter;
  return moveNow(platform.files(), from, to, replace);
}

RestartReport restartMachine(Platform& platform) {
  RestartReport report;
  if (platform.machine().description().offline) {
    listPendingMoves(platform, report);
    return report;
  }
  // Renames happen before any program runs, so no file is in use: a file system with no programs.
  const ProcessTable noPrograms;
  FileSystem files(platform.machine(), noPrograms);
  applyPendingRenames(platform, files, report);
  applyWininitRenames(platform, files, report);
  platform.reloadProcesses();
  startRunPrograms(platform, report);
  return report;
}

}  // namespace corvalis::platform
