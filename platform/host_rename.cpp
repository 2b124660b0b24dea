#include "platform/host_rename.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace corvalis::platform {

int renameReplacing(const std::filesystem::path& from, const std::filesystem::path& to) {
  // ext4 guards a plain rename over an existing file by writing the new file's data out first, which
  // costs about a third of a millisecond per file; the tools replace a file per run, thousands of
  // times in a collection. Swapping the two names and removing the old file is just as atomic and
  // skips that flush. Only a plain file is swapped, so a folder never ends up at `from`.
  struct stat target {};
  if (::lstat(to.c_str(), &target) == 0 && S_ISREG(target.st_mode)) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_EXCHANGE) == 0) {
      ::unlink(from.c_str());
      return 0;
    }
    // A file system without the exchange takes the plain rename below.
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return errno;
  }
  return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

}  // namespace corvalis::platform
