// The SendKeys notation as the editor's window reads it, and the channel that carries keystrokes
// from the program that started the editor to it alone.
#include "platform/keystrokes.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

#include "testkit/temp_machine.h"
#include "tools/regedit/keystrokes_text.h"

namespace corvalis::tools {
namespace {

using Kind = Keystroke::Kind;

std::string typed(std::string_view text) {
  std::string out;
  for (const Keystroke& key : ReadKeystrokes(text)) {
    if (key.control)
      out += "<ctrl>";
    else if (key.kind == Kind::Character)
      out += key.character;
    else
      out += "<" + std::to_string(static_cast<int>(key.kind)) + ">";
  }
  return out;
}

TEST(Keystrokes, NamedKeysEscapesShiftedBracketsAndCommands) {
  const std::vector<Keystroke> keys = ReadKeystrokes("{left}{RIGHT}{down 3}~");
  ASSERT_EQ(keys.size(), 6u);
  EXPECT_EQ(keys[0].kind, Kind::Left);
  EXPECT_EQ(keys[1].kind, Kind::Right);
  for (int i = 2; i <= 4; ++i) EXPECT_EQ(keys[static_cast<std::size_t>(i)].kind, Kind::Down);
  EXPECT_EQ(keys[5].kind, Kind::Enter);

  // The escaped forms type the characters themselves; Shift with a bracket types a brace.
  EXPECT_EQ(typed("{+}{^}{%}{~}{(}{)}{[}{]}{{}{}}"), "+^%~()[]{}");
  EXPECT_EQ(typed("+([)a+(])"), "{a}");
  EXPECT_EQ(typed("+(ab)c"), "ABc");
  EXPECT_EQ(typed(".txt file"), ".txt file");
  // Unescaped, they are commands: Ctrl or Alt with the next key, Enter for "~".
  EXPECT_EQ(typed("^a%b"), "<ctrl><ctrl>");
  EXPECT_EQ(typed("a~"), "a<" + std::to_string(static_cast<int>(Kind::Enter)) + ">");
}

TEST(KeystrokeChannel, KeysReachTheInboxOfTheProcessNamedAndNoOther) {
  testkit::TempMachine machine;
  std::string error;
  auto inbox = platform::KeystrokeInbox::open(machine.folder(), error);
  ASSERT_TRUE(inbox) << error;
  std::vector<std::string> received;
  std::thread receiver([&] {
    for (int handled = 0; handled < 2;)
      if (inbox->receive([&](std::string_view keys) { received.emplace_back(keys); })) ++handled;
  });
  const auto self = static_cast<std::uint32_t>(::getpid());
  EXPECT_EQ(platform::sendKeys(machine.folder(), self, "{left}"), platform::kErrorSuccess);
  EXPECT_EQ(platform::sendKeys(machine.folder(), self, std::string(5000, 'x')), platform::kErrorSuccess);
  receiver.join();
  EXPECT_EQ(received, (std::vector<std::string>{"{left}", std::string(5000, 'x')}));
  // A process without an inbox gets nothing, and the sender says so.
  EXPECT_EQ(platform::sendKeys(machine.folder(), self + 1, "a", 100), platform::kErrorFileNotFound);
  inbox.reset();
  EXPECT_FALSE(std::filesystem::exists(platform::keystrokeInboxPath(machine.folder(), self)));
}

}  // namespace
}  // namespace corvalis::tools
