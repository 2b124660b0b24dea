/*
 * Turns a registry value's type and raw bytes into a RegValue. Strings are kept as stored, and
 * DWORDs become unsigned little-endian numbers. Short binary-like data becomes a signed number
 * from its first four bytes, while longer data and the opaque types become compact hex.
 * Multi-strings are joined with "; ". The file also replaces one leading folder variable, matched
 * from a table without regard to case, by whatever the caller's lookup returns.
 */
#include "support/value_rendering.h"

#include "codepage/codepage.h"
#include "platform/registry.h"

namespace corvalis::support {
namespace {

using namespace corvalis::platform;

// A little-endian number from at most the first four bytes; missing bytes count as 0.
std::uint32_t littleEndian32(std::string_view data) {
  std::uint32_t v = 0;
  for (std::size_t i = 0; i < 4 && i < data.size(); ++i)
    v |= static_cast<std::uint32_t>(static_cast<unsigned char>(data[i])) << (8 * i);
  return v;
}

// REG_MULTI_SZ as one line: each NUL becomes "; ", the final separator goes.
std::string multiStringText(std::string_view data) {
  std::string out;
  // Each NUL grows to two characters, so twice the input size is enough.
  out.reserve(data.size() * 2);
  for (char c : data) {
    if (c == '\0')
      out += "; ";
    else
      out += c;
  }
  // A list too short to carry its closing separator has nothing to show.
  if (out.size() < 2) return {};
  // Drops the separator the final NUL produced: "a\0b\0\0" becomes "a; b; ; ", then "a; b; ".
  out.resize(out.size() - 2);
  // When the list ended with a doubled NUL, a space is left at the end and is removed here, giving
  // "a; b;".
  if (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

struct Variable {
  FolderVariable which;
  std::string_view name;
  bool needsQuote;  // expanded only inside a quoted command line
};
// The names are written in lower case, but matching is done without regard to case, and the first
// match wins.
constexpr Variable kVariables[] = {
    {FolderVariable::SystemRoot, "%systemroot%", false},
    {FolderVariable::ProgramFiles, "%programfiles%", false},
    {FolderVariable::CommonProgramFiles, "%commonprogramfiles%", false},
    {FolderVariable::UserAppData, "%userappdata%", true},
};

}  // namespace

std::string hexText(std::string_view data) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(data.size() * 2);
  for (char c : data) {
    const auto b = static_cast<unsigned char>(c);
    // The high digit is written only when it is nonzero: 0x0A gives "A", 0x00 gives "0", 0x10
    // gives "10".
    if (b >= 16) out += kDigits[b >> 4];
    out += kDigits[b & 15];
  }
  return out;
}

RegValue renderValueData(std::uint32_t type, std::string_view data, bool& isString) {
  // Cleared first, so every branch that is not a string reports false.
  isString = false;
  switch (type) {
    case kRegSz:
      isString = true;
      return RegValue(std::string(data));
    case kRegExpandSz:
      isString = true;
      // A REG_EXPAND_SZ of one byte or none (a bare terminator) gives an empty value.
      if (data.size() <= 1) return RegValue();
      return RegValue(std::string(data));
    case kRegDword:
      return RegValue::number(littleEndian32(data));
    case kRegNone:
    case kRegBinary:
    case kRegResourceRequirementsList:
      // At most eight bytes give a signed number read from the first four bytes only, so
      // "\x02\0\0\0\xFF\xFF\xFF\xFF" gives 2.
      if (data.size() <= 8) return RegValue::number(static_cast<std::int32_t>(littleEndian32(data)));
      return RegValue(hexText(data));
    case kRegDwordBigEndian:
    case kRegResourceList:
    case kRegFullResourceDescriptor:
      return RegValue(hexText(data));
    case kRegMultiSz:
      return RegValue(multiStringText(data));
    default:
      // Unlisted types, such as REG_LINK, give an empty value.
      return RegValue();
  }
}

std::string expandFolderVariable(std::string_view text, const FolderLookup& lookup) {
  const bool quoted = !text.empty() && text.front() == '"';
  // The quote is stripped for matching and put back in front of the result.
  if (quoted) text.remove_prefix(1);
  std::string out = quoted ? "\"" : "";
  for (const auto& v : kVariables) {
    // A variable marked needsQuote is tried only when the text began with a quote.
    if (v.needsQuote && !quoted) continue;
    if (text.size() >= v.name.size() && codepage::ansiEqualNoCase(text.substr(0, v.name.size()), v.name)) {
      out += lookup(v.which);
      text.remove_prefix(v.name.size());
      // Only the first variable is replaced; the rest of the text is appended as it stands.
      break;
    }
  }
  out += text;
  return out;
}

}  // namespace corvalis::support
