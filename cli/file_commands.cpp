/*
 * Provides the file verbs, which read and change the machine's file system directly without
 * starting the program, and none of which reads the registry. Each verb gets the platform (and,
 * for version text, the system) from the context, and a missing one gives 2. version prints one
 * file's version, or one line per path and per file a mask matches. shortpath prints the 8.3 form,
 * attrib shows or changes attribute letters, and list prints one line per match. FolderVersions
 * serves version and list with --version: it resolves a mask's folder to a host folder once and
 * reads each file's version block there, falling back to the system's lookup when that read fails.
 */
#include "cli/file_commands.h"

#include <cstdio>
#include <memory>
#include <optional>
#include <ostream>

#include "cli/error_words.h"
#include "cli/text_edge.h"
#include "codepage/codepage.h"
#include "platform/file_system.h"
#include "platform/version_info.h"
#include "support/version_text.h"

namespace corvalis::cli {
using namespace corvalis::platform;

namespace {

// No file verb reads the registry.
constexpr auto kNoRegistry = CliContext::RegistryUse::None;

// kExitOk when the path names an existing file; otherwise says why.
int existingFile(CliContext& context, const std::string& path) {
  // A missing or unreachable path gives 1 with the cause in words. A folder gives 1 too, because
  // these verbs only read files.
  WinError error = kErrorSuccess;
  const auto data = context.platform(kNoRegistry)->files().stat(path, &error);
  if (!data) {
    context.err << "corvalis: " << path << ": " << fileErrorWords(error) << "\n";
    return kExitFailed;
  }
  if (data->attributes & kAttrDirectory) {
    context.err << "corvalis: " << path << ": is a folder\n";
    return kExitFailed;
  }
  return kExitOk;
}

int version(CliContext& context, const std::string& path) {
  auto* sys = context.system(kNoRegistry);
  if (!sys) return kExitUsage;
  if (const int rc = existingFile(context, path); rc != kExitOk) return rc;
  const std::string text = sys->FileVersionString(path);
  // An empty version text counts as a file with no version information, which gives 1.
  if (text.empty()) {
    context.err << "corvalis: " << path << ": no version information\n";
    return kExitFailed;
  }
  context.out << text << "\n";
  return kExitOk;
}

int shortPath(CliContext& context, const std::string& path) {
  auto* sys = context.system(kNoRegistry);
  if (!sys) return kExitUsage;
  WinError error = kErrorSuccess;
  // On failure the error code filled in by shortPathName is what gets put into words.
  const auto text = context.platform(kNoRegistry)->files().shortPathName(path, &error);
  if (!text) {
    context.err << "corvalis: " << path << ": " << fileErrorWords(error) << "\n";
    return kExitFailed;
  }
  context.out << *text << "\n";
  return kExitOk;
}

struct AttributeLetter {
  char letter;
  std::uint32_t bit;
};
constexpr AttributeLetter kLetters[] = {
    {'A', kAttrArchive}, {'S', kAttrSystem}, {'H', kAttrHidden}, {'R', kAttrReadOnly}};

// As attrib shows a file: A, S, H and R in their columns, then the path.
std::string attributeColumns(std::uint32_t attributes) {
  std::string out = "     ";
  out[0] = attributes & kAttrArchive ? 'A' : ' ';
  out[2] = attributes & kAttrSystem ? 'S' : ' ';
  out[3] = attributes & kAttrHidden ? 'H' : ' ';
  out[4] = attributes & kAttrReadOnly ? 'R' : ' ';
  return out;
}

int attrib(CliContext& context, const std::string& path, const std::vector<std::string>& changes) {
  auto* p = context.platform(kNoRegistry);
  if (!p) return kExitUsage;
  auto& files = p->files();
  WinError error = kErrorSuccess;
  const auto data = files.stat(path, &error);
  if (!data) {
    context.err << "corvalis: " << path << ": " << fileErrorWords(error) << "\n";
    return kExitFailed;
  }
  std::uint32_t attributes = data->attributes;
  // Changes are applied in order to the attributes read by stat, so the later one wins: "+r -r"
  // leaves R cleared. The letter's case is ignored and each change must be exactly two characters.
  for (const auto& change : changes) {
    const AttributeLetter* found = nullptr;
    if (change.size() == 2 && (change[0] == '+' || change[0] == '-'))
      for (const auto& l : kLetters)
        if (l.letter == std::toupper(static_cast<unsigned char>(change[1]))) found = &l;
    if (!found) {
      // A malformed change gives 2 before anything has been written.
      context.err << "corvalis: " << change << ": use +r -r +h -h +s -s +a -a\n";
      return kExitUsage;
    }
    attributes = change[0] == '+' ? attributes | found->bit : attributes & ~found->bit;
  }
  if (!changes.empty()) {
    // The directory bit is masked off before writing. Nothing is written when no change was given,
    // and then the verb only shows the attributes.
    if (const auto rc = files.setAttributes(path, attributes & ~kAttrDirectory); rc != kErrorSuccess) {
      context.err << "corvalis: " << path << ": cannot change attributes: " << fileErrorWords(rc) << "\n";
      return kExitFailed;
    }
    // After a write the attributes are read back, so the printed letters are what the file system
    // holds.
    attributes = files.attributes(path);
  }
  context.out << attributeColumns(attributes) << "  " << path << "\n";
  return kExitOk;
}

// The folder part of a path with a mask, ending in "\\" ("" when it has none).
std::string folderPart(std::string_view path) {
  // The cut is made after the last backslash or colon: "C:\WINNT\*.dll" gives "C:\WINNT\",
  // "C:*.dll" gives "C:" and "*.dll" gives "".
  const auto slash = path.find_last_of("\\:");
  return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
}

// A path whose last part holds "*", "?" or several names apart by ";" stands for the files it matches.
bool isMask(std::string_view path) {
  const auto slash = path.find_last_of("\\:");
  const auto last = slash == std::string_view::npos ? path : path.substr(slash + 1);
  // Only the last part is tested, so "C:\WINNT\*.dll;*.ocx" is a mask because of "*.dll;*.ocx".
  return last.find_first_of("*?;") != std::string_view::npos;
}

// The version texts of files a find gave in one folder. The folder is resolved once and each file read
// by its name there, not walked from the drive's root again: one command may read every file of a
// system folder. A name that does not lead back to its host file is read the long way.
class FolderVersions {
 public:
  FolderVersions(support::System& sys, const FileSystem& files, std::string folder)
      : sys_(sys), folder_(std::move(folder)) {
    // An empty folder stands for the current folder. hostFolder_ is set only when the folder
    // resolves without error to an existing folder, and otherwise every lookup takes the slower
    // path.
    const ResolvedPath r = files.resolve(folder_.empty() ? files.currentFolder() : folder_);
    if (r.error == kErrorSuccess && r.exists && r.isFolder) hostFolder_ = r.host.native() + "/";
  }
  std::string of(const std::string& name) {
    if (!hostFolder_.empty()) {
      // (Joined as text: a path object would split itself into components for every file.)
      const VersionBlock read = readVersionBlockOfHostFile(hostFolder_ + codepage::ansiToUtf8(name));
      if (read.error == kErrorSuccess) return support::fileVersionTextOf(read.block).text;
    }
    // When the host read fails, or no host folder was found, the lookup goes through the system by
    // the Windows path instead.
    return sys_.FileVersionString(folder_ + name);
  }

 private:
  support::System& sys_;
  std::string folder_;
  std::string hostFolder_;
};

// The version texts of several files, or of the files masks match: one line each, the path, a TAB
// and the version text (empty for a file without one). One plain path prints its version alone.
int versions(CliContext& context, const std::vector<std::string>& paths) {
  // A single plain path goes to version, which prints only the version text and reports a missing
  // file or missing version info with exit 1.
  if (paths.size() == 1 && !isMask(paths.front())) return version(context, paths.front());
  auto* sys = context.system(kNoRegistry);
  if (!sys) return kExitUsage;
  auto& files = context.platform(kNoRegistry)->files();
  int result = kExitOk;
  const auto show = [&](const std::string& file) {
    context.out << file << '\t' << sys->FileVersionString(file) << '\n';
  };
  for (const std::string& path : paths) {
    // Among several paths, a plain path prints its path, a TAB and its version. A missing one is
    // reported and sets 1, but the loop goes on.
    if (!isMask(path)) {
      if (existingFile(context, path) == kExitOk)
        show(path);
      else
        result = kExitFailed;
      continue;
    }
    WinError error = kErrorSuccess;
    const std::string folder = folderPart(path);
    FolderVersions inFolder(*sys, files, folder);
    bool any = false;
    // Only names are asked of the find. Folders are skipped, and each line shows the mask's folder
    // part joined to the entry's name.
    for (const auto& entry : files.find(path, &error, FileSystem::FindDetail::NamesOnly)) {
      if (entry.attributes & kAttrDirectory) continue;
      any = true;
      context.out << folder << entry.name << '\t' << inFolder.of(entry.name) << '\n';
    }
    if (!any) {
      context.err << "corvalis: " << path << ": "
                  << (error == kErrorSuccess || error == kErrorFileNotFound ? std::string("no file found")
                                                                            : fileErrorWords(error))
                  << "\n";
      result = kExitFailed;
    }
  }
  return result;
}

int list(CliContext& context, const std::vector<std::string>& masks, bool withVersion) {
  // The system is asked for only with --version, so a plain listing does not need it.
  auto* sys = withVersion ? context.system(kNoRegistry) : nullptr;
  auto* p = context.platform(kNoRegistry);
  if (!p || (withVersion && !sys)) return kExitUsage;
  int result = kExitOk;
  for (const std::string& mask : masks) {
    WinError error = kErrorSuccess;
    const auto entries = p->files().find(mask, &error);
    // A mask that matches nothing is reported and sets 1, and the remaining masks are still
    // listed.
    if (entries.empty()) {
      context.err << "corvalis: " << mask << ": "
                  << (error == kErrorFileNotFound ? std::string("no file found") : fileErrorWords(error))
                  << "\n";
      result = kExitFailed;
      continue;
    }
    const std::string folder = folderPart(mask);
    std::optional<FolderVersions> inFolder;
    if (withVersion) inFolder.emplace(*sys, p->files(), folder);
    for (const auto& e : entries) {
      // Each line starts with the last write time in local time as YYYY-MM-DD HH:MM. The size is
      // right-aligned in 12 columns, and a folder shows "<DIR>" padded to the same 12.
      const auto t = localTimeOf(e.lastWriteTime);
      char when[32];
      std::snprintf(when, sizeof when, "%04d-%02d-%02d %02d:%02d", t.year, t.month, t.day, t.hour, t.minute);
      char size[24];
      std::snprintf(size, sizeof size, "%12llu", static_cast<unsigned long long>(e.size));
      context.out << when << "  " << (e.attributes & kAttrDirectory ? "       <DIR>" : size) << "  "
                  << attributeColumns(e.attributes) << "  ";
      if (withVersion) {
        const std::string text = e.attributes & kAttrDirectory ? std::string() : inFolder->of(e.name);
        char column[32];
        // The version text is padded to at least 15 columns. The 32-byte buffer cuts anything
        // longer than 31 characters.
        std::snprintf(column, sizeof column, "%-15s", text.c_str());
        context.out << column << "  ";
      }
      // The short name is printed first when the entry has one, followed by the long name, and an
      // entry without a short name shows its long name once.
      context.out << (e.shortName.empty() ? e.name : e.shortName);
      if (!e.shortName.empty()) context.out << "  " << e.name;
      context.out << "\n";
    }
  }
  return result;
}

}  // namespace

// Exactly one file verb runs per call, so shortpath and attrib can share the same path buffer.
// Every buffer is a shared_ptr that its callback keeps alive.
void addFileCommands(CLI::App& app, CliContext& context, int& exitCode) {
  auto* file = app.add_subcommand("file", "Look at files of the machine (Windows paths)");
  file->require_subcommand(1);
  auto path = std::make_shared<std::string>();
  auto changes = std::make_shared<std::vector<std::string>>();

  auto paths = std::make_shared<std::vector<std::string>>();
  auto* v = file->add_subcommand(
      "version",
      "The file's version text, as the programs store and show it; for several paths or masks, one line "
      "each: the path, a TAB and the version text");
  windowsText(v->add_option("PATH", *paths, "Windows paths or masks, e.g. C:\\WINNT\\system32\\*.dll;*.ocx")
                  ->required());
  v->callback([&context, &exitCode, paths] { exitCode = versions(context, *paths); });

  auto* s = file->add_subcommand("shortpath", "The 8.3 form of a path");
  windowsText(s->add_option("PATH", *path, "Windows path")->required());
  s->callback([&context, &exitCode, path] { exitCode = shortPath(context, *path); });

  auto* a = file->add_subcommand("attrib", "Show or change attributes: +r -r +h -h +s -s +a -a");
  windowsText(a->add_option("PATH", *path, "Windows path")->required());
  a->add_option("CHANGES", *changes, "Attribute changes")->allow_extra_args();
  // Once PATH is taken, prefix_command leaves the remaining words unparsed, and the callback
  // appends them to CHANGES.
  a->prefix_command();  // "-r" is a change here, not an option
  a->callback([&context, &exitCode, path, changes, a] {
    std::vector<std::string> all = *changes;
    for (const auto& extra : a->remaining()) all.push_back(extra);
    exitCode = attrib(context, *path, all);
  });

  auto masks = std::make_shared<std::vector<std::string>>();
  auto withVersion = std::make_shared<bool>(false);
  auto* l = file->add_subcommand("list", "List the entries matching masks, e.g. C:\\WINNT\\*.dll;*.ocx");
  windowsText(l->add_option("MASK", *masks, "Windows paths with masks")->required());
  l->add_flag("--version", *withVersion, "Show each file's version text before its name");
  l->callback([&context, &exitCode, masks, withVersion] { exitCode = list(context, *masks, *withVersion); });
}

}  // namespace corvalis::cli
