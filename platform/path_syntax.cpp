/*
 * Turns Windows path text into a drive plus components and back, without touching the host.
 * parseWindowsPath picks the drive and the part of the current folder that the path continues,
 * then feeds both through appendComponents, which resolves "." and "..". fullWindowsPath joins the
 * result with joinWindowsPath. splitFullPath reads an already full "X:\..." path back into parts,
 * and isValidComponent checks a single name.
 */
#include "platform/path_syntax.h"

#include "codepage/codepage.h"

namespace corvalis::platform {
namespace {

bool isDriveLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool hasDrivePrefix(std::string_view p) { return p.size() >= 2 && p[1] == ':' && isDriveLetter(p[0]); }

void appendComponents(std::vector<std::string>& out, std::string_view text) {
  std::size_t start = 0;
  // The <= lets a text ending in "\" yield a last empty piece, which is skipped. Example:
  // "WINNT\..\..\TEMP" gives ["TEMP"], since ".." on an empty list does nothing.
  while (start <= text.size()) {
    std::size_t end = text.find('\\', start);
    if (end == std::string_view::npos) end = text.size();
    const auto piece = text.substr(start, end - start);
    if (piece == "..") {
      if (!out.empty()) out.pop_back();
    } else if (!piece.empty() && piece != ".") {
      out.emplace_back(piece);
    }
    start = end + 1;
  }
}

}  // namespace

std::optional<WindowsPathParts> parseWindowsPath(std::string_view path, std::string_view currentFolder) {
  if (path.empty()) return std::nullopt;
  const auto isSeparator = [](char c) { return c == '\\' || c == '/'; };
  // Two leading separators mean a UNC or device path, which names no drive.
  if (path.size() >= 2 && isSeparator(path[0]) && isSeparator(path[1])) return std::nullopt;

  WindowsPathParts parts;
  std::string_view base;  // the part of the current folder the path continues
  std::string rest;
  if (hasDrivePrefix(path)) {
    parts.driveAsGiven = path[0];
    rest = std::string(path.substr(2));
    // Example: "c:foo" with current folder "C:\WINNT" continues that folder and gives drive c with
    // [WINNT, foo]. "D:foo" and "c:\foo" start at the drive's root instead.
    if ((rest.empty() || !isSeparator(rest[0])) && hasDrivePrefix(currentFolder) &&
        codepage::ansiUpper(currentFolder[0]) == codepage::ansiUpper(path[0]))
      base = currentFolder.substr(2);
  } else {
    if (!hasDrivePrefix(currentFolder)) return std::nullopt;
    parts.driveAsGiven = currentFolder[0];
    rest = std::string(path);
    // rest[0] exists because path is not empty. Only rest has "/" turned into "\", so the current
    // folder is split on "\" alone.
    if (!isSeparator(rest[0])) base = currentFolder.substr(2);
  }
  for (auto& c : rest)
    if (c == '/') c = '\\';
  parts.drive = codepage::ansiUpper(parts.driveAsGiven);
  appendComponents(parts.components, base);
  appendComponents(parts.components, rest);
  // Requires components so that "C:\" does not report a separator after the root.
  parts.trailingSeparator = !rest.empty() && rest.back() == '\\' && !parts.components.empty();
  if (!parts.trailingSeparator && !parts.components.empty()) {
    auto& last = parts.components.back();
    while (!last.empty() && (last.back() == '.' || last.back() == ' ')) last.pop_back();
    if (last.empty()) parts.components.pop_back();
  }
  return parts;
}

std::optional<std::string> fullWindowsPath(std::string_view path, std::string_view currentFolder) {
  const auto parts = parseWindowsPath(path, currentFolder);
  if (!parts) return std::nullopt;
  std::string out = joinWindowsPath(parts->driveAsGiven, parts->components);
  if (parts->trailingSeparator) out += '\\';
  return out;
}

std::optional<WindowsPathParts> splitFullPath(std::string_view fullPath) {
  if (!hasDrivePrefix(fullPath) || fullPath.size() < 3 || fullPath[2] != '\\') return std::nullopt;
  WindowsPathParts parts;
  parts.drive = codepage::ansiUpper(fullPath[0]);
  // Empty pieces are skipped, and "." or ".." are kept as plain text, since the path is taken as
  // already full.
  const auto rest = fullPath.substr(3);
  parts.trailingSeparator = !rest.empty() && rest.back() == '\\';
  std::size_t start = 0;
  while (start < rest.size()) {
    std::size_t end = rest.find('\\', start);
    if (end == std::string_view::npos) end = rest.size();
    if (end > start) parts.components.emplace_back(rest.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

std::string joinWindowsPath(char drive, const std::vector<std::string>& components) {
  std::string out{drive, ':', '\\'};
  for (std::size_t i = 0; i < components.size(); ++i) {
    if (i > 0) out += '\\';
    out += components[i];
  }
  return out;
}

bool isValidComponent(std::string_view component, bool allowWildcards) {
  if (component.empty()) return false;
  for (char c : component) {
    // The unsigned cast lets bytes from 0x80 up pass as code-page characters.
    if (static_cast<unsigned char>(c) < 0x20) return false;
    switch (c) {
      case '<':
      case '>':
      case ':':
      case '"':
      case '/':
      case '\\':
      case '|':
        return false;
      case '*':
      case '?':
        if (!allowWildcards) return false;
        break;
      default:
        break;
    }
  }
  return true;
}

}  // namespace corvalis::platform
