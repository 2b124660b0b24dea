// The expanded name of a compressed installation file: the completion table, the "htm" rule before
// it, and the name's case as the tab shows it.
#include "inflate/expanded_name.h"

#include <gtest/gtest.h>

namespace corvalis::inflate {
namespace {

TEST(ExpandedName, CompletesFromTheLettersBeforeTheUnderscore) {
  struct Case {
    const char* compressed;
    std::optional<char> completion;
  };
  for (const Case& c : {Case{"C:\\CD\\NOTEPAD.EX_", 'e'}, Case{"INDEX.HTM_", 'l'}, Case{"MAIN.HT_", 'm'},
                        Case{"IMAGE.GI_", 'f'}, Case{"KERNEL32.DL_", 'l'}, Case{"SETUP.IN_", 'f'},
                        Case{"LOTUS.WK_", '4'}, Case{"BOOK.WB_", '2'}, Case{"X.1S_", 't'}, Case{"x.mn_", 'y'},
                        Case{"DATA.QQ_", std::nullopt}, Case{"A_", std::nullopt}, Case{"HTM_", 'l'}}) {
    SCOPED_TRACE(c.compressed);
    EXPECT_EQ(CompletionOf(c.compressed), c.completion);
  }
}

TEST(ExpandedName, NameCaseAndTheDotOfAnExtensionTheUserTyped) {
  EXPECT_EQ(NameCase("NOTEPAD.EXE"), "Notepad.exe");
  EXPECT_EQ(NameCase("index.HTML"), "Index.html");
  EXPECT_EQ(NameCase(""), "");
  EXPECT_TRUE(HasExtensionDot("DATA.QQX"));
  EXPECT_TRUE(HasExtensionDot("PAGE.HTML"));
  EXPECT_FALSE(HasExtensionDot("DATAQQX"));
  EXPECT_FALSE(HasExtensionDot("DATA.QQ"));  // the dot stands third from the end
  EXPECT_FALSE(HasExtensionDot("X"));
}

}  // namespace
}  // namespace corvalis::inflate
