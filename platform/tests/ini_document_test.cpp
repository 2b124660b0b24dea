/*
 * Checks IniDocument from both ends: parse turns file bytes into a document, and get, entries and
 * sectionNames read it. set edits it, while text, fileBytes, save and load turn it back into bytes
 * or a file. Lookups ignore case, edits keep every untouched line, text always ends lines with CR
 * LF, and a byte order mark picks the encoding.
 */
#include "platform/ini_document.h"

#include <gtest/gtest.h>

namespace corvalis::platform {
namespace {

TEST(IniDocument, LooksUpSectionsAndKeysWithoutCase) {
  // Key C sits in two sections with different values, so a lookup only sees keys of the section it
  // names.
  auto doc = IniDocument::parse("; top\r\n[Drives]\r\nC = fixed NTFS x\r\n\r\n[Other]\r\nC=no\r\n");
  EXPECT_EQ(doc.get("drives", "c").value_or("-"), "fixed NTFS x");
  EXPECT_EQ(doc.get("OTHER", "C").value_or("-"), "no");
  EXPECT_FALSE(doc.get("Drives", "D").has_value());
  EXPECT_FALSE(doc.get("Missing", "C").has_value());
}

TEST(IniDocument, SetKeepsEveryOtherLine) {
  auto doc = IniDocument::parse("; comment\n[A]\nx=1\nodd line\ny=2\n\n[B]\nz=3\n");
  // Y replaces y=2 in place with the key's new case, new goes after the section's last key and
  // before its blank line, and the missing section C is appended at the end.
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
  // The process id keeps parallel runs out of each other's folder.
  const auto dir = std::filesystem::temp_directory_path() / ("ini_doc_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  auto doc = IniDocument::parse("[S]\nk=v\n");
  ASSERT_TRUE(doc.save(dir / "x.ini"));
  IniDocument back;
  ASSERT_TRUE(IniDocument::load(dir / "x.ini", back));
  EXPECT_EQ(back.get("S", "k").value_or("-"), "v");
  // No x.ini.tmp~ companion may be left beside the saved file.
  EXPECT_FALSE(std::filesystem::exists(dir / "x.ini.tmp~"));
  std::filesystem::remove_all(dir);
}

TEST(IniDocument, ReadsEveryLineEndAndByteOrderMarkAsWindowsDoes) {
  struct Case {
    const char* what;
    std::string bytes;
    IniEncoding encoding;
  };
  const std::string text = "[Rename]\r\nC:\\WINNT\\a.dll=C:\\WINNT\\m\xFCll.dll\r\n[B]\r\nk=v\r\n";
  // Pairs each byte with a zero byte behind the mark for the chosen order, so every input byte
  // becomes one code unit of the same value.
  const auto utf16 = [](std::string_view ascii, bool bigEndian) {
    std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (char c : ascii) {
      const char hi = '\0';  // every character here is below U+0100
      out += bigEndian ? hi : c;
      out += bigEndian ? c : hi;
    }
    return out;
  };
  const Case cases[] = {
      {"CR LF", text, IniEncoding::Ansi},
      {"LF only", "[Rename]\nC:\\WINNT\\a.dll=C:\\WINNT\\m\xFCll.dll\n[B]\nk=v\n", IniEncoding::Ansi},
      {"CR only", "[Rename]\rC:\\WINNT\\a.dll=C:\\WINNT\\m\xFCll.dll\r[B]\rk=v\r", IniEncoding::Ansi},
      {"UTF-8 mark", "\xEF\xBB\xBF[Rename]\r\nC:\\WINNT\\a.dll=C:\\WINNT\\m\xC3\xBCll.dll\r\n[B]\r\nk=v\r\n",
       IniEncoding::Utf8},
      {"UTF-16LE", utf16(text, false), IniEncoding::Utf16Le},
      {"UTF-16BE", utf16(text, true), IniEncoding::Utf16Be},
  };
  for (const auto& c : cases) {
    const auto doc = IniDocument::parse(c.bytes);
    EXPECT_EQ(doc.encoding(), c.encoding) << c.what;
    const auto entries = doc.entries("Rename");
    ASSERT_EQ(entries.size(), 1u) << c.what;
    EXPECT_EQ(entries[0].key, "C:\\WINNT\\a.dll") << c.what;
    // Each case, the UTF-8 one included, must give the same single-byte value that the Ansi cases
    // hold.
    EXPECT_EQ(entries[0].value, "C:\\WINNT\\m\xFCll.dll") << c.what;
    EXPECT_EQ(doc.get("b", "K").value_or("-"), "v") << c.what;
    EXPECT_EQ(doc.text(), text) << c.what;
    // Written back in the form it was read in (line ends become CR LF).
    if (c.encoding != IniEncoding::Ansi) {
      // Ansi cases are skipped because two of them use other line ends; the marked cases already
      // use CR LF, so their bytes must return exactly, mark included.
      EXPECT_EQ(doc.fileBytes(), c.bytes) << c.what;
    }
  }
}

TEST(IniDocument, SomethingThatIsNoFileIsAnErrorNamingIt) {
  const auto dir = std::filesystem::temp_directory_path() / ("ini_doc_dir_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir / "folder.ini");
  IniDocument doc;
  std::string error;
  EXPECT_FALSE(IniDocument::load(dir / "folder.ini", doc, &error));
  EXPECT_EQ(error, (dir / "folder.ini").string() + ": is a folder, not a file");
  // A missing file is no error: load succeeds and leaves a document without sections.
  EXPECT_TRUE(IniDocument::load(dir / "missing.ini", doc, &error));
  EXPECT_TRUE(doc.sectionNames().empty());
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace corvalis::platform
