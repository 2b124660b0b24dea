#pragma once
// The version resource (VS_VERSIONINFO): a tree of blocks, each a length, a value length, a type,
// a key and a value, with the fixed file information at the root, string tables under
// "StringFileInfo" and the translation table under "VarFileInfo".
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace corvalis::pe {

inline constexpr std::uint32_t kFixedFileInfoSignature = 0xFEEF04BD;

// Fixed file information words.
inline constexpr std::uint32_t kOsNtWindows32 = 0x40004;
inline constexpr std::uint32_t kOsDosWindows16 = 0x10001;
inline constexpr std::uint32_t kOsDosWindows32 = 0x10004;
inline constexpr std::uint32_t kFileTypeApp = 1;
inline constexpr std::uint32_t kFileTypeDll = 2;
inline constexpr std::uint32_t kFileTypeDriver = 3;
inline constexpr std::uint32_t kFileTypeFont = 4;
inline constexpr std::uint32_t kFileTypeVxd = 5;
inline constexpr std::uint32_t kFileTypeStaticLib = 7;

// VS_FIXEDFILEINFO, 52 bytes.
struct FixedFileInfo {
  static constexpr std::size_t kSize = 52;
  std::uint32_t signature = kFixedFileInfoSignature;
  std::uint32_t structVersion = 0x00010000;
  std::uint32_t fileVersionMS = 0, fileVersionLS = 0;
  std::uint32_t productVersionMS = 0, productVersionLS = 0;
  std::uint32_t flagsMask = 0x3F;
  std::uint32_t flags = 0;
  std::uint32_t os = kOsNtWindows32;
  std::uint32_t type = kFileTypeApp;
  std::uint32_t subtype = 0;
  std::uint32_t dateMS = 0, dateLS = 0;

  // Versions as four 16-bit parts, most significant first (5.0.2195.1).
  using Parts = std::array<std::uint16_t, 4>;
  Parts fileVersion() const;
  Parts productVersion() const;
  void setFileVersion(Parts parts);
  void setProductVersion(Parts parts);

  std::string encode() const;
  // nullopt unless there are 52 bytes; the signature is not checked (callers decide).
  static std::optional<FixedFileInfo> decode(std::string_view bytes);
  bool operator==(const FixedFileInfo&) const = default;
};

struct Translation {
  std::uint16_t language = 0x0409;
  std::uint16_t codePage = 1200;
  bool operator==(const Translation&) const = default;
};

struct StringTable {
  std::string key = "040904B0";  // language and code page as eight hexadecimal digits
  std::vector<std::pair<std::string, std::string>> strings;  // name, value (Windows-1252)

  // "040904B0" for (0x0409, 1200).
  static std::string keyFor(Translation translation);
  bool operator==(const StringTable&) const = default;
};

struct VersionInfo {
  std::optional<FixedFileInfo> fixed = FixedFileInfo{};
  std::vector<StringTable> stringTables;
  std::optional<std::vector<Translation>> translations;  // nullopt: no VarFileInfo block at all
  bool operator==(const VersionInfo&) const = default;
};

// Reads a VS_VERSIONINFO block, in the 32-bit layout (UTF-16 keys) or the 16-bit one (8-bit keys);
// nullopt unless its root is "VS_VERSION_INFO".
std::optional<VersionInfo> parseVersionInfo(std::string_view block);

// The two layouts of the block: 32-bit images hold UTF-16 keys and texts and a type word in each
// block; 16-bit images hold 8-bit keys and texts and no type word.
enum class VersionLayout { Unicode, Ansi };

// The block as a resource compiler writes it, texts given in Windows-1252; StringFileInfo before
// VarFileInfo.
std::string encodeVersionInfo(const VersionInfo& info, VersionLayout layout = VersionLayout::Unicode);

// VerQueryValue over a block: the value of the block a path names, its components matched without
// case. "\" is the root (the 52 bytes of fixed information); a text value comes as Windows-1252 with
// its terminating NUL; a binary value as its bytes ("\VarFileInfo\Translation": language and code page
// words). nullopt when no block has that path or the root is not "VS_VERSION_INFO".
std::optional<std::string> queryVersionValue(std::string_view block, std::string_view path);

// VerLanguageName: the English name of a language id ("English (United States)" for 0x0409);
// "Language Neutral" for 0 and for every id it does not know.
std::string languageName(std::uint32_t languageId);

}  // namespace corvalis::pe
