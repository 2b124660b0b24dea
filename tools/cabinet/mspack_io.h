#pragma once
// libmspack's view of files: host paths opened with plain descriptors (buffered when written), no
// messages on the terminal (a tool reports one line of its own), and allocations bounded so that a
// size read from a damaged file becomes an ordinary "out of memory" error instead of a huge request.
#include <mspack.h>

#include <string>

namespace corvalis::cabinet {

class MspackIo {
 public:
  MspackIo();
  MspackIo(const MspackIo&) = delete;
  MspackIo& operator=(const MspackIo&) = delete;

  mspack_system* system() { return &system_.calls; }
  // True once the host refused data written to a file opened through system(): libmspack learns of
  // a failure only while it writes, not of one when the last buffered bytes go out at the close.
  bool writeFailed() const { return system_.writeFailed; }
  void clearWriteFailure() { system_.writeFailed = false; }

  // The flag of the MspackIo whose system() this is.
  static bool& failureFlagOf(mspack_system* system);

 private:
  struct System {
    mspack_system calls;
    bool writeFailed = false;
  };
  System system_;
};

// The reason for one of libmspack's error codes, in the words a tool prints.
std::string mspackErrorText(int code);

}  // namespace corvalis::cabinet
