/*
 * Writes files straight into the host folders behind a machine's drives, turning Windows folder
 * paths into host paths and giving each file a Windows last-write time and attribute word.
 * folder() maps a folder to its host path, creates it and caches it by its exact spelling; file()
 * appends a name to that path; write() stores the bytes, counts the file and hands it to finish(),
 * which sets the times and attributes. Each failure leaves its text in error_ and yields an empty
 * path or false.
 */
#include "setup/machine_writer.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <system_error>

#include "platform/path_metadata.h"

namespace corvalis::setup {
namespace fs = std::filesystem;

platform::FileTime Stamp::fileTime() const {
  platform::SystemTime t;
  t.year = year;
  t.month = month;
  t.day = day;
  t.hour = hour;
  t.minute = minute;
  t.second = second;
  return platform::fileTimeFromLocal(t);
}

fs::path MachineWriter::folder(std::string_view windowsFolder) {
  const std::string key(windowsFolder);
  // A cached folder is returned without touching the disk again; the key is the spelling as given,
  // so "c:\winnt" and "C:\WINNT" are separate entries.
  if (const auto it = folders_.find(key); it != folders_.end()) return it->second;
  if (key.size() < 2 || key[1] != ':') {
    error_ = "not a drive path: " + key;
    return {};
  }
  // The letter is upper-cased before the lookup, so "c:" and "C:" reach the same drive.
  const auto* drive = machine_.drive(static_cast<char>(std::toupper(static_cast<unsigned char>(key[0]))));
  if (!drive) {
    error_ = "no drive for " + key;
    return {};
  }
  fs::path host = drive->hostRoot;
  // Components begin after "X:\"; for "C:\WINNT\system32" the loop appends "WINNT" and then
  // "system32", and empty components from doubled backslashes are skipped.
  std::size_t start = 3;
  while (start < key.size()) {
    // On the last component find gives npos, which min clamps to the key's size.
    const auto end = std::min(key.find('\\', start), key.size());
    if (end > start) host /= key.substr(start, end - start);
    start = end + 1;
  }
  std::error_code ec;
  fs::create_directories(host, ec);
  if (ec) {
    error_ = "cannot create " + host.string() + ": " + ec.message();
    return {};
  }
  folders_.emplace(key, host);
  return host;
}

fs::path MachineWriter::file(std::string_view windowsFolder, std::string_view name) {
  const fs::path host = folder(windowsFolder);
  // An empty folder path is passed on unchanged, so callers see the failure as an empty result.
  return host.empty() ? host : host / std::string(name);
}

bool MachineWriter::write(std::string_view windowsFolder, std::string_view name, std::string_view bytes,
                          const Stamp& when, std::uint32_t attributes) {
  const fs::path host = file(windowsFolder, name);
  if (host.empty()) return false;
  // Plain descriptors: a large machine writes a hundred thousand files, and streams cost more.
  const int fd = ::open(host.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    error_ = "cannot write " + host.string();
    return false;
  }
  std::size_t done = 0;
  // write may store fewer bytes than asked, so it is repeated from where it stopped; a zero or
  // negative result ends the loop and the size check below reports it.
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  ::close(fd);
  if (done != bytes.size()) {
    error_ = "cannot write " + host.string();
    return false;
  }
  // The file is counted before finish, so one whose time or attributes cannot be set still counts
  // as written.
  ++written_;
  return finish(host, when, attributes);
}

bool MachineWriter::finish(const fs::path& host, const Stamp& when, std::uint32_t attributes) {
  const platform::FileTime t = when.fileTime();
  if (!platform::setHostTimes(host, std::nullopt, t, t)) {
    error_ = "cannot set the time of " + host.string();
    return false;
  }
  // Plain archive is the default, so nothing is stored for it.
  if (attributes != platform::kAttrArchive && !platform::storeAttributes(host, attributes)) {
    error_ = "cannot set the attributes of " + host.string();
    return false;
  }
  return true;
}

}  // namespace corvalis::setup
