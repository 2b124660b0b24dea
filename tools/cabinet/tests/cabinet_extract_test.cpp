/*
 * Runs extractCabinet on cabinets made by writeCabinet or by the handmade builder, and checks both
 * the files on disk and the ExtractionReport. The tests cover written, kept, refused and matched
 * entries, the wanted filter, overwriting, hostile names and the following of cabinet chains. Each
 * test works in its own TempFolder, and into() maps entries plainly onto a host folder.
 */
#include "tools/cabinet/cabinet_extract.h"

#include <gtest/gtest.h>

#include "tools/cabinet/cabinet_writer.h"
#include "tools/cabinet/tests/handmade_cabinet.h"
#include "tools/cabinet/tests/temp_folder.h"

namespace corvalis::cabinet {
namespace {

using testing::handmadeCabinet;
using testing::HandmadeFile;
using testing::readAll;
using testing::TempFolder;

// Places entries in a host folder the plain way; the tools place them through the machine's paths.
CabinetExtraction into(const std::filesystem::path& target) {
  CabinetExtraction how;
  // Turns the stored name's backslashes into host separators under target and creates the parent
  // folders first. It also reports whether a file is already there, which decides between keeping
  // and overwriting.
  how.place = [target](const std::string& name, std::string&) {
    std::string relative = name;
    std::replace(relative.begin(), relative.end(), '\\', '/');
    const auto host = target / relative;
    std::filesystem::create_directories(host.parent_path());
    return std::optional<EntryTarget>(EntryTarget{host, std::filesystem::exists(host)});
  };
  return how;
}

TEST(ExtractCabinet, AllFilesOfAWrittenCabinet) {
  TempFolder folder;
  const auto a = folder.write("in/a.dll", testing::sampleData(40000, 1, false));
  const auto b = folder.write("in/b.exe", testing::sampleData(3000, 2, true));
  std::string error;
  // Round trip through writeCabinet: each extracted file must equal its source byte for byte.
  ASSERT_TRUE(writeCabinet({{a, "a.dll"}, {b, "b.exe"}}, folder / "set.cab", error)) << error;
  ExtractionReport report;
  ASSERT_TRUE(extractCabinet(folder / "set.cab", into(folder / "out"), report, error)) << error;
  EXPECT_EQ(report.written, (std::vector<std::string>{"a.dll", "b.exe"}));
  EXPECT_EQ(readAll(folder / "out/a.dll"), readAll(a));
  EXPECT_EQ(readAll(folder / "out/b.exe"), readAll(b));
}

TEST(ExtractCabinet, OnlyTheWantedFile) {
  TempFolder folder;
  folder.write("set.cab", handmadeCabinet({{"a.dll", "A"}, {"b.dll", "B"}}));
  auto how = into(folder / "out");
  // Only b.dll passes the filter, so matched counts one and no a.dll appears under out.
  how.wanted = [](const std::string& name) { return name == "b.dll"; };
  ExtractionReport report;
  std::string error;
  ASSERT_TRUE(extractCabinet(folder / "set.cab", how, report, error)) << error;
  EXPECT_EQ(report.matched, 1);
  EXPECT_EQ(folder.contents(), (std::vector<std::string>{"out", "out/b.dll", "set.cab"}));
}

TEST(ExtractCabinet, ExistingFileIsKeptUnlessOverwriting) {
  TempFolder folder;
  folder.write("set.cab", handmadeCabinet({{"a.dll", "new"}}));
  folder.write("out/a.dll", "old");
  ExtractionReport report;
  std::string error;
  auto how = into(folder / "out");
  // The first run finds out/a.dll present and keeps it; the same report is reused for the second
  // run, which replaces the file.
  ASSERT_TRUE(extractCabinet(folder / "set.cab", how, report, error));
  EXPECT_EQ(report.kept, std::vector<std::string>{"a.dll"});
  EXPECT_EQ(readAll(folder / "out/a.dll"), "old");
  how.overwrite = true;
  ASSERT_TRUE(extractCabinet(folder / "set.cab", how, report, error));
  EXPECT_EQ(readAll(folder / "out/a.dll"), "new");
}

TEST(ExtractCabinet, HostileNamesNeverLeaveTheTarget) {
  TempFolder folder;
  folder.write("set.cab", handmadeCabinet({{"..\\evil", "1"},
                                           {"C:\\x", "2"},
                                           {"\\abs", "3"},
                                           {"a\\..\\..\\evil2", "4"},
                                           {"sub/ok.txt", "5"}}));
  ExtractionReport report;
  std::string error;
  ASSERT_TRUE(extractCabinet(folder / "set.cab", into(folder / "out"), report, error));
  // Only the two names whose ".." parts would climb out are refused. The drive, the leading
  // backslash and the forward slash are rewritten instead, giving out/x, out/abs and
  // out/sub/ok.txt.
  EXPECT_EQ(report.refused, (std::vector<std::string>{"..\\evil", "a\\..\\..\\evil2"}));
  EXPECT_EQ(folder.contents(),
            (std::vector<std::string>{"out", "out/abs", "out/sub", "out/sub/ok.txt", "out/x", "set.cab"}));
}

TEST(ExtractCabinet, ChainIsFollowedOnlyWhenAsked) {
  TempFolder folder;
  // one.cab names two.cab as the cabinet after it; without followChain only its own entry comes
  // out.
  folder.write("one.cab", handmadeCabinet({{"first.dll", "1"}}, {"", "two.cab", 0}));
  folder.write("two.cab", handmadeCabinet({{"second.dll", "2"}}, {"one.cab", "", 1}));
  ExtractionReport alone, chained;
  std::string error;
  ASSERT_TRUE(extractCabinet(folder / "one.cab", into(folder / "alone"), alone, error)) << error;
  EXPECT_EQ(alone.written, std::vector<std::string>{"first.dll"});
  auto how = into(folder / "chained");
  how.followChain = true;
  ASSERT_TRUE(extractCabinet(folder / "one.cab", how, chained, error)) << error;
  EXPECT_EQ(chained.written, (std::vector<std::string>{"first.dll", "second.dll"}))
      << ::testing::PrintToString(chained.failed);
  EXPECT_EQ(readAll(folder / "chained/second.dll"), "2");
}

TEST(ExtractCabinet, ChainWithAMissingOrLoopingNextCabinetEndsThere) {
  TempFolder folder;
  // loop.cab names itself as the next cabinet, and lost.cab names a file that does not exist.
  // Either way extraction still succeeds, with just the first cabinet's entry written.
  folder.write("loop.cab", handmadeCabinet({{"a.dll", "1"}}, {"loop.cab", "loop.cab", 0}));
  folder.write("lost.cab", handmadeCabinet({{"b.dll", "2"}}, {"", "gone.cab", 0}));
  for (const char* cab : {"loop.cab", "lost.cab"}) {
    auto how = into(folder / "out");
    how.followChain = true;
    ExtractionReport report;
    std::string error;
    ASSERT_TRUE(extractCabinet(folder / cab, how, report, error)) << error;
    EXPECT_EQ(report.written.size(), 1u) << cab;
  }
}

TEST(ExtractCabinet, NotACabinetFails) {
  TempFolder folder;
  folder.write("plain.cab", "this is text");
  ExtractionReport report;
  std::string error;
  // Plain text is refused as a whole, with a reason.
  EXPECT_FALSE(extractCabinet(folder / "plain.cab", into(folder / "out"), report, error));
  EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace corvalis::cabinet
