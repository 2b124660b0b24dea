/*
 * Checks ProcessTable, which reads a text list of running programs. A "process <id> <path>" line
 * starts a block, "noopen" marks the block's process as not openable, and indented lines list its
 * modules. Comments, blank lines and unknown lines are skipped. The tests cover find by id,
 * isLoaded with case-insensitive module matching, a save/load round trip, and the error for a
 * folder given as the file.
 */
#include "platform/process_table.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace corvalis::platform {
namespace {

constexpr const char* kTable =
    "# running programs\n"
    "process 8 C:\\WINNT\\system32\\smss.exe\n"
    "noopen\n"
    "\n"
    "process 1234 C:\\Program Files\\My App\\app.exe\n"
    "  C:\\Program Files\\My App\\app.exe\n"
    "  C:\\WINNT\\system32\\KERNEL32.DLL\r\n"
    "\tC:\\WINNT\\system32\\USER32.DLL\n"
    "\n"
    "process x C:\\bad.exe\n"
    "  C:\\WINNT\\system32\\orphan.dll\n"
    "garbage line\n";

TEST(ProcessTable, ReadsBlocksWithModulesAndNoOpenMarks) {
  const auto table = ProcessTable::parse(kTable);
  // Only processes 8 and 1234 count, because the block with the non-numeric id is rejected.
  ASSERT_EQ(table.processes().size(), 2u);
  const auto* smss = table.find(8);
  ASSERT_NE(smss, nullptr);
  EXPECT_FALSE(smss->openable);
  // With no module lines, the executable itself is the only module listed.
  EXPECT_EQ(smss->modules, std::vector<std::string>{"C:\\WINNT\\system32\\smss.exe"});
  const auto* app = table.find(1234);
  ASSERT_NE(app, nullptr);
  EXPECT_TRUE(app->openable);
  EXPECT_EQ(app->executable, "C:\\Program Files\\My App\\app.exe");
  EXPECT_EQ(app->modules, (std::vector<std::string>{"C:\\Program Files\\My App\\app.exe",
                                                    "C:\\WINNT\\system32\\KERNEL32.DLL",
                                                    "C:\\WINNT\\system32\\USER32.DLL"}));
  EXPECT_EQ(table.find(9), nullptr);
}

TEST(ProcessTable, LoadedModulesCompareWithoutCase) {
  const auto table = ProcessTable::parse(kTable);
  EXPECT_TRUE(table.isLoaded("c:\\winnt\\SYSTEM32\\user32.dll"));
  // orphan.dll belongs only to the rejected block, so it is not counted as loaded.
  EXPECT_FALSE(table.isLoaded("C:\\WINNT\\system32\\orphan.dll"));
}

TEST(ProcessTable, SavedTextReadsBackTheSame) {
  const auto table = ProcessTable::parse(kTable);
  const auto file =
      std::filesystem::temp_directory_path() / ("processes_" + std::to_string(::getpid()) + ".txt");
  ASSERT_TRUE(table.save(file));
  const auto again = ProcessTable::load(file);
  std::filesystem::remove(file);
  ASSERT_EQ(again.processes().size(), table.processes().size());
  for (std::size_t i = 0; i < table.processes().size(); ++i) {
    EXPECT_EQ(again.processes()[i].id, table.processes()[i].id);
    EXPECT_EQ(again.processes()[i].modules, table.processes()[i].modules);
    EXPECT_EQ(again.processes()[i].openable, table.processes()[i].openable);
  }
  // Once the saved file is removed, load gives an empty table instead of failing.
  EXPECT_TRUE(ProcessTable::load(file).processes().empty());
}

TEST(ProcessTable, SomethingThatIsNoFileIsAnErrorNamingIt) {
  const auto folder =
      std::filesystem::temp_directory_path() / ("processes_dir_" + std::to_string(::getpid()) + ".txt");
  std::filesystem::create_directories(folder);
  std::string error;
  // The second argument receives the reason. Even in that case the table is empty.
  EXPECT_TRUE(ProcessTable::load(folder, &error).processes().empty());
  EXPECT_EQ(error, folder.string() + ": is a folder, not a file");
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace corvalis::platform
