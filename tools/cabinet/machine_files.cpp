/*
 * Turns a Windows path into a MachineFile through the platform file system's resolve, and maps its
 * error codes to Windows-style reasons. sourceFile, existingFolder and fileToWrite each start from
 * machineFile and add one check, so a failure from resolve passes through them with its reason
 * already in why. mayWrite asks the file system about attributes and use only for something that
 * already exists.
 */
#include "tools/cabinet/machine_files.h"

namespace corvalis::cabinet {

std::optional<MachineFile> machineFile(const platform::FileSystem& files, std::string_view path,
                                       std::string& why) {
  const platform::ResolvedPath r = files.resolve(path);
  // Any error other than no medium or an invalid name is reported as a missing folder, since a
  // name not yet present in an existing folder still resolves with success.
  if (r.error == platform::kErrorNotReady) {
    why = "the drive of " + std::string(path) + " holds no medium";
    return std::nullopt;
  }
  if (r.error == platform::kErrorInvalidName) {
    why = std::string(path) + " is not a valid name";
    return std::nullopt;
  }
  if (r.error != platform::kErrorSuccess) {
    why = "the folder of " + std::string(path) + " does not exist";
    return std::nullopt;
  }
  return MachineFile{r.windowsPath, r.host, r.exists, r.isFolder};
}

std::optional<MachineFile> sourceFile(const platform::FileSystem& files, std::string_view path,
                                      std::string& why) {
  auto file = machineFile(files, path, why);
  if (!file) return std::nullopt;
  // A path that resolves to a folder is reported as not found, the same as a missing file.
  if (!file->exists || file->isFolder) {
    why = "cannot find " + std::string(path);
    return std::nullopt;
  }
  // A program installed as a link is read where the link leads: opening the host path follows it.
  return file;
}

std::optional<MachineFile> existingFolder(const platform::FileSystem& files, std::string_view path,
                                          std::string& why) {
  auto folder = machineFile(files, path, why);
  // When machineFile has already failed, folder is nullopt and is returned with its reason
  // unchanged.
  if (folder && !(folder->exists && folder->isFolder)) {
    why = "the folder " + std::string(path) + " does not exist";
    return std::nullopt;
  }
  return folder;
}

bool mayWrite(const platform::FileSystem& files, const MachineFile& file, std::string& why) {
  // A name that is not there yet may always be created, because machineFile has already checked
  // that its folder exists.
  if (!file.exists) return true;
  if (file.isFolder) {
    why = "a folder named " + file.windowsPath + " is in the way";
    return false;
  }
  // Checked in this order: a folder, then the read-only attribute, then use by a running program;
  // the first that applies gives the reason.
  if (files.attributes(file.windowsPath) & platform::kAttrReadOnly) {
    why = file.windowsPath + " is read-only";
    return false;
  }
  if (files.inUse(file.windowsPath)) {
    why = file.windowsPath + " is in use";
    return false;
  }
  return true;
}

std::optional<MachineFile> fileToWrite(const platform::FileSystem& files, std::string_view path,
                                       std::string& why) {
  auto file = machineFile(files, path, why);
  if (!file || !mayWrite(files, *file, why)) return std::nullopt;
  return file;
}

std::string folderOf(const platform::FileSystem& files, std::string_view path) {
  const std::string full = files.fullPathName(path);
  // The last backslash of the full path ends the folder: in "C:\a\b.txt" it is at index 4, giving
  // "C:\a".
  const std::size_t slash = full.find_last_of('\\');
  if (slash == std::string::npos) return files.currentFolder();
  // "C:\x" lives in "C:\", the root keeps its "\".
  return full.substr(0, slash == 2 ? 3 : slash);
}

}  // namespace corvalis::cabinet
