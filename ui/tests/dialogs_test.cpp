/*
 * Checks the dialog layer against its style rules: a style value is a sum of a button set, an icon
 * and a default-button flag, and styleDefaultResult picks the answer it implies. ScriptedDialogs
 * replays a fixed answer list and writes each exchange to a log. TerminalDialogs reads answers
 * line by line from a stream. Both fall back to the style's default when no usable answer remains.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "ui/scripted_dialogs.h"
#include "ui/terminal_dialogs.h"

namespace corvalis::ui {
namespace {

TEST(MessageBoxStyle, DefaultButtonFollowsTheStyle) {
  struct Case {
    int style;
    MsgResult expected;
  };
  // The default-button flag counts buttons in order, so kDefaultButton2 on Abort/Retry/Ignore
  // selects Retry.
  const Case cases[] = {
      {kOkOnly, MsgResult::Ok},
      {kYesNo + kQuestion, MsgResult::Yes},
      {kYesNo + kDefaultButton2, MsgResult::No},
      {kYesNoCancel + kDefaultButton3, MsgResult::Cancel},
      {kAbortRetryIgnore + kDefaultButton2, MsgResult::Retry},
      {kOkOnly + kDefaultButton3, MsgResult::Ok},  // a default past the last button falls back to the first
  };
  for (const auto& c : cases) EXPECT_EQ(styleDefaultResult(c.style), c.expected) << c.style;
  EXPECT_EQ(styleButtonsText(kYesNoCancel), "Yes/No/Cancel");
  EXPECT_EQ(styleIconText(kYesNo + kExclamation), "Exclamation");
}

TEST(ScriptedDialogs, AnswersInOrderAndFallsBackToDefaults) {
  std::ostringstream log;
  // Answers are used one per call in list order, across all dialog kinds.
  ScriptedDialogs dialogs({"no", "Yes", "", "<cancel>", "C:\\WINNT\\x.dll"}, log);
  EXPECT_EQ(dialogs.messageBox("Save?", kYesNo, "NT Corvalis"), MsgResult::No);
  // "Yes" does not fit an OK box: the default is taken and the log says so.
  EXPECT_EQ(dialogs.messageBox("Done", kOkOnly, "NT Corvalis"), MsgResult::Ok);
  // An empty scripted answer is a real, empty input, not the default text.
  EXPECT_EQ(dialogs.inputBox("Name", "T", "def").value_or("-"), "");
  // "<cancel>" makes inputBox return no value.
  EXPECT_FALSE(dialogs.inputBox("Name", "T", "def").has_value());
  // The fileTitle is the name after the last backslash of the scripted path.
  auto file = dialogs.openFile({"Open", "*.*", "C:\\"});
  ASSERT_TRUE(file);
  EXPECT_EQ(file->fileTitle, "x.dll");
  // Nothing left: defaults.
  EXPECT_EQ(dialogs.messageBox("Again?", kYesNo + kDefaultButton2, "NT Corvalis"), MsgResult::No);
  EXPECT_FALSE(dialogs.inputBox("Name", "T", "def").has_value());
  EXPECT_NE(log.str().find("[NT Corvalis] Save? (Yes/No) -> No"), std::string::npos) << log.str();
  EXPECT_NE(log.str().find("does not fit"), std::string::npos);
}

TEST(TerminalDialogs, ReadsAnswersAndTakesDefaultsAtEndOfInput) {
  // "maybe" is not a valid answer, so the box asks again and then takes the lowercase "y" as Yes.
  std::istringstream in("maybe\ny\n\n");
  std::ostringstream out;
  TerminalDialogs dialogs(in, out, true);
  EXPECT_EQ(dialogs.messageBox("Go on?", kYesNo + kDefaultButton2, "T"), MsgResult::Yes);  // after a retry
  EXPECT_NE(out.str().find("please answer Yes/No"), std::string::npos);
  EXPECT_EQ(dialogs.inputBox("Folder", "T", "D:\\I386").value_or("-"), "D:\\I386");  // empty line: default
  // The input stream is used up, so the style's second button is returned.
  EXPECT_EQ(dialogs.messageBox("Sure?", kYesNo + kDefaultButton2, "T"), MsgResult::No);  // end of input
}

TEST(TerminalDialogs, WithoutATerminalTakesDefaults) {
  std::istringstream in("Yes\n");
  std::ostringstream out;
  // With the flag false the input stream is never read, so even "Yes" is ignored.
  TerminalDialogs dialogs(in, out, false);
  EXPECT_EQ(dialogs.messageBox("Sure?", kYesNo + kDefaultButton2, "T"), MsgResult::No);
  EXPECT_FALSE(dialogs.openFile({"Open", "*.*", ""}).has_value());
}

}  // namespace
}  // namespace corvalis::ui
