/*
 * Checks parseBatchLine against a table of lines covering the quiet flag, both redirection forms,
 * quoting and an empty line. It then checks that a redirection with no target fails, and that
 * commandWord and isBuiltIn ignore case and cut the word at a blank, dot or slash.
 */
#include "tools/batch/batch_line.h"

#include <gtest/gtest.h>

namespace corvalis::batch {
namespace {

TEST(BatchLine, TakesRedirectionAndEchoSwitchApart) {
  struct Case {
    const char* line;
    bool quiet;
    const char* command;
    const char* output;
    bool append;
  };
  // The "  tool a >out.txt b  " case expects two inner blanks, because only the outer blanks are
  // trimmed. The ">first.txt >>second.txt" case shows that the last target wins, along with its
  // append flag.
  const Case cases[] = {
      {"@ECHO OFF", true, "ECHO OFF", "", false},
      {"Csu.exe C:\\WINNT\\system32\\*.* > C:\\WINNT\\Temp\\Schsum.tmp", false,
       "Csu.exe C:\\WINNT\\system32\\*.*", "C:\\WINNT\\Temp\\Schsum.tmp", false},
      {"Csu.exe x>>~sum.tmp", false, "Csu.exe x", "~sum.tmp", true},
      {"  tool a >out.txt b  ", false, "tool a  b", "out.txt", false},
      {"tool a>out.txt b", false, "tool a b", "out.txt", false},
      {"tool >first.txt >>second.txt", false, "tool", "second.txt", true},
      {"tool > \"C:\\Program Files\\out.txt\"", false, "tool", "C:\\Program Files\\out.txt", false},
      {"tool \"a > b\"", false, "tool \"a > b\"", "", false},
      {"", false, "", "", false},
  };
  for (const auto& c : cases) {
    const auto parsed = parseBatchLine(c.line);
    // ASSERT ends the loop at the first line that fails to parse, since the checks below
    // dereference parsed.
    ASSERT_TRUE(parsed) << c.line;
    EXPECT_EQ(parsed->quiet, c.quiet) << c.line;
    EXPECT_EQ(parsed->command, c.command) << c.line;
    EXPECT_EQ(parsed->output, c.output) << c.line;
    EXPECT_EQ(parsed->append, c.append) << c.line;
  }
}

TEST(BatchLine, RedirectionWithoutTargetIsASyntaxError) {
  EXPECT_FALSE(parseBatchLine("tool >"));
  // scanTarget skips the trailing blanks and finds nothing, so the target is empty.
  EXPECT_FALSE(parseBatchLine("tool >>   "));
}

TEST(BatchLine, CommandWordEndsAtBlankDotOrSlash) {
  EXPECT_EQ(commandWord("ECHO. "), "echo");
  // The dot ends the word, so the extension is not part of it.
  EXPECT_EQ(commandWord("Csu.exe x"), "csu");
  EXPECT_EQ(commandWord("dir/w"), "dir");
  EXPECT_EQ(commandWord("cls"), "cls");
  EXPECT_TRUE(isBuiltIn("DIR"));
  EXPECT_TRUE(isBuiltIn("set"));
  EXPECT_FALSE(isBuiltIn("csu"));
}

}  // namespace
}  // namespace corvalis::batch
