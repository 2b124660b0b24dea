/*
 * Classifies a module name by exact matches against fixed lists and by prefix tests. IsAlwaysUsed
 * is true for a name in any of three lists or starting with any of eleven prefixes; IsNeverLoaded
 * is true only for a name in its one list. All comparisons are case-sensitive, so a name matches
 * only in the lower case these lists use.
 */
#include "dlltools/claims.h"

#include <array>

namespace corvalis::dlltools {
namespace {

constexpr std::array<std::string_view, 4> kRuntimeNames = {"mpuabmgr.dll", "msvcr70.dll", "vb5stkit.dll",
                                                           "vb6stkit.dll"};
constexpr std::array<std::string_view, 2> kProtectionNames = {"sfc.dll", "pid.dll"};
constexpr std::array<std::string_view, 25> kComponentNames = {
    "hlp95en.dll", "pdm.dll",   "smtpctrs.dll", "snprfdll.dll", "storprop.dll",
    "dt_ctrl.dll", "usbui.dll", "adsiisex.dll", "commtb32.dll", "rsrc32.dll",
    "wowfax.dll",  "fm20.dll",  "athprxy.dll",  "fm20enu.dll",  "mfc42enu.dll",
    "vbame.dll",   "scp32.dll", "docobj.dll",   "winsspi.dll",  "contab32.dll",
    "cdrtc.dll",   "ncxp.dll",  "shell.dll",    "minet32.dll",  "psapi.dll"};
// These short prefixes match broadly: "ms" alone also covers every name starting with "msj" as
// well as "msvcr70.dll".
constexpr std::array<std::string_view, 8> kFamilyPrefixes = {"ole", "dhcp", "sql", "wmv",
                                                             "dpn", "dx",   "ms",  "d3"};
constexpr std::array<std::string_view, 9> kNeverLoaded = {"icvdll16.dll", "icvapi.dll",    "symtrhk.dll",
                                                          "rsshlext.dll", "newschdll.dll", "wxr95.exe",
                                                          "wxi95.exe",    "qdthk32.dll",   "profile.dll"};

// A linear scan with exact, case-sensitive equality, cheap for lists of at most 25 entries.
template <std::size_t N>
bool isOneOf(std::string_view name, const std::array<std::string_view, N>& names) {
  for (std::string_view n : names)
    if (name == n) return true;
  return false;
}

}  // namespace

// Tests run left to right and stop at the first hit; for example, "msvcrt.dll" is in no list but
// is caught by the "ms" prefix.
bool IsAlwaysUsed(std::string_view name) {
  return isOneOf(name, kRuntimeNames) || name.starts_with("odbc") || name.starts_with("msj") ||
         isOneOf(name, kProtectionNames) || name.starts_with("mapi") || isOneOf(name, kComponentNames) ||
         [name] {
           for (std::string_view prefix : kFamilyPrefixes)
             if (name.starts_with(prefix)) return true;
           return false;
         }();
}

// Unlike IsAlwaysUsed, this check uses no prefixes: only the exact names listed match.
bool IsNeverLoaded(std::string_view name) { return isOneOf(name, kNeverLoaded); }

}  // namespace corvalis::dlltools
