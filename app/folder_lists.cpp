/*
 * Fills the drive and folder list boxes from the platform's FileSystem. ListDrives rebuilds the
 * drive list and keeps the earlier drive selected; DriveRootOf turns an entry back into a root
 * path. ShowFolder rebuilds a folder list from a full path, and OpenSelectedFolder calls it for
 * the item the user opened.
 */
#include "app/folder_lists.h"

#include <cctype>
#include <vector>

namespace corvalis::app {
namespace {

char upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }
char lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

}  // namespace

void ListDrives(const platform::FileSystem& files, ui::DriveListBox& drives) {
  const std::string before = drives.Drive;
  // Drive letters are compared in upper case. With no earlier selection, the drive of the current
  // folder is selected.
  const char selected = upper(before.empty() ? files.currentFolder().front() : before.front());
  drives.Clear();
  drives.ListIndex = -1;
  drives.Drive = "";
  for (const std::string& root : files.logicalDrives()) {
    // Entries take the form "c:", plus " [label]" when the volume reports a non-empty label, as in
    // "c: [SYSTEM]".
    std::string entry{lower(root.front()), ':'};
    if (const auto volume = files.volumeInformation(root); volume && !volume->label.empty())
      entry += " [" + volume->label + "]";
    const int place = drives.AddItem(entry);
    // When no listed drive matches, ListIndex stays -1 and Drive stays empty.
    if (upper(root.front()) == selected) {
      drives.ListIndex = place;
      drives.Drive = entry;
    }
  }
}

std::string DriveRootOf(std::string_view entry) {
  if (entry.empty()) return "";
  return std::string{upper(entry.front()), ':', '\\'};
}

std::string WithFinalBackslash(std::string path) {
  if (path.empty() || path.back() != '\\') path += '\\';
  return path;
}

bool ShowFolder(const platform::FileSystem& files, ui::DirListBox& folders, std::string_view path) {
  const auto resolved = files.resolve(files.fullPathName(path));
  if (resolved.error != platform::kErrorSuccess || !resolved.exists || !resolved.isFolder) return false;
  std::string full = resolved.windowsPath;
  // Keeps the final backslash only for a root, whose three characters are "C:\".
  if (full.size() > 3 && full.back() == '\\') full.pop_back();

  // The ancestors: "C:\", "C:\WINNT", ..., the folder itself.
  std::vector<std::string> items{full.substr(0, 3)};
  // For "C:\WINNT\System" the ancestors are "C:\" and "C:\WINNT" (backslash found at 8), then the
  // whole path once find returns npos. For a root the loop does not run.
  for (std::size_t at = full.find('\\', 3); items.back() != full; at = full.find('\\', at + 1))
    items.push_back(at == std::string::npos ? full : full.substr(0, at));
  // The folder itself is the last ancestor, and its subfolders follow it.
  const int current = static_cast<int>(items.size()) - 1;
  const std::string prefix = WithFinalBackslash(full);
  for (const platform::FindData& folder : files.listFolders(full)) items.push_back(prefix + folder.name);

  folders.Clear();
  for (std::string& item : items) folders.AddItem(std::move(item));
  folders.ListIndex = current;
  folders.Path = full;
  return true;
}

bool OpenSelectedFolder(const platform::FileSystem& files, ui::DirListBox& folders) {
  const int selected = folders.ListIndex;
  if (selected < 0 || selected >= folders.ListCount()) return false;
  const std::string chosen = folders.List(selected);
  // Opening the folder already shown does not rebuild the list.
  if (chosen == folders.Path.get()) return false;
  return ShowFolder(files, folders, chosen);
}

}  // namespace corvalis::app
