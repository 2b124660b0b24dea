#include "tools/cabinet/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/host_rename.h"

namespace corvalis::cabinet {

OutputFile::OutputFile(std::filesystem::path destination) : destination_(std::move(destination)) {}

OutputFile::~OutputFile() {
  if (!committed_ && !temporary_.empty()) ::unlink(temporary_.c_str());
}

bool OutputFile::create(std::string& error) {
  // The temporary file lives in the destination's folder so that the final rename never crosses
  // file systems and so that nothing is written anywhere the caller did not choose.
  std::string pattern =
      (destination_.parent_path() / ("~" + destination_.filename().string() + ".XXXXXX")).string();
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  const int fd = ::mkstemp(name.data());
  if (fd < 0) {
    error = std::string("cannot create a file in the destination folder: ") + std::strerror(errno);
    return false;
  }
  // mkstemp makes the file private; the result is an ordinary file like any other on the drive.
  ::fchmod(fd, 0644);
  ::close(fd);
  temporary_ = name.data();
  return true;
}

bool OutputFile::commit(std::string& error) {
  if (temporary_.empty()) {
    error = "nothing was written";
    return false;
  }
  if (const int err = platform::renameReplacing(temporary_, destination_); err != 0) {
    error = std::string("cannot write the destination: ") + std::strerror(err);
    return false;
  }
  committed_ = true;
  return true;
}

}  // namespace corvalis::cabinet
