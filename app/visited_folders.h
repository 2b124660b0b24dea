#pragma once
// The drive walks of the searching tabs meet each real folder once: a host link between folders that
// leads back to a folder already walked (an ancestor, or a second way to the same folder) is not
// followed again, so a walk never loops and never lists a folder twice. Links that leave the drive
// are the file system's own concern: they can be neither listed nor entered.
#include <sys/types.h>

#include <set>
#include <string_view>
#include <utility>

#include "platform/file_system.h"

namespace corvalis::app {

class VisitedFolders {
 public:
  explicit VisitedFolders(const platform::FileSystem& files) : files_(files) {}

  // True the first time the folder is met; false when it was walked already or cannot be resolved.
  bool FirstVisit(std::string_view windowsFolder);
  void Clear() { seen_.clear(); }

 private:
  const platform::FileSystem& files_;
  std::set<std::pair<dev_t, ino_t>> seen_;
};

}  // namespace corvalis::app
