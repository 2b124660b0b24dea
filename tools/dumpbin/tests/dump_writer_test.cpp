/*
 * Tests the dumps from writeDump against copies of the readers that take them apart.
 * dependencyRows, exportRows and importRows each walk the CR LF lines as the dependency, exports
 * and imports listings do, and return the rows those listings would show. Each test builds a PE
 * image in memory from an ImageSpec through Built, dumps it, and compares either raw lines or
 * those rows. toolProgram is the shared executable: three import DLLs, one ordinal import and one
 * delay-load DLL.
 */
#include "tools/dumpbin/dump_writer.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "codepage/codepage.h"
#include "pe/builder.h"
#include "tools/dumpbin/tests/tool_machine.h"

namespace corvalis::dumpbin {
namespace {

using tools::testing::crlfLines;

std::string lower(std::string s) { return codepage::ansiLower(s); }
bool endsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}
// Keeps the blank before the last word. For example "    00000000 Alpha" gives " Alpha", and the
// callers' "    " prefix turns it into "     Alpha" with five blanks. A line without a blank comes
// back whole.
std::string lastWordTail(const std::string& line) {
  const auto blank = line.find_last_of(' ');
  return blank == std::string::npos ? line : line.substr(blank);
}

// The readers of the Find Dependencies tabs, step by step as they take the dumps apart.

// The dependency listing: the rows it makes before "  Summary" (module rows without the search).
std::vector<std::string> dependencyRows(const std::string& dump) {
  std::vector<std::string> rows;
  for (const std::string& line : crlfLines(dump)) {
    const std::string low = lower(line);
    // The test runs on the lowered line, so any casing of "  Summary" ends the rows, and that line
    // makes no row.
    if (low == "  summary") break;
    // The title check comes before the extension checks, so "Dump of file ...\PLAIN.DLL" becomes
    // the heading row and not a module row. rfind at 0 is a prefix test.
    if (low.rfind("dump", 0) == 0)
      rows.push_back("Dependencies of ...");
    else if (endsWith(low, ".dll") || endsWith(low, ".drv") || endsWith(low, ".ocx"))
      rows.push_back("    " + codepage::ansiUpper(line.substr(line.find_first_not_of(' '))));
    else
      rows.push_back(line);
  }
  return rows;
}

// The exports list: after the "    ordinal" heading and the line after it, one row per line up to an
// empty line or "  Summary".
std::vector<std::string> exportRows(const std::string& dump) {
  std::vector<std::string> rows;
  const auto lines = crlfLines(dump);
  auto it = std::find_if(lines.begin(), lines.end(),
                         [](const std::string& l) { return l.substr(0, 11) == "    ordinal"; });
  if (it == lines.end()) return rows;
  // it += 2 steps over the heading and the blank line under it. The rows end at the blank line
  // writeExports writes after the last entry, or at "  Summary" if that blank is missing.
  for (it += 2; it < lines.end() && !it->empty() && *it != "  Summary"; ++it)
    rows.push_back("    " + lastWordTail(*it));
  return rows;
}

// The imports list of one DLL. `countEmptyLines`: whether the five lines skipped after the DLL's line
// are counted before or after empty lines are dropped; the dump must serve both readings.
std::vector<std::string> importRows(const std::string& dump, const std::string& selectedDll,
                                    bool countEmptyLines) {
  std::vector<std::string> rows;
  const auto lines = crlfLines(dump);
  const std::string wanted = codepage::ansiUpper(selectedDll);
  bool open = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (line.empty()) continue;
    if (!open) {
      if (endsWith(codepage::ansiUpper(line), wanted)) {
        // Skips the five lines after the DLL's line: functions, time date stamp, forwarder index,
        // the names heading and the one-blank line. With countEmptyLines false, empty lines move i
        // without counting. That is why the writer's blank line holds a space: if it were empty,
        // the first function would be skipped as the fifth line.
        for (int skipped = 0; skipped < 5 && i + 1 < lines.size();) {
          ++i;
          if (countEmptyLines || !lines[i].empty()) ++skipped;
        }
        // i now rests on the fifth skipped line, and the continue lets the loop's ++i land on the
        // first function.
        open = true;
      }
      continue;
    }
    // A section ends at the next DLL's name line, delay-load ones included. The last section ends
    // at "  Summary", which is reached once the empty line before it has been dropped at the top.
    if (endsWith(lower(line), ".dll") || line == "  Summary") break;
    const std::string word = lower(lastWordTail(line).substr(1));
    // lastWordTail keeps the leading blank, so substr(1) drops it before the comparison.
    if (word == "stamp" || word == "table") continue;
    rows.push_back("    " + lastWordTail(line));
  }
  return rows;
}

// Members initialize in declaration order, and the initializer list needs that: source is made
// from bytes, and image from source.
struct Built {
  explicit Built(const pe::ImageSpec& spec)
      : bytes(pe::buildImage(spec)), source(bytes), image(pe::Image::open(source)) {}
  std::string bytes;
  pe::MemorySource source;
  pe::Result<pe::Image> image;
  // If the parser rejects the spec, the test fails at EXPECT_TRUE, but the call still dumps
  // through nullptr and gives the dump for a file that is no PE image.
  std::string dump(DumpKind kind, const std::string& name = "C:\\APPS\\TOOL.EXE") {
    EXPECT_TRUE(image);
    return writeDump(kind, image ? &*image : nullptr, name);
  }
};

// WS2_32's first entry has no name and ordinal 115. SHELL32 is delay-loaded, so the imports dump
// has a delay-load section after the ordinary ones.
pe::ImageSpec toolProgram() {
  pe::ImageSpec spec;
  spec.imports = {{"KERNEL32.dll", {{"Sleep", 0x2F0, std::nullopt}, {"ExitProcess", 0x80, std::nullopt}}},
                  {"USER32.dll", {{"MessageBoxA", 0x1BD, std::nullopt}}},
                  {"WS2_32.dll", {{"", 0, 115}, {"recv", 0x10, std::nullopt}}}};
  spec.delayImports = {{"SHELL32.dll", {{"ShellExecuteA", 0x100, std::nullopt}}}};
  return spec;
}

TEST(DumpWriter, DependentsGiveTheUsualLayoutWithOneIndentedModuleALine) {
  Built tool(toolProgram());
  const std::vector<std::string> expected = {"",
                                             "Dump of file C:\\APPS\\TOOL.EXE",
                                             "",
                                             "File Type: EXECUTABLE IMAGE",
                                             "",
                                             "  Image has the following dependencies:",
                                             "",
                                             "    KERNEL32.dll",
                                             "    USER32.dll",
                                             "    WS2_32.dll",
                                             "",
                                             "  Image has the following delay load dependencies:",
                                             "",
                                             "    SHELL32.dll",
                                             "",
                                             "  Summary"};
  const auto lines = crlfLines(tool.dump(DumpKind::Dependents));
  // Only the leading lines are compared, which leaves out the section rows writeSummary adds after
  // "  Summary". The ASSERT keeps the slice below inside lines.
  ASSERT_GE(lines.size(), expected.size());
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + static_cast<long>(expected.size())),
            expected);
}

TEST(DumpWriter, RowCountsTellAnImageWithoutImportsFromAFileThatIsNoPe) {
  pe::ImageSpec dll;
  dll.dll = true;
  Built plain(dll);
  const auto rows = dependencyRows(plain.dump(DumpKind::Dependents, "C:\\WINNT\\system32\\PLAIN.DLL"));
  // The five rows are: blank, "Dependencies of ...", blank, the file-type line, and the blank
  // writeSummary puts before "  Summary". With no imports, writeDependents adds nothing.
  EXPECT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[3], "File Type: DLL");

  const std::string notPe = writeDump(DumpKind::Dependents, nullptr, "C:\\APPS\\README.EXE");
  const auto notPeRows = dependencyRows(notPe);
  // A file that is no PE image gives four rows: blank, the title, the blank written before
  // writeTitle returns, and the UNKNOWN line. "At most four" is what sets it apart from the five
  // rows of a PE image.
  EXPECT_LE(notPeRows.size(), 4u);
  EXPECT_EQ(crlfLines(notPe)[1], "Dump of file C:\\APPS\\README.EXE");
  EXPECT_TRUE(std::none_of(notPeRows.begin(), notPeRows.end(),
                           [](const std::string& r) { return endsWith(r, ".DLL"); }));
  for (const DumpKind kind : {DumpKind::Exports, DumpKind::Imports}) {
    // With no image the kind is never looked at, so every kind gives this same short dump, and it
    // has no "    ordinal" heading for exportRows to find.
    EXPECT_EQ(writeDump(kind, nullptr, "C:\\APPS\\README.EXE"), notPe);
    EXPECT_TRUE(exportRows(notPe).empty());
  }
}

TEST(DumpWriter, ExportsEndInTheNameWithNonameForOrdinalOnlyEntries) {
  pe::ImageSpec spec;
  spec.dll = true;
  spec.exportName = "RICH.dll";
  spec.exports = {{"Beta", std::nullopt, ""},
                  {"", 20, ""},
                  {"Forward", std::nullopt, "KERNEL32.Sleep"},
                  {"Alpha", std::nullopt, ""}};
  Built rich(spec);
  const std::string dump = rich.dump(DumpKind::Exports, "C:\\WINNT\\system32\\RICH.DLL");
  // Rows follow the order of the export table's functions, not the spec's. Each row is the last
  // word with its leading blank, so five blanks in all.
  EXPECT_EQ(exportRows(dump),
            (std::vector<std::string>{"     Alpha", "     Beta", "     Forward", "     [NONAME]"}));
  // A forwarder stands where the RVA would, so the name stays the last word. In the ordinal check
  // below, "    " plus %7u of 20 gives nine blanks and then "20", straight after the previous
  // line's CR LF.
  EXPECT_NE(dump.find("(forwarded to KERNEL32.Sleep) Forward\r\n"), std::string::npos);
  // The ordinal stands first on each entry line.
  EXPECT_NE(dump.find("\r\n         20"), std::string::npos);
}

TEST(DumpWriter, ADllWithoutExportsGivesNoExportRows) {
  Built tool(toolProgram());
  // toolProgram exports nothing, so no "    ordinal" heading appears and exportRows returns empty
  // at the find_if.
  EXPECT_TRUE(exportRows(tool.dump(DumpKind::Exports)).empty());
}

TEST(DumpWriter, ImportsOfEachDllFollowFiveLinesAndEndAtTheNextDllOrSummary) {
  Built tool(toolProgram());
  const std::string dump = tool.dump(DumpKind::Imports);
  struct Case {
    const char* dll;
    std::vector<std::string> rows;
  };
  // Names are given in mixed case because importRows uppercases both sides. The ordinal line
  // "Ordinal   115" has " 115" as its last word, hence "     115". ole32.dll matches no line, so
  // no rows come back.
  const Case cases[] = {
      {"kernel32.dll", {"     Sleep", "     ExitProcess"}},
      {"USER32.DLL", {"     MessageBoxA"}},
      {"ws2_32.dll", {"     115", "     recv"}},  // an ordinal import shows its number
      {"shell32.dll", {"     ShellExecuteA"}},    // the last section ends at "  Summary"
      {"ole32.dll", {}},
  };
  for (const Case& c : cases) {
    // Each DLL is read both ways, counting empty lines among the five skipped and not, and both
    // readings must give the same rows.
    EXPECT_EQ(importRows(dump, c.dll, true), c.rows) << c.dll;
    EXPECT_EQ(importRows(dump, c.dll, false), c.rows) << c.dll << " (empty lines not counted)";
  }
}

TEST(DumpWriter, ControlCharactersInNamesCannotBreakTheLines) {
  pe::ImageSpec spec;
  // Puts CR LF and a lone LF inside names; printable turns each of these characters into "?".
  spec.imports = {{"EVIL\r\nX.dll", {{"Bad\nName", 1, std::nullopt}}}};
  Built evil(spec);
  for (const DumpKind kind : {DumpKind::Dependents, DumpKind::Imports}) {
    const auto lines = crlfLines(evil.dump(kind, "C:\\A\rB.EXE"));
    EXPECT_NE(std::find(lines.begin(), lines.end(), "    EVIL??X.dll"), lines.end());
    EXPECT_EQ(lines[1], "Dump of file C:\\A?B.EXE");
    // crlfLines splits only at CR LF, so a lone CR or LF left in a name would stay inside a line
    // and be caught here.
    for (const std::string& line : lines) EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << line;
  }
  // The cleaned DLL name is what a reader would search for. The function line is "    %17X " with
  // hint 1 followed by "Bad?Name", so it ends in that name.
  EXPECT_EQ(importRows(evil.dump(DumpKind::Imports), "EVIL??X.dll", true),
            std::vector<std::string>{"     Bad?Name"});
}

}  // namespace
}  // namespace corvalis::dumpbin
