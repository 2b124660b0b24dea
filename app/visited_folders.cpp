/*
 * Tells a walk whether a folder is new by keying each resolved host folder on device and inode, so
 * a second route to it is caught.
 */
#include "app/visited_folders.h"

#include <sys/stat.h>

namespace corvalis::app {

bool VisitedFolders::FirstVisit(std::string_view windowsFolder) {
  const platform::ResolvedPath resolved = files_.resolve(windowsFolder);
  // stat follows host links, so the pair names the folder a link leads to.
  struct stat st {};
  if (resolved.error != platform::kErrorSuccess || !resolved.exists || !resolved.isFolder ||
      ::stat(resolved.host.c_str(), &st) != 0)
    return false;
  return seen_.insert({st.st_dev, st.st_ino}).second;
}

}  // namespace corvalis::app
