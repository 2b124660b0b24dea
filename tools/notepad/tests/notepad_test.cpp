/*
 * Tests Notepad's conversions between file bytes and editor text. It then tests the window's load,
 * Save, Save As and close over a temporary machine with scripted dialogs. Last, it checks the
 * installed program's exit code under CORVALIS_QUIT_AFTER_LOAD. Each window test builds its own
 * NotepadWindow on the fixture's machine and ExpectingDialogs.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QPlainTextEdit>
#include <cstdlib>

#include "platform/launcher.h"
#include "qt/tests/installed_tools.h"
#include "testkit/expecting_dialogs.h"
#include "testkit/temp_machine.h"
#include "tools/notepad/notepad_text.h"
#include "tools/notepad/notepad_window.h"

namespace corvalis::tools {
namespace {

using ui::MsgResult;

TEST(NotepadText, FileBytesAndEditorTextConvertBothWays) {
  // Each case gives file bytes, the editor text they read as, and the bytes that text saves back
  // to. Unix and lone-CR line ends come back as CR LF, so those two cases do not round-trip byte
  // for byte.
  const struct {
    std::string file;
    std::string editor;
    std::string savedBack;
  } cases[] = {
      {"caf\xe9\r\nline 2\r\n", "caf\u00e9\nline 2\n", "caf\xe9\r\nline 2\r\n"},
      {"unix\nlines", "unix\nlines", "unix\r\nlines"},
      {"old mac\rline", "old mac\nline", "old mac\r\nline"},
      {"\x80 euro", "\u20ac euro", "\x80 euro"},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(editorTextOf(c.file), c.editor) << c.file;
    EXPECT_EQ(fileBytesOf(c.editor), c.savedBack) << c.editor;
  }
  // A character outside the code page is saved as "?".
  EXPECT_EQ(fileBytesOf("\u4e2d"), "?");  // not in the code page
}

class NotepadWindowTest : public ::testing::Test {
 protected:
  static constexpr const char* kFile = "C:\\Data\\notes.txt";
  std::string read(const char* path) {
    std::string bytes;
    (void)machine_.platform().files().readFile(path, bytes);  // a file not written reads as empty
    return bytes;
  }
  void trigger(NotepadWindow& window, const char* action) { window.findChild<QAction*>(action)->trigger(); }
  testkit::TempMachine machine_;
  testkit::ExpectingDialogs dialogs_;
};

TEST_F(NotepadWindowTest, LoadsAndSavesWindows1252TextThroughTheMachine) {
  machine_.writeFile(kFile, "caf\xe9\r\nline 2\r\n");
  NotepadWindow window(machine_.platform().files(), dialogs_, kFile);
  ASSERT_TRUE(window.load());
  EXPECT_EQ(window.editor()->toPlainText(), QStringLiteral("caf\u00e9\nline 2\n"));
  EXPECT_EQ(window.windowTitle(), QStringLiteral("notes.txt - Notepad"));
  // The text ends in a line end, and appendPlainText starts a new paragraph, so the saved bytes
  // hold "\r\n\r\n" before the appended characters.
  window.editor()->appendPlainText(QStringLiteral("\u20ac \u00fc"));
  trigger(window, "save");
  EXPECT_EQ(read(kFile), "caf\xe9\r\nline 2\r\n\r\n\x80 \xfc");
  // A successful save clears the modified flag.
  EXPECT_FALSE(window.editor()->document()->isModified());
}

TEST_F(NotepadWindowTest, MissingFileOpensEmptyAndSaveCreatesIt) {
  // C:\new.txt is never written, so load succeeds with an empty editor and save writes the file
  // for the first time.
  NotepadWindow window(machine_.platform().files(), dialogs_, "C:\\new.txt");
  ASSERT_TRUE(window.load());
  EXPECT_TRUE(window.editor()->toPlainText().isEmpty());
  window.editor()->setPlainText("x");
  EXPECT_TRUE(window.save());
  EXPECT_EQ(read("C:\\new.txt"), "x");
}

TEST_F(NotepadWindowTest, SaveAsAsksForTheNameAndKeepsIt) {
  machine_.writeFile(kFile, "text");
  NotepadWindow window(machine_.platform().files(), dialogs_, kFile);
  ASSERT_TRUE(window.load());
  // The scripted input box answers with the new name; Save As writes the text there and path()
  // keeps that name afterwards.
  dialogs_.expectInput("Save the text as:", std::string("C:\\Data\\copy.txt"), "Save As");
  trigger(window, "saveAs");
  EXPECT_EQ(read("C:\\Data\\copy.txt"), "text");
  EXPECT_EQ(window.path(), "C:\\Data\\copy.txt");
}

TEST_F(NotepadWindowTest, ClosingWithChangesAsksFirst) {
  const struct {
    MsgResult answer;
    bool closes;
    std::string fileAfter;
  } cases[] = {
      {MsgResult::Yes, true, "changed"},
      {MsgResult::No, true, "original"},
      {MsgResult::Cancel, false, "original"},
  };
  // Each case rewrites the file and builds a new window, so one case's save does not carry into
  // the next.
  for (const auto& c : cases) {
    machine_.writeFile(kFile, "original");
    NotepadWindow window(machine_.platform().files(), dialogs_, kFile);
    ASSERT_TRUE(window.load());
    window.show();
    window.editor()->selectAll();
    // Replacing all the text marks the document modified, so close has to ask.
    window.editor()->insertPlainText("changed");
    dialogs_.expectMessage("The text in C:\\Data\\notes.txt has changed.\r\rDo you want to save the changes?",
                           ui::kYesNoCancel | ui::kExclamation, c.answer, "Notepad");
    // close() reports whether closeEvent accepted. With Yes, the save goes to the loaded path
    // without asking for a name.
    EXPECT_EQ(window.close(), c.closes) << ui::resultWord(c.answer);
    EXPECT_EQ(read(kFile), c.fileAfter) << ui::resultWord(c.answer);
  }
}

TEST_F(NotepadWindowTest, UnchangedTextClosesWithoutAQuestion) {
  machine_.writeFile(kFile, "original");
  NotepadWindow window(machine_.platform().files(), dialogs_, kFile);
  ASSERT_TRUE(window.load());
  window.show();
  // No message is scripted here, because an unmodified document closes without calling messageBox.
  EXPECT_TRUE(window.close());
}

TEST(NotepadProgram, StartsWithAFileUnderOffscreenAndEnds) {
  qt::testing::InstalledTools tools;
  tools.machine().writeFile("C:\\Program Files\\Corvalis\\Action.log", "one\r\n");
  // With the variable set, the program ends after loading, with 0 when the file was read and 1
  // otherwise.
  setenv("CORVALIS_QUIT_AFTER_LOAD", "1", 1);
  EXPECT_EQ(
      tools.run("C:\\WINNT\\Notepad.exe C:\\Program Files\\Corvalis\\Action.log", platform::kSwMaximize), 0u);
  // A folder is no text file: the program says so and ends with a failure.
  EXPECT_EQ(tools.run("C:\\WINNT\\Notepad.exe C:\\WINNT", platform::kSwNormal), 1u);
  unsetenv("CORVALIS_QUIT_AFTER_LOAD");
}

}  // namespace
}  // namespace corvalis::tools
