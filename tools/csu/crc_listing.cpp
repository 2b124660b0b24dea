#include "tools/csu/crc_listing.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <memory>

#include "codepage/codepage.h"
#include "platform/host_file.h"
#include "tools/csu/crc24.h"

namespace corvalis::csu {
namespace {

constexpr std::size_t kNameField = 12;
constexpr std::string_view kEol = "\r\n";

// The folder part exactly as the caller wrote it, so the name lands at the column the caller counts
// from; a bare name stands in the current folder.
std::string folderAsGiven(const platform::FileSystem& files, std::string_view path) {
  const auto slash = path.find_last_of('\\');
  if (slash != std::string_view::npos) return std::string(path.substr(0, slash));
  std::string current = files.currentFolder();
  if (!current.empty() && current.back() == '\\') current.pop_back();
  return current;
}

std::string crcLine(const std::string& folder, const std::string& shortName, std::uint32_t crc) {
  std::string line = folder + "\\" + shortName;
  if (shortName.size() < kNameField) line.append(kNameField - shortName.size(), ' ');
  line += "   ";
  line += crcText(crc);
  line += kEol;
  return line;
}

}  // namespace

CsuArguments parseCsuArguments(const std::vector<std::string>& args) {
  CsuArguments parsed;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == ">") {
      if (i + 1 < args.size()) parsed.output = args[++i];
    } else if (arg.size() > 1 && arg.front() == '>') {
      parsed.output = arg.substr(1);
    } else {
      parsed.paths.push_back(arg);
    }
  }
  return parsed;
}

std::optional<std::uint32_t> fileCrc(const std::filesystem::path& host, int folder) {
  const int fd = ::openat(folder, host.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  // One buffer for every file of a run: a fresh one per file would be zeroed (or mapped) each time,
  // which costs more than the CRC of a small file.
  static constexpr std::size_t kBlock = 1 << 16;
  thread_local const auto buffer = std::make_unique_for_overwrite<std::uint8_t[]>(kBlock);
  Crc24 crc;
  bool ok = true;
  for (;;) {
    const ssize_t n = ::read(fd, buffer.get(), kBlock);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      ok = false;
      break;
    }
    crc.update(std::span<const std::uint8_t>(buffer.get(), static_cast<std::size_t>(n)));
  }
  ::close(fd);
  if (!ok) return std::nullopt;
  return crc.value();
}

CrcListing listCrcs(const platform::FileSystem& files, const std::vector<std::string>& paths) {
  CrcListing listing;
  std::string lines;
  for (const std::string& path : paths) {
    const std::string folder = folderAsGiven(files, path);
    platform::WinError error = platform::kErrorSuccess;
    const std::vector<platform::FindData> found =
        files.find(path, &error, platform::FileSystem::FindDetail::NamesOnly);
    // The files found sit in one folder: it is resolved and opened once, and each file opened by its
    // name there rather than walked from the drive's root again (a run checks thousands of files).
    const std::filesystem::path folderHost = files.resolve(folder + "\\").host;
    const platform::HostDescriptor hostFolder(
        folderHost.empty() ? -1 : ::open(folderHost.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    bool anyFile = false;
    for (const platform::FindData& entry : found) {
      if (entry.attributes & platform::kAttrDirectory) continue;
      anyFile = true;
      const std::string windowsPath = folder + "\\" + entry.name;
      auto crc =
          hostFolder.get() < 0 ? std::nullopt : fileCrc(codepage::ansiToUtf8(entry.name), hostFolder.get());
      // A name that does not convert back to its host spelling is found the long way.
      if (!crc) {
        const std::filesystem::path host = files.hostPathForReading(windowsPath);
        if (!host.empty()) crc = fileCrc(host);
      }
      if (!crc) {
        listing.problems.push_back(windowsPath + ": the file cannot be read");
        continue;
      }
      // The find data's alias is what GetShortPathName gives for the last component: empty when the
      // long name is a valid 8.3 name itself.
      lines += crcLine(folder, entry.shortName.empty() ? entry.name : entry.shortName, *crc);
    }
    if (!anyFile) listing.problems.push_back(path + ": no such file");
  }
  if (!lines.empty()) listing.text = std::string(kEol) + lines;
  return listing;
}

}  // namespace corvalis::csu
