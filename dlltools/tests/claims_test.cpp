/*
 * Checks IsAlwaysUsed and IsNeverLoaded with sample lower-case names: listed names and prefixes
 * match, while near misses and an upper-case form of a listed name do not.
 */
#include "dlltools/claims.h"

#include <gtest/gtest.h>

namespace corvalis::dlltools {
namespace {

TEST(Claims, AlwaysUsedNamesAndPrefixes) {
  for (const char* name :
       {"msvcrt.dll", "ole32.dll", "odbc32.dll", "sqlsrv32.dll", "dxtrans.dll", "d3dim.dll", "dpnet.dll",
        "wmvcore.dll", "dhcpcsvc.dll", "mapi32.dll", "msjet40.dll", "sfc.dll", "pid.dll", "psapi.dll",
        "shell.dll", "vb6stkit.dll", "mpuabmgr.dll", "wowfax.dll"})
    EXPECT_TRUE(IsAlwaysUsed(name)) << name;
  for (const char* name :
       {"shell32.dll", "user32.dll", "kernel32.dll", "foo.dll", "sfc2.dll", "xms.dll", "m.dll", "MSVCRT.DLL"})
    EXPECT_FALSE(IsAlwaysUsed(name)) << name;
}

TEST(Claims, NeverLoadedNames) {
  for (const char* name : {"icvdll16.dll", "wxr95.exe", "profile.dll", "newschdll.dll"})
    EXPECT_TRUE(IsNeverLoaded(name));
  // The same base names with another extension do not match, so each extension is part of the
  // name.
  for (const char* name : {"profile.exe", "wxr95.dll", "icvapi32.dll"}) EXPECT_FALSE(IsNeverLoaded(name));
}

}  // namespace
}  // namespace corvalis::dlltools
