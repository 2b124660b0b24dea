#pragma once
// The tools' side of the machine: Windows paths of their arguments turned into the host files the
// cabinet library reads and writes, with the refusals Windows would give (missing, read-only, in use).
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/file_system.h"

namespace corvalis::cabinet {

struct MachineFile {
  std::string windowsPath;  // full, with the real case of what exists
  std::filesystem::path host;
  bool exists = false;
  bool isFolder = false;
};

// An existing file to read; nullopt with why when it is missing or a folder.
std::optional<MachineFile> sourceFile(const platform::FileSystem& files, std::string_view path,
                                      std::string& why);

// An existing folder; nullopt with why otherwise.
std::optional<MachineFile> existingFolder(const platform::FileSystem& files, std::string_view path,
                                          std::string& why);

// What `path` names now: a file, a folder, or nothing yet in an existing folder. nullopt with why when
// its folder does not exist or its name is not valid.
std::optional<MachineFile> machineFile(const platform::FileSystem& files, std::string_view path,
                                       std::string& why);

// Whether `file` (as machineFile found it) may be written, created or replaced: it is neither a folder,
// nor read-only, nor loaded by a running program. false with why otherwise.
bool mayWrite(const platform::FileSystem& files, const MachineFile& file, std::string& why);

// A file that may be written: machineFile and mayWrite in one. nullopt with why otherwise.
std::optional<MachineFile> fileToWrite(const platform::FileSystem& files, std::string_view path,
                                       std::string& why);

// The Windows folder part of a path ("C:\a\b.txt" gives "C:\a"; a bare name gives the current folder).
std::string folderOf(const platform::FileSystem& files, std::string_view path);

}  // namespace corvalis::cabinet
