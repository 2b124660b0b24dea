// corvalis unused and corvalis properties as programs on a small temporary machine.
#include <gtest/gtest.h>

#include "app/settings.h"
#include "dlltools/tests/clean_machine.h"

namespace corvalis::dlltools {
namespace {

using testing::CleanMachine;
using testing::imageImporting;

// Every test starts from this machine: used.dll is imported by C:\Tools\t.exe elsewhere on the
// drive, lonely.dll by nothing, and old16.dll is 16-bit, so each list of the unused command ends
// up with one entry.
struct CommandMachine : CleanMachine<> {
  CommandMachine() : CleanMachine<>(true) {
    settings.SaveSetting("Content", "AppPath", sys.ShortPathOf(testing::kApp));
    writeKernel();
    writeSystem("used.dll", imageImporting({}));
    writeSystem("lonely.dll", imageImporting({}));
    writeSystem("old16.dll", testing::sixteenBitDll());
    machine.writeFile("C:\\Tools\\t.exe", imageImporting({"used.dll"}, false));
  }
};

TEST(UnusedCommand, PrintsBothListsThenArchivesThem) {
  CommandMachine m;
  // Without --archive the command only lists, so lonely.dll is still in the system folder
  // afterwards.
  const auto listed = m.corvalis({"unused", "--yes"});
  EXPECT_EQ(listed.exitCode, 0) << listed.err;
  // Everything before the " There are" count line must be exactly the two headed lists, 32-bit
  // first, each name indented by two blanks.
  EXPECT_EQ(listed.out.substr(0, listed.out.find("\n There are")),
            "32 Bit DLLs\n  lonely.dll\n16 Bit DLLs\n  old16.dll")
      << listed.out;
  EXPECT_NE(listed.out.find("\n1 32 bit Dlls with no dependencies found\n1 16 bit Dlls not verified\n"),
            std::string::npos)
      << listed.out;
  EXPECT_TRUE(m.exists(m.system("lonely.dll")));

  const auto archived = m.corvalis({"unused", "--archive", "--yes"});
  EXPECT_EQ(archived.exitCode, 0) << archived.err;
  // Both listed DLLs are moved, each into the 32Bit or 16Bit subfolder of Bckupdll by its kind,
  // while used.dll, claimed by t.exe, stays.
  EXPECT_NE(archived.out.find("Archived 2 DLLs to C:\\WINNT\\Bckupdll\n"), std::string::npos) << archived.out;
  EXPECT_FALSE(m.exists(m.system("lonely.dll")));
  EXPECT_TRUE(m.exists("C:\\WINNT\\Bckupdll\\32Bit\\lonely.dll"));
  EXPECT_TRUE(m.exists("C:\\WINNT\\Bckupdll\\16Bit\\old16.dll"));
  EXPECT_TRUE(m.exists(m.system("used.dll")));
}

TEST(UnusedCommand, WithoutOfdataTheSearchDoesNotRun) {
  CommandMachine m;
  // With Ofdata.sfc gone from the app folder the command fails with exit code 1 and leaves every
  // DLL in place.
  std::filesystem::remove(m.machine.host(std::string(testing::kApp) + "\\Ofdata.sfc"));
  const auto result = m.corvalis({"unused", "--yes"});
  EXPECT_EQ(result.exitCode, 1) << result.out << result.err;
  EXPECT_TRUE(m.exists(m.system("lonely.dll")));
}

TEST(PropertiesCommand, PrintsTheGeneralAndVersionFields) {
  CommandMachine m;
  pe::ImageSpec spec;
  spec.dll = true;
  spec.version = pe::makeVersionInfo({5, 0, 2195, 6717}, pe::kFileTypeDll, "Maker", "A library", "info.dll");
  m.writeSystem("info.dll", pe::buildImage(spec));
  // The path is typed in lower case, yet the output expected below spells the heading "Info.dll"
  // and the folder "C:\WINNT\system32\".
  const auto shown = m.corvalis({"properties", "c:\\winnt\\system32\\info.dll", "--yes"});
  EXPECT_EQ(shown.exitCode, 0) << shown.err;
  for (const char* line :
       {"Properties of Info.dll\n", "General\n  info.dll\n  Type: DLL File\n",
        "  Location: C:\\WINNT\\system32\\\n", "  Compressed Size: File is not compressed\n",
        "  MS-DOS name: INFO.DLL\n", "  Attributes: Archive\n", "Version\n  File version:: 5.0.2195.6717\n",
        "  Description: A library\n  Copyright: Copyright (C) Maker\n", "  Company Name: Maker\n",
        "  Language: English (United States)\n"})
    EXPECT_NE(shown.out.find(line), std::string::npos) << line << "\n" << shown.out;

  // A file that does not exist gives exit code 1 and nothing at all on standard output.
  const auto missing = m.corvalis({"properties", "C:\\WINNT\\system32\\gone.dll", "--yes"});
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_EQ(missing.out, "");
}

}  // namespace
}  // namespace corvalis::dlltools
