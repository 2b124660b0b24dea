/*
 * Reads one file's version block through the platform and turns it into the texts CFileVersionInfo
 * hands out. SetFullPathName resolves the path and calls Refresh, which parses the block into
 * fixed numbers and string tables. The free functions format the fixed words, and tableOf and
 * queryString find the strings of the first translation's table, falling back to the US English
 * table when that table lacks a company name. Refresh overwrites only the members it reaches, so a
 * block without fixed information or without translations leaves the earlier values of those
 * members in place. PredefinedName and PredefinedValue give the same fifteen strings by number.
 */
#include "fileinfo/file_version_info.h"

#include <array>
#include <cstdio>

#include "codepage/codepage.h"
#include "pe/version_resource.h"
#include "platform/version_info.h"

namespace corvalis::fileinfo {
namespace {

// SetFullPathName ignores a resolved path of 260 characters or more and keeps the old path and
// values.
constexpr std::size_t kMaxPath = 260;
// The language tried when the first translation's table has no CompanyName; it is combined with
// the translation's own code page.
constexpr std::uint16_t kUsEnglish = 0x0409;

std::uint16_t lowWord(std::uint32_t value) { return static_cast<std::uint16_t>(value & 0xFFFF); }
std::uint16_t highWord(std::uint32_t value) { return static_cast<std::uint16_t>(value >> 16); }

// Pads with zeros to at least `digits` digits and never cuts a longer number, so padded(2195, 2)
// gives "2195" and padded(950, 4) gives "0950".
std::string padded(unsigned value, int digits) {
  std::array<char, 16> text{};
  std::snprintf(text.data(), text.size(), "%0*u", digits, value);
  return text.data();
}

// Gives four upper-case hex digits, one half of a string-table key: language 0 gives "0000" and
// code page 1200 gives "04B0".
std::string hexPadded(std::uint16_t value) {
  std::array<char, 8> text{};
  std::snprintf(text.data(), text.size(), "%04X", static_cast<unsigned>(value));
  return text.data();
}

// Indexed by the same numbers PredefinedValue switches on, so the two must stay in the same order.
const std::array<const char*, CFileVersionInfo::kPredefinedCount> kPredefinedNames = {
    "Language",        "Comments",        "Company Name",     "File Description",  "File Version",
    "Internal Name",   "Legal Copyright", "Legal Trademarks", "Original Filename", "Product Name",
    "Product Version", "Private Build",   "Special Build",    "LegalTrademarks1",  "LegalTrademarks2"};

// The string table a block key names ("040904B0"), compared without case as VerQueryValue does.
const pe::StringTable* tableOf(const pe::VersionInfo& info, const std::string& key) {
  // The first table whose key matches wins; null when none matches, which queryString turns into
  // "" for every name.
  for (const pe::StringTable& table : info.stringTables)
    if (codepage::ansiEqualNoCase(table.key, key)) return &table;
  return nullptr;
}

// QueryString: the value's text up to its terminator, "" when the table or the value is missing.
std::string queryString(const pe::StringTable* table, std::string_view name) {
  if (table == nullptr) return {};
  for (const auto& [key, value] : table->strings) {
    if (!codepage::ansiEqualNoCase(key, name)) continue;
    // Without a NUL, find gives npos and substr keeps the whole value.
    return value.substr(0, value.find('\0'));
  }
  return {};
}

}  // namespace

std::string VersionNumbersText(std::uint32_t ms, std::uint32_t ls) {
  // The major part is not padded, and only the high word of ls picks the branch, so build 0 drops
  // the build digits entirely instead of printing "00".
  std::string text = std::to_string(highWord(ms)) + "." + padded(lowWord(ms), 2) + ".";
  if (highWord(ls) >= 1)
    text += padded(highWord(ls), 2) + padded(lowWord(ls), 2);
  else
    text += padded(lowWord(ls), 4);
  return text;
}

std::string FileFlagsText(std::uint32_t flags) {
  static constexpr std::array<std::pair<std::uint32_t, const char*>, 6> kWords = {{{0x1, "Debug "},
                                                                                   {0x2, "PreRel "},
                                                                                   {0x4, "Patched "},
                                                                                   {0x8, "Private "},
                                                                                   {0x10, "Info "},
                                                                                   {0x20, "Special "}}};
  std::string text;
  // Words follow in bit order, each with a trailing blank that is cut at the end: flags 0x3 give
  // "Debug PreRel", and flags with no listed bit give "".
  for (const auto& [bit, word] : kWords)
    if ((flags & bit) != 0) text += word;
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

std::string FileOsText(std::uint32_t os) {
  // Only the exact combined words listed match; a value with just one of its halves, such as
  // 0x40000, gives "Unknown".
  switch (os) {
    case 0x10001:
      return "DOS-Win16";
    case 0x10004:
      return "DOS-Win32";
    case 0x20002:
      return "OS/2-16 PM-16";
    case 0x30003:
      return "OS/2-16 PM-32";
    case 0x40004:
      return "NT-Win32";
    default:
      return "Unknown";
  }
}

std::string FileTypeText(std::uint32_t type) {
  switch (type) {
    case 1:
      return "Application";
    case 2:
      return "DLL";
    case 3:
      return "Driver";
    case 4:
      return "Font";
    case 5:
      return "VxD";
    case 7:
      return "Lib";
    default:
      return "Unknown";
  }
}

std::string FileSubTypeText(std::uint32_t type, std::uint32_t subtype) {
  static constexpr std::array<const char*, 11> kDrivers = {
      "Unknown",     "Printer drv", "Keyboard drv", "Language drv", "Display drv", "Mouse drv",
      "Network drv", "System drv",  "Installable",  "Sound drv",    "Comm drv"};
  static constexpr std::array<const char*, 3> kFonts = {"Raster Font", "Vector Font", "TrueType Font"};
  // Driver subtypes index from 0, so 0 gives "Unknown". Font subtypes start at 1, so subtype 2
  // takes kFonts[1], "Vector Font", and a font subtype of 0 or above 3 gives "".
  if (type == 3 && subtype < kDrivers.size()) return kDrivers[subtype];
  if (type == 4 && subtype >= 1 && subtype <= kFonts.size()) return kFonts[subtype - 1];
  return {};
}

void CFileVersionInfo::SetFullPathName(std::string_view path) {
  std::string full = platform_.files().fullPathName(path);
  if (full.empty() || full.size() >= kMaxPath) return;
  fullPathName_ = std::move(full);
  Refresh();
}

void CFileVersionInfo::Refresh() {
  std::string block;
  // GetFileVersionInfo finds no block exactly where GetFileVersionInfoSize answers 0: one read does
  // both.
  if (!platform::getFileVersionInfo(platform_.files(), fullPathName_, block)) {
    available_ = false;
    return;
  }
  available_ = true;
  // A block that does not parse leaves Available true and every text as it was.
  const auto info = pe::parseVersionInfo(block);
  if (!info) return;
  if (info->fixed) {
    const pe::FixedFileInfo& fixed = *info->fixed;
    verStructure_ =
        std::to_string(highWord(fixed.structVersion)) + "." + std::to_string(lowWord(fixed.structVersion));
    verFile_ = VersionNumbersText(fixed.fileVersionMS, fixed.fileVersionLS);
    verProduct_ = VersionNumbersText(fixed.productVersionMS, fixed.productVersionLS);
    fileFlags_ = FileFlagsText(fixed.flags);
    fileOs_ = FileOsText(fixed.os);
    fileType_ = FileTypeText(fixed.type);
    if (std::string subtype = FileSubTypeText(fixed.type, fixed.subtype); !subtype.empty())
      fileSubType_ = std::move(subtype);
  }
  // Without translations neither Language nor any string is read, so all of them keep their
  // earlier values.
  if (!info->translations || info->translations->empty()) return;
  // Only the first translation counts, even when the block lists more.
  const pe::Translation translation = info->translations->front();
  language_ = platform::verLanguageName(translation.language);

  const pe::StringTable* table =
      tableOf(*info, hexPadded(translation.language) + hexPadded(translation.codePage));
  companyName_ = queryString(table, "CompanyName");
  // The US English table replaces the translation's table only when it has a non-empty
  // CompanyName; it then serves every string below, so all of them come from one table.
  if (companyName_.empty()) {
    const pe::StringTable* english = tableOf(*info, hexPadded(kUsEnglish) + hexPadded(translation.codePage));
    std::string company = queryString(english, "CompanyName");
    if (!company.empty()) {
      table = english;
      companyName_ = std::move(company);
    }
  }
  // With no matching table every string below becomes "".
  comments_ = queryString(table, "Comments");
  m_VerDescription = queryString(table, "FileDescription");
  fileVersion_ = queryString(table, "FileVersion");
  internalName_ = queryString(table, "InternalName");
  m_VerCopyright = queryString(table, "LegalCopyright");
  legalTrademarks_ = queryString(table, "LegalTrademarks");
  originalFilename_ = queryString(table, "OriginalFilename");
  productName_ = queryString(table, "ProductName");
  productVersion_ = queryString(table, "ProductVersion");
  privateBuild_ = queryString(table, "PrivateBuild");
  specialBuild_ = queryString(table, "SpecialBuild");
  legalTrademarks1_ = queryString(table, "LegalTrademarks1");
  legalTrademarks2_ = queryString(table, "LegalTrademarks2");
}

// Static, because the names do not depend on the file that was read.
std::string CFileVersionInfo::PredefinedName(int which) {
  if (which < 0 || which >= kPredefinedCount) return {};
  return kPredefinedNames[static_cast<std::size_t>(which)];
}

std::string CFileVersionInfo::PredefinedValue(int which) const {
  switch (which) {
    case 0:
      return language_;
    case 1:
      return comments_;
    case 2:
      return companyName_;
    case 3:
      return m_VerDescription;
    case 4:
      return fileVersion_;
    case 5:
      return internalName_;
    case 6:
      return m_VerCopyright;
    case 7:
      return legalTrademarks_;
    case 8:
      return originalFilename_;
    case 9:
      return productName_;
    case 10:
      return productVersion_;
    case 11:
      return privateBuild_;
    case 12:
      return specialBuild_;
    case 13:
      return legalTrademarks1_;
    case 14:
      return legalTrademarks2_;
    default:
      return {};
  }
}

}  // namespace corvalis::fileinfo
