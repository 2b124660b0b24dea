#pragma once
// The text of Windows paths: GetFullPathName's joining and normalising, and the pieces of a full path.
// Nothing here touches the host; resolving a path to a host file is the file system's job.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvalis::platform {

// GetFullPathName against a current folder (a full path such as "C:\WINNT"). "/" counts as "\";
// "X:" + relative text continues the current folder when it is on drive X, else X's root; a leading
// "\" means the current drive's root. "." goes and ".." removes the previous component but never
// climbs above the root; the last component loses its trailing dots and blanks, as Windows does. The
// case stays as given; a trailing "\" stays. nullopt for an empty path, UNC and device paths
// ("\\server\share", "\\?\..."), and anything else that names no drive.
std::optional<std::string> fullWindowsPath(std::string_view path, std::string_view currentFolder);

struct WindowsPathParts {
  char drive = 'C';         // upper case
  char driveAsGiven = 'C';  // the letter as the path or the current folder spelled it
  std::vector<std::string> components;
  bool trailingSeparator = false;
};
// The pieces of what fullWindowsPath makes of a path, without making the text.
std::optional<WindowsPathParts> parseWindowsPath(std::string_view path, std::string_view currentFolder);
// Splits a full path made by fullWindowsPath.
std::optional<WindowsPathParts> splitFullPath(std::string_view fullPath);
// "C:\" + the components joined by "\".
std::string joinWindowsPath(char drive, const std::vector<std::string>& components);

// A component Windows accepts as a file name: no control characters and none of < > : " / \ | and,
// unless allowWildcards, no * or ?.
bool isValidComponent(std::string_view component, bool allowWildcards = false);

}  // namespace corvalis::platform
