#include "support/version_text.h"

namespace corvalis::support {
namespace {

// VB's Format(n, "00") / Format(n, "0000"): at least that many digits, never cut.
std::string padded(unsigned n, std::size_t width) {
  std::string s = std::to_string(n);
  if (s.size() < width) s.insert(0, width - s.size(), '0');
  return s;
}

}  // namespace

VersionText versionTextOf(std::uint16_t major, std::uint16_t minor, std::uint16_t build,
                          std::uint16_t revision) {
  VersionText v;
  // Some Windows 2000 components carry 15 as their major number; the program shows them as 5.
  v.major = major == 15 ? 5 : major;
  v.text = std::to_string(v.major) + "." + padded(minor, 2) + ".";
  // Without a build part the revision takes its place as a four-digit third part.
  if (build == 0) {
    v.text += padded(revision, 4);
    return v;
  }
  v.text += padded(build, 2) + ".";
  const std::string r = std::to_string(revision);
  v.text += r.size() < 3 ? r : padded(revision, 4);
  return v;
}

}  // namespace corvalis::support
