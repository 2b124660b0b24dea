#include "platform/ini_document.h"

#include <gtest/gtest.h>

namespace corvalis::platform {
namespace {

TEST(IniDocument, LooksUpSectionsAndKeysWithoutCase) {
  auto doc = IniDocument::parse("; top\r\n[Drives]\r\nC = fixed NTFS x\r\n\r\n[Other]\r\nC=no\r\n");
  EXPECT_EQ(doc.get("drives", "c").value_or("-"), "fixed NTFS x");
  EXPECT_EQ(doc.get("OTHER", "C").value_or("-"), "no");
  EXPECT_FALSE(doc.get("Drives", "D").has_value());
  EXPECT_FALSE(doc.get("Missing", "C").has_value());
}

TEST(IniDocument, SetKeepsEveryOtherLine) {
  auto doc = IniDocument::parse("; comment\n[A]\nx=1\nodd line\ny=2\n\n[B]\nz=3\n");
  doc.set("a", "Y", "20");
  doc.set("A", "new", "n");
  doc.set("C", "k", "v");
  EXPECT_EQ(doc.text(),
            "; comment\r\n[A]\r\nx=1\r\nodd line\r\nY=20\r\nnew=n\r\n\r\n[B]\r\nz=3\r\n[C]\r\nk=v\r\n");
}

TEST(IniDocument, QuotedValuesLoseTheirQuotes) {
  auto doc = IniDocument::parse("[S]\nk=\"a b\"\n");
  EXPECT_EQ(doc.get("S", "k").value_or("-"), "a b");
}

TEST(IniDocument, SaveReplacesTheFileWhole) {
  const auto dir = std::filesystem::temp_directory_path() / ("ini_doc_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  auto doc = IniDocument::parse("[S]\nk=v\n");
  ASSERT_TRUE(doc.save(dir / "x.ini"));
  IniDocument back;
  ASSERT_TRUE(IniDocument::load(dir / "x.ini", back));
  EXPECT_EQ(back.get("S", "k").value_or("-"), "v");
  EXPECT_FALSE(std::filesystem::exists(dir / "x.ini.tmp~"));
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace corvalis::platform
