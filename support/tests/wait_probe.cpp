// A program for the machine that the wait tests start: sleeps the milliseconds it is given, then
// writes the host clock's time (nanoseconds since the epoch) into the host file it is given and ends
// with the exit code it is given.
//   support_wait_probe <host file> [milliseconds] [exit code]
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  const long ms = argc > 2 ? std::strtol(argv[2], nullptr, 10) : 0;
  const int code = argc > 3 ? static_cast<int>(std::strtol(argv[3], nullptr, 10)) : 0;
  if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
  out << std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::system_clock::now().time_since_epoch())
             .count();
  out.close();
  return code;
}
