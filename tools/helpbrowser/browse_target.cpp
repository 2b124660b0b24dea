/*
 * Turns the text after the program name into a BrowseTarget. Blanks and enclosing quotes are
 * stripped first. A text that starts with a web prefix, in any case, becomes a Web address.
 * Anything else is a page path, split at its anchor. The helpers only narrow string_views over the
 * caller's text, and parseBrowseTarget copies the pieces into the target's strings before it
 * returns.
 */
#include "tools/helpbrowser/browse_target.h"

#include "codepage/codepage.h"

namespace corvalis::tools {

namespace {

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

std::string_view unquoted(std::string_view s) {
  s = trimmed(s);
  if (s.size() >= 2 && s.front() == '"' && s.back() == '"') s = trimmed(s.substr(1, s.size() - 2));
  return s;
}

bool isWebAddress(std::string_view text) {
  for (const std::string_view prefix : {"http://", "https://", "ftp://", "www."})
    if (text.size() >= prefix.size() && codepage::ansiEqualNoCase(text.substr(0, prefix.size()), prefix))
      return true;
  return false;
}

}  // namespace

BrowseTarget parseBrowseTarget(std::string_view commandTail) {
  BrowseTarget target;
  std::string_view text = unquoted(commandTail);
  if (text.empty()) return target;
  if (isWebAddress(text)) {
    target.kind = BrowseTarget::Kind::Web;
    target.address = text;
    return target;
  }
  target.kind = BrowseTarget::Kind::Page;
  // The anchor is a "#" in the last path component; a folder name may hold "#" itself.
  const auto slash = text.find_last_of('\\');
  // The search starts at the last backslash. For "C:\\Help #1\\page.htm#Top" that skips the
  // folder's "#" and finds only the one before "Top".
  const auto hash = text.find('#', slash == std::string_view::npos ? 0 : slash);
  if (hash != std::string_view::npos) {
    target.anchor = trimmed(text.substr(hash + 1));
    text = text.substr(0, hash);
  }
  // The first unquoted call leaves "\"C:\\Help\\page.htm\" #Top" alone, because the text does not
  // end in a quote. Once " #Top" is cut off, the quotes enclose the whole text and are removed
  // here.
  target.path = unquoted(text);
  return target;
}

}  // namespace corvalis::tools
