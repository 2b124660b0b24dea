// The installed names of installation source files.
#include "database/installed_name.h"

#include <gtest/gtest.h>

namespace corvalis::database {
namespace {

// A Compressed name ends in an underscore after a recognised two-letter extension, and its
// installed name swaps the underscore for a lowercase letter while keeping the rest's case, so
// "comctl32.Oc_" gives "comctl32.Ocx". An underscore after an unrecognised extension, as in
// "SETUP.IN_", makes the name Other, and only Compressed names get an installed name.
TEST(InstalledName, CompressedKindsTakeTheirLetterAndOthersYieldNone) {
  struct Case {
    const char* source;
    SourceKind kind;
    std::optional<std::string> installed;
  };
  const Case cases[] = {
      {"NOTEPAD.EX_", SourceKind::Compressed, "NOTEPAD.EXe"},
      {"KERNEL32.DL_", SourceKind::Compressed, "KERNEL32.DLl"},
      {"comctl32.Oc_", SourceKind::Compressed, "comctl32.Ocx"},
      {"VMM32.VX_", SourceKind::Compressed, "VMM32.VXd"},
      {"NDIS.SY_", SourceKind::Compressed, "NDIS.SYs"},
      {"VGA.DR_", SourceKind::Compressed, "VGA.DRv"},
      {"WINNT32.EXE", SourceKind::Uncompressed, std::nullopt},
      {"x.Dll", SourceKind::Uncompressed, std::nullopt},
      {"SETUP.IN_", SourceKind::Other, std::nullopt},
      {"HELP.HL_", SourceKind::Other, std::nullopt},
      {"README.TXT", SourceKind::Other, std::nullopt},
      {"_", SourceKind::Other, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    EXPECT_EQ(ClassifySourceName(c.source), c.kind);
    EXPECT_EQ(InstalledNameOf(c.source), c.installed);
  }
}

}  // namespace
}  // namespace corvalis::database
