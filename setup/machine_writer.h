#pragma once
// Fills a new machine's drives fast: files written straight into the drives' host folders with their
// Windows last-write time and attributes. Meant for machines being built (the demo machine), where
// every name is chosen by us and written once; programs working on a machine go through
// platform::FileSystem instead.
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

#include "platform/file_system.h"
#include "platform/file_time.h"
#include "platform/machine.h"

namespace corvalis::setup {

// A local date and time on the machine; files of one day keep their date text in every time zone.
struct Stamp {
  int year = 1999, month = 12, day = 7, hour = 5, minute = 0, second = 0;
  platform::FileTime fileTime() const;
};

class MachineWriter {
 public:
  explicit MachineWriter(const platform::Machine& machine) : machine_(machine) {}

  // The host folder of a Windows folder ("C:\WINNT\system32"), created with its parents. Components
  // are taken as spelled, so a folder must be spelled as it was first made. Empty on failure (error()).
  std::filesystem::path folder(std::string_view windowsFolder);
  // The host path of a file in a Windows folder; the folder is created.
  std::filesystem::path file(std::string_view windowsFolder, std::string_view name);

  // Writes a file with its last-write time (creation and access times alike) and, when not plain
  // archive, its attribute word. False with error() set.
  bool write(std::string_view windowsFolder, std::string_view name, std::string_view bytes, const Stamp& when,
             std::uint32_t attributes = platform::kAttrArchive);
  // Gives an existing host file its Windows time and attributes.
  bool finish(const std::filesystem::path& host, const Stamp& when, std::uint32_t attributes);

  std::size_t filesWritten() const { return written_; }
  const std::string& error() const { return error_; }

 private:
  const platform::Machine& machine_;
  std::map<std::string, std::filesystem::path> folders_;
  std::size_t written_ = 0;
  std::string error_;
};

}  // namespace corvalis::setup
