// Reading a cabinet's own directory and checking it down to its data blocks: what a whole cabinet
// holds, and each way a cabinet is found not whole.
#include "database/cabinet_directory.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "tools/cabinet/cabinet_writer.h"

namespace corvalis::database {
namespace {

namespace fs = std::filesystem;

// A seeded mt19937 fills the bytes, so the same seed gives the same content on every run.
std::string randomBytes(std::size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(random());
  return bytes;
}

// A cabinet of the members, written by the cabinet writer the tools use.
std::string cabinetOf(const std::vector<std::pair<std::string, std::string>>& members) {
  // The process id in the folder name keeps test processes that run at once apart; the folder is
  // removed once the cabinet's bytes are read.
  const fs::path folder = fs::temp_directory_path() / ("cabinet-directory-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  std::vector<cabinet::CabinetMember> list;
  for (const auto& [name, bytes] : members) {
    std::ofstream(folder / name, std::ios::binary) << bytes;
    // Each member is first written as a file, then listed with its own name as its name in the
    // cabinet.
    list.push_back({folder / name, name});
  }
  std::string error;
  // EXPECT_TRUE lets the function go on after a failed write and return whatever out.cab then
  // reads as.
  EXPECT_TRUE(cabinet::writeCabinet(list, folder / "out.cab", error)) << error;
  std::ifstream in(folder / "out.cab", std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  fs::remove_all(folder);
  return text.str();
}

TEST(CabinetDirectory, AWholeCabinetListsItsMembersWithTheirSizes) {
  const std::string cabinet = cabinetOf(
      {{"A.DLL", randomBytes(20'000, 1)}, {"EMPTY.SYS", ""}, {"MY FILE.DLL", std::string(30'000, 'x')}});
  const CabinetDirectory directory = ReadCabinetDirectory(cabinet);
  EXPECT_TRUE(directory.whole()) << directory.problem;
  ASSERT_EQ(directory.members.size(), 3u);
  // Find matches names without regard to case: a.dll finds A.DLL and My File.dll finds MY
  // FILE.DLL; a name not in the cabinet gives nullptr.
  ASSERT_NE(directory.Find("a.dll"), nullptr);
  EXPECT_EQ(directory.Find("a.dll")->size, 20'000u);
  EXPECT_EQ(directory.Find("EMPTY.SYS")->size, 0u);
  EXPECT_EQ(directory.Find("My File.dll")->size, 30'000u);
  EXPECT_EQ(directory.Find("B.DLL"), nullptr);
}

TEST(CabinetDirectory, ACabinetThatIsNotWholeSaysWhy) {
  const std::string cabinet = cabinetOf({{"A.DLL", randomBytes(20'000, 2)}});
  struct Case {
    const char* what;
    std::string bytes;
    const char* problem;
  };
  std::string flipped = cabinet;
  // One bit of a byte 50 from the end, inside A.DLL's random data, is flipped, so the header stays
  // as written and a data block's checksum must catch it.
  flipped[flipped.size() - 50] ^= 0x10;
  std::string longer = cabinet;
  longer[8] = static_cast<char>(longer[8] + 1);  // the header's size, one byte more than the file
  const Case cases[] = {
      {"not a cabinet", "MZ not a cabinet at all, just some text", "it is not a cabinet"},
      {"cut short", cabinet.substr(0, cabinet.size() - 1000), "its header gives"},
      {"header larger than the file", longer, "its header gives"},
      {"a changed data byte", flipped, "a data block fails its checksum"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const CabinetDirectory directory = ReadCabinetDirectory(c.bytes);
    EXPECT_FALSE(directory.whole());
    // rfind with position 0 checks that the problem text starts with the expected words.
    EXPECT_EQ(directory.problem.rfind(c.problem, 0), 0u) << directory.problem;
  }
}

}  // namespace
}  // namespace corvalis::database
