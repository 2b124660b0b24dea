#pragma once
// libmspack's view of files: host paths opened with plain descriptors, no messages on the terminal
// (a tool reports one line of its own), and allocations bounded so that a size read from a damaged
// file becomes an ordinary "out of memory" error instead of a huge request.
#include <mspack.h>

#include <string>

namespace corvalis::cabinet {

class MspackIo {
 public:
  MspackIo();
  MspackIo(const MspackIo&) = delete;
  MspackIo& operator=(const MspackIo&) = delete;

  mspack_system* system() { return &system_; }

 private:
  mspack_system system_;
};

// The reason for one of libmspack's error codes, in the words a tool prints.
std::string mspackErrorText(int code);

}  // namespace corvalis::cabinet
