#include "platform/path_syntax.h"

#include "platform/codepage.h"

namespace corvalis::platform {
namespace {

bool isDriveLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool hasDrivePrefix(std::string_view p) { return p.size() >= 2 && p[1] == ':' && isDriveLetter(p[0]); }

void appendComponents(std::vector<std::string>& out, std::string_view text) {
  std::size_t start = 0;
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

std::optional<std::string> fullWindowsPath(std::string_view path, std::string_view currentFolder) {
  if (path.empty()) return std::nullopt;
  std::string p(path);
  for (auto& c : p)
    if (c == '/') c = '\\';
  if (p.size() >= 2 && p[0] == '\\' && p[1] == '\\') return std::nullopt;

  std::string drive;  // "C:" as given
  std::string base;   // the part of the current folder the path continues
  std::string rest;
  if (hasDrivePrefix(p)) {
    drive = p.substr(0, 2);
    rest = p.substr(2);
    if (rest.empty() || rest[0] != '\\') {
      if (hasDrivePrefix(currentFolder) && ansiUpper(currentFolder[0]) == ansiUpper(drive[0]))
        base = std::string(currentFolder.substr(2));
    }
  } else {
    if (!hasDrivePrefix(currentFolder)) return std::nullopt;
    drive = std::string(currentFolder.substr(0, 2));
    rest = p;
    if (rest[0] != '\\') base = std::string(currentFolder.substr(2));
  }

  std::vector<std::string> components;
  appendComponents(components, base);
  appendComponents(components, rest);
  const bool trailing = !rest.empty() && rest.back() == '\\';
  if (!trailing && !components.empty()) {
    auto& last = components.back();
    while (!last.empty() && (last.back() == '.' || last.back() == ' ')) last.pop_back();
    if (last.empty()) components.pop_back();
  }
  std::string out = drive + "\\";
  for (std::size_t i = 0; i < components.size(); ++i) {
    if (i > 0) out += '\\';
    out += components[i];
  }
  if (trailing && !components.empty()) out += '\\';
  return out;
}

std::optional<WindowsPathParts> splitFullPath(std::string_view fullPath) {
  if (!hasDrivePrefix(fullPath) || fullPath.size() < 3 || fullPath[2] != '\\') return std::nullopt;
  WindowsPathParts parts;
  parts.drive = ansiUpper(fullPath[0]);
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
