// The registry editor's key tree answering the keys a tree view answers, on a temporary machine's
// registry: the keystrokes that take it to a key of HKEY_CLASSES_ROOT, typed prefixes, and keys
// whose names hold the characters that are commands elsewhere.
#include "tools/regedit/editor_tree.h"

#include <gtest/gtest.h>

#include <string>

#include "testkit/temp_machine.h"

namespace corvalis::tools {
namespace {

using Clock = EditorTree::Clock;

struct TreeMachine {
  testkit::TempMachine machine;
  platform::Registry& registry = machine.platform().registry();
  EditorTree tree{registry};
  Clock::time_point now = Clock::now();

  void key(const std::string& path) {
    platform::HKey k = 0;
    ASSERT_EQ(registry.createKey(platform::kHKeyClassesRoot, path, k), platform::kErrorSuccess);
    registry.closeKey(k);
  }
  // Keys pressed 10 ms apart, as a program sends them.
  void press(std::string_view text) {
    for (const Keystroke& k : ReadKeystrokes(text)) {
      now += std::chrono::milliseconds(10);
      tree.Press(k, now);
    }
  }
  std::string selected() { return tree.PathOf(*tree.selected()); }
};

constexpr const char* kOpenClassesRoot = "{left}{left}{left}{left}{left}{right}{down}{right}";

TEST(EditorTree, TheOpeningKeysAndATypedNameSelectAKeyOfTheClassesRoot) {
  TreeMachine m;
  for (const char* k : {".abc", ".txt", ".txz", "txtfile\\Shell\\Open\\Command", "txtfile\\DefaultIcon"})
    m.key(k);
  EXPECT_EQ(m.selected(), "My Computer");
  m.press(kOpenClassesRoot);
  EXPECT_EQ(m.selected(), "My Computer\\HKEY_CLASSES_ROOT");
  m.press(".txz");
  EXPECT_EQ(m.selected(), "My Computer\\HKEY_CLASSES_ROOT\\.txz");

  // "\" is sent as {right}: it opens the key typed so far and goes on below it.
  m.press(kOpenClassesRoot);
  m.press("txtfile{right}shell{right}open{right}command");
  EXPECT_EQ(m.selected(), "My Computer\\HKEY_CLASSES_ROOT\\txtfile\\Shell\\Open\\Command");
  m.press("{left}{left}");  // up to Open, then Open closed
  EXPECT_EQ(m.selected(), "My Computer\\HKEY_CLASSES_ROOT\\txtfile\\Shell\\Open");
  EXPECT_FALSE(m.tree.selected()->open);
}

TEST(EditorTree, EscapedCommandCharactersTypeTheNameAndAPauseStartsANewPrefix) {
  TreeMachine m;
  for (const char* k : {"a+b^(c)", "a+b%", "{brace}", "zeta"}) m.key(k);
  m.press(kOpenClassesRoot);
  m.press("a{+}b{^}{(}c{)}");
  EXPECT_EQ(m.selected(), "My Computer\\HKEY_CLASSES_ROOT\\a+b^(c)");
  m.press(kOpenClassesRoot);
  m.press("+([)brace+(])");
  EXPECT_EQ(m.selected(), "My Computer\\HKEY_CLASSES_ROOT\\{brace}");

  // After a pause, "z" is a new prefix.
  m.now += std::chrono::seconds(2);
  m.press("z");
  EXPECT_EQ(m.selected(), "My Computer\\HKEY_CLASSES_ROOT\\zeta");
}

TEST(EditorTree, LeftClosesOrGoesUpAndRightOpensOrGoesDown) {
  TreeMachine m;
  m.key("one\\two");
  m.press(kOpenClassesRoot);
  m.press("one{right}{right}");
  EXPECT_EQ(m.selected(), "My Computer\\HKEY_CLASSES_ROOT\\one\\two");
  m.press("{right}");  // no subkeys: stays
  EXPECT_EQ(m.selected(), "My Computer\\HKEY_CLASSES_ROOT\\one\\two");
  m.press("{left}{left}");
  EXPECT_EQ(m.selected(), "My Computer\\HKEY_CLASSES_ROOT\\one");
  EXPECT_FALSE(m.tree.selected()->open);
  m.press("{home}");
  EXPECT_EQ(m.selected(), "My Computer");
  m.press("{left}{left}{left}");
  EXPECT_EQ(m.selected(), "My Computer");
  EXPECT_FALSE(m.tree.top().open);
}

}  // namespace
}  // namespace corvalis::tools
