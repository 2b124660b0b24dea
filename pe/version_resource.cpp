/*
 * Reads and writes the version resource tree. TreeReader walks blocks recursively from a byte
 * buffer and turns each block's key, value and children into a Block, in either the 32-bit or the
 * 16-bit layout. parseVersionInfo maps that tree onto VersionInfo, and queryVersionValue reads
 * only as many levels as its path needs before walking the path by key. encodeVersionInfo builds a
 * tree with TreeWriter, whose begin writes a zero length that finish patches later, so each finish
 * must come after every block nested inside it. languageName looks an id up in a fixed table.
 */
#include "pe/version_resource.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include "codepage/codepage.h"
#include "pe/byte_source.h"
#include "pe/version_format.h"

namespace corvalis::pe {
namespace {

using namespace format;

constexpr std::string_view kRootKey = "VS_VERSION_INFO";
constexpr int kMaxDepth = 8;  // root, StringFileInfo, table, string: anything deeper is not a version block

// Rounds up to a multiple of 4, so 5 gives 8 and 8 stays 8; offsets are counted from the start of
// the buffer, which is where the root block begins.
std::uint64_t align4(std::uint64_t offset) { return (offset + 3) & ~std::uint64_t{3}; }

// One block of the tree.
struct Block {
  std::string key;
  bool text = false;
  // The 32-bit layout's UTF-16 key is converted to 8-bit text here, so callers compare keys the
  // same way for both layouts.
  std::string value;  // Windows-1252 text without terminator, or the binary bytes
  std::vector<Block> children;
};

// Where a block stands, which decides how its value reads.
enum class Place { Root, TopLevel, Table, String, Other };

// Holds the buffer, the layout and a depth limit; read recurses once per nesting level and never
// writes.
class TreeReader {
 public:
  // Blocks deeper than `levels` (the root is the first level) are not read.
  TreeReader(std::string_view bytes, bool wide, int levels) : source_(bytes), wide_(wide), levels_(levels) {}

  // The block at `offset`, bounded by `end`; `length` receives its declared length.
  std::optional<Block> read(std::uint64_t offset, std::uint64_t end, int depth, Place place,
                            std::uint64_t& length) const {
    // 6 bytes with the type word, or 4 without it.
    const std::uint64_t header = wide_ ? VersionBlockHeader::kSize : VersionBlockHeader16::kSize;
    // Both layouts start with the same two lengths.
    static_assert(VersionBlockHeader::length.kOffset == VersionBlockHeader16::length.kOffset &&
                  VersionBlockHeader::valueLength.kOffset == VersionBlockHeader16::valueLength.kOffset);
    const auto wLength = fieldAt(source_, offset, VersionBlockHeader::length);
    const auto wValueLength = fieldAt(source_, offset, VersionBlockHeader::valueLength);
    // A block whose declared length is smaller than its own header, or whose header would cross
    // the parent's end, is refused; the parent then stops reading further children.
    if (!wLength || !wValueLength || *wLength < header || offset + header > end) return std::nullopt;
    // The declared length is handed back unclamped, so the caller steps to the next sibling by
    // what the block claims.
    length = *wLength;
    // A block may claim more than its parent holds; it ends where the parent does then.
    const std::uint64_t blockEnd = std::min(end, offset + *wLength);
    Block block;
    std::uint64_t at = offset + header;
    if (wide_) {
      const std::string key = wideBytes(at, blockEnd);
      block.key = codepage::utf16ToAnsi(key, false);
      // Steps past the key's bytes and its 2-byte NUL.
      at += key.size() + 2;
    } else {
      // The key may not run past the block; when no string can be read there the key is left
      // empty.
      block.key = source_.cString(at, static_cast<std::size_t>(blockEnd - at)).value_or("");
      at += block.key.size() + 1;
    }
    // The strings of a string table are text whatever their type word says (some tools write 0);
    // the 16-bit layout has no type word at all.
    block.text =
        place == Place::String || (wide_ && fieldAt(source_, offset, VersionBlockHeader::type) == kTextType);
    // The value starts on the next 4-byte boundary after the key.
    const std::uint64_t valueStart = align4(at);
    // A text value length in the 32-bit layout counts UTF-16 units, so a length of 6 spans 12
    // bytes; otherwise it counts bytes.
    const std::uint64_t unit = block.text && wide_ ? 2 : 1;
    const std::uint64_t valueEnd = std::min(blockEnd, valueStart + *wValueLength * unit);
    if (valueStart < valueEnd) block.value = valueOf(valueStart, blockEnd, valueEnd, block.text);

    // Only the root's children, StringFileInfo's tables and those tables' entries get a place of
    // their own, so under VarFileInfo only the type word makes a value text.
    Place childPlace = Place::Other;
    if (place == Place::Root) childPlace = Place::TopLevel;
    if (place == Place::TopLevel && codepage::ansiEqualNoCase(block.key, "StringFileInfo"))
      childPlace = Place::Table;
    if (place == Place::Table) childPlace = Place::String;
    // With levels 1 only the root is read and its children list stays empty.
    if (depth + 1 < levels_) {
      // With no value the children follow the key directly; otherwise they follow the value's
      // counted extent. Either way they start aligned.
      std::uint64_t child = align4(*wValueLength == 0 ? at : valueEnd);
      while (child < blockEnd) {
        std::uint64_t childLength = 0;
        auto next = read(child, blockEnd, depth + 1, childPlace, childLength);
        // A child that cannot be read ends the list, keeping its earlier siblings.
        if (!next) break;
        block.children.push_back(std::move(*next));
        // Progress is assured because read refuses any length below the header size.
        child = align4(child + childLength);
      }
    }
    return block;
  }

 private:
  std::string valueOf(std::uint64_t start, std::uint64_t blockEnd, std::uint64_t end, bool text) const {
    // A binary value is returned as its exact bytes.
    if (!text) return source_.bytes(start, static_cast<std::size_t>(end - start)).value_or("");
    // A 16-bit text stops at its NUL within the counted extent.
    if (!wide_) return source_.cString(start, static_cast<std::size_t>(end - start)).value_or("");
    // Some compilers count a string's value length in bytes instead of characters: the text runs to
    // its terminator, within the block.
    return codepage::utf16ToAnsi(wideBytes(start, blockEnd), false);
  }

  // The UTF-16LE bytes of a text from start up to its terminator or end.
  std::string wideBytes(std::uint64_t start, std::uint64_t end) const {
    std::string bytes;
    // Only whole 16-bit units are read, so an odd final byte is dropped; an unreadable unit ends
    // the text as a NUL would.
    for (std::uint64_t at = start; at + 2 <= end; at += 2) {
      const auto unit = source_.u16(at).value_or(0);
      if (unit == 0) break;
      // The bytes stay in little-endian order, so the unit 0x0041 becomes 'A' followed by a zero
      // byte.
      bytes += static_cast<char>(unit & 0xFF);
      bytes += static_cast<char>(unit >> 8);
    }
    return bytes;
  }

  MemorySource source_;
  bool wide_;
  int levels_;
};

// The tree down to `levels` levels: a query of the root's own value needs none of the strings below.
std::optional<Block> readTree(std::string_view bytes, int levels = kMaxDepth) {
  // Anything shorter than the 32-bit header is refused.
  if (bytes.size() < 6) return std::nullopt;
  // The 16-bit layout has no type word: its key starts right after the two lengths.
  const bool wide = bytes.substr(4, kRootKey.size() + 1) != std::string(kRootKey) + '\0';
  std::uint64_t length = 0;
  auto root =
      TreeReader(bytes, wide, std::min(levels, kMaxDepth)).read(0, bytes.size(), 0, Place::Root, length);
  // The root key is compared with case, unlike the keys below it.
  if (!root || root->key != kRootKey) return std::nullopt;
  return root;
}

// Writes blocks in the 32-bit layout.
class TreeWriter {
 public:
  // The Ansi layout writes 8-bit keys and texts and leaves out the type word.
  explicit TreeWriter(VersionLayout layout) : wide_(layout == VersionLayout::Unicode) {}

  // Starts a block; returns its offset for finish().
  std::size_t begin(std::string_view key, std::string_view value, bool text) {
    // Each block starts 4-aligned; its length is written as 0 here and set by finish.
    pad();
    const std::size_t start = out_.size();
    put16(0);
    // A text's value length counts characters with the terminator (each Windows-1252 character is
    // one UTF-16 unit); a binary value's counts bytes.
    put16(static_cast<std::uint16_t>(text ? (value.empty() ? 0 : value.size() + 1) : value.size()));
    if (wide_) put16(text ? kTextType : kBinaryType);
    putText(key);
    if (!value.empty()) {
      pad();
      if (text)
        putText(value);
      else
        out_ += value;
    }
    return start;
  }
  void finish(std::size_t start) {
    // The length runs from the block's start to the current end, so it takes in every child and
    // the padding between them.
    const std::size_t length = out_.size() - start;
    // Only the low two bytes of the length are stored, little-endian.
    out_[start] = static_cast<char>(length & 0xFF);
    out_[start + 1] = static_cast<char>((length >> 8) & 0xFF);
  }
  void leaf(std::string_view key, std::string_view value, bool text) { finish(begin(key, value, text)); }
  std::string take() { return std::move(out_); }

 private:
  // Pads relative to the start of the output, matching the reader's alignment from offset 0.
  void pad() {
    while (out_.size() % 4 != 0) out_ += '\0';
  }
  void put16(std::uint32_t v) {
    out_ += static_cast<char>(v & 0xFF);
    out_ += static_cast<char>((v >> 8) & 0xFF);
  }
  // Writes an 8-bit text with a one-byte NUL, or its UTF-16 form with a two-byte NUL.
  void putText(std::string_view ansi) {
    if (!wide_) {
      out_ += ansi;
      out_ += '\0';
      return;
    }
    out_ += codepage::ansiToUtf16(ansi, false);
    put16(0);
  }
  bool wide_;
  std::string out_;
};

// Writes the four bytes little-endian, low byte first.
void put32(std::string& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

}  // namespace

FixedFileInfo::Parts FixedFileInfo::fileVersion() const {
  // Part 0 is the high half of the MS word; 5.0.2195.1 is stored as MS 0x00050000 and LS
  // 0x08930001.
  return {static_cast<std::uint16_t>(fileVersionMS >> 16), static_cast<std::uint16_t>(fileVersionMS),
          static_cast<std::uint16_t>(fileVersionLS >> 16), static_cast<std::uint16_t>(fileVersionLS)};
}
FixedFileInfo::Parts FixedFileInfo::productVersion() const {
  return {static_cast<std::uint16_t>(productVersionMS >> 16), static_cast<std::uint16_t>(productVersionMS),
          static_cast<std::uint16_t>(productVersionLS >> 16), static_cast<std::uint16_t>(productVersionLS)};
}
void FixedFileInfo::setFileVersion(Parts p) {
  fileVersionMS = (std::uint32_t{p[0]} << 16) | p[1];
  fileVersionLS = (std::uint32_t{p[2]} << 16) | p[3];
}
void FixedFileInfo::setProductVersion(Parts p) {
  productVersionMS = (std::uint32_t{p[0]} << 16) | p[1];
  productVersionLS = (std::uint32_t{p[2]} << 16) | p[3];
}

std::string FixedFileInfo::encode() const {
  std::string out;
  // The words are written in the order of their record offsets: 13 words of 4 bytes make the 52.
  for (std::uint32_t v : {signature, structVersion, fileVersionMS, fileVersionLS, productVersionMS,
                          productVersionLS, flagsMask, flags, os, type, subtype, dateMS, dateLS})
    put32(out, v);
  return out;
}

std::optional<FixedFileInfo> FixedFileInfo::decode(std::string_view bytes) {
  static_assert(kSize == FixedFileInfoRecord::kSize);
  Record<FixedFileInfoRecord> r;
  // Input shorter than 52 bytes is refused, and any bytes beyond 52 are ignored.
  if (bytes.size() < kSize || !r.load(MemorySource(bytes), 0)) return std::nullopt;
  FixedFileInfo f;
  f.signature = r[FixedFileInfoRecord::signature];
  f.structVersion = r[FixedFileInfoRecord::structVersion];
  f.fileVersionMS = r[FixedFileInfoRecord::fileVersionMS];
  f.fileVersionLS = r[FixedFileInfoRecord::fileVersionLS];
  f.productVersionMS = r[FixedFileInfoRecord::productVersionMS];
  f.productVersionLS = r[FixedFileInfoRecord::productVersionLS];
  f.flagsMask = r[FixedFileInfoRecord::fileFlagsMask];
  f.flags = r[FixedFileInfoRecord::fileFlags];
  f.os = r[FixedFileInfoRecord::fileOs];
  f.type = r[FixedFileInfoRecord::fileType];
  f.subtype = r[FixedFileInfoRecord::fileSubtype];
  f.dateMS = r[FixedFileInfoRecord::fileDateMS];
  f.dateLS = r[FixedFileInfoRecord::fileDateLS];
  return f;
}

std::string StringTable::keyFor(Translation t) {
  // Eight hexadecimal digits and the NUL; a 16-bit value never needs more than four digits.
  char key[9];
  std::snprintf(key, sizeof key, "%04X%04X", static_cast<unsigned>(t.language),
                static_cast<unsigned>(t.codePage));
  return key;
}

std::optional<VersionInfo> parseVersionInfo(std::string_view block) {
  const auto root = readTree(block);
  if (!root) return std::nullopt;
  VersionInfo info;
  // A root with no value gives no fixed information, and so does a value shorter than 52 bytes.
  info.fixed = root->value.empty() ? std::nullopt : FixedFileInfo::decode(root->value);
  // Top-level keys match without case; blocks other than these two are skipped, and tables and
  // strings keep the order they had in the buffer.
  for (const Block& child : root->children) {
    if (codepage::ansiEqualNoCase(child.key, "StringFileInfo")) {
      for (const Block& table : child.children) {
        StringTable t{table.key, {}};
        for (const Block& s : table.children) t.strings.emplace_back(s.key, s.value);
        info.stringTables.push_back(std::move(t));
      }
    } else if (codepage::ansiEqualNoCase(child.key, "VarFileInfo")) {
      // Engaged even when no Translation entry follows, so a VarFileInfo block without
      // translations stays distinct from having none.
      info.translations.emplace();
      for (const Block& var : child.children) {
        if (!codepage::ansiEqualNoCase(var.key, "Translation")) continue;
        const MemorySource words(var.value);
        // The value is read in 4-byte entries, and a trailing partial entry is ignored.
        for (std::uint64_t at = 0; at + TranslationEntry::kSize <= var.value.size();
             at += TranslationEntry::kSize) {
          Record<TranslationEntry> entry;
          if (!entry.load(words, at)) break;
          info.translations->push_back(
              {entry[TranslationEntry::language], entry[TranslationEntry::codePage]});
        }
      }
    }
  }
  return info;
}

std::string encodeVersionInfo(const VersionInfo& info, VersionLayout layout) {
  TreeWriter w(layout);
  // The root is binary: 52 bytes of fixed information, or no value when there is none.
  const std::size_t root = w.begin(kRootKey, info.fixed ? info.fixed->encode() : std::string(), false);
  if (!info.stringTables.empty()) {
    // StringFileInfo is written only when there are tables, but VarFileInfo is written whenever
    // translations is engaged, even if empty, so both cases survive a parse and encode.
    const std::size_t sfi = w.begin("StringFileInfo", "", true);
    for (const StringTable& table : info.stringTables) {
      const std::size_t t = w.begin(table.key, "", true);
      for (const auto& [name, value] : table.strings) w.leaf(name, value, true);
      w.finish(t);
    }
    w.finish(sfi);
  }
  if (info.translations) {
    const std::size_t vfi = w.begin("VarFileInfo", "", true);
    std::string words;
    for (const Translation& t : *info.translations)
      put32(words, t.language | (std::uint32_t{t.codePage} << 16));
    w.leaf("Translation", words, false);
    w.finish(vfi);
  }
  // The root is finished last, so its length covers everything written.
  w.finish(root);
  return w.take();
}

std::optional<std::string> queryVersionValue(std::string_view block, std::string_view path) {
  // Counts non-empty components: "\StringFileInfo\040904B0\ProductName" has 3, giving 4 levels;
  // "\" gives 1, the root alone.
  int levels = 1;
  for (std::size_t start = 0; start <= path.size();) {
    const std::size_t end = std::min(path.find('\\', start), path.size());
    if (end > start) ++levels;
    start = end + 1;
  }
  const auto root = readTree(block, levels);
  if (!root) return std::nullopt;
  const Block* node = &*root;
  std::size_t start = 0;
  while (start <= path.size()) {
    const std::size_t end = std::min(path.find('\\', start), path.size());
    const std::string_view part = path.substr(start, end - start);
    start = end + 1;
    // Empty components from leading, doubled or trailing backslashes are skipped.
    if (part.empty()) continue;
    const Block* next = nullptr;
    // When keys repeat, the first match is taken.
    for (const Block& child : node->children)
      if (codepage::ansiEqualNoCase(child.key, part)) {
        next = &child;
        break;
      }
    if (!next) return std::nullopt;
    node = next;
  }
  // A text gets its NUL back; "\" returns the root's value bytes as they were read.
  return node->text ? node->value + '\0' : node->value;
}

std::string languageName(std::uint32_t languageId) {
  static const std::map<std::uint32_t, std::string_view> kNames = {
      {0x0401, "Arabic (Saudi Arabia)"},
      {0x0402, "Bulgarian"},
      {0x0403, "Catalan"},
      {0x0404, "Chinese (Taiwan)"},
      {0x0405, "Czech"},
      {0x0406, "Danish"},
      {0x0407, "German (Germany)"},
      {0x0408, "Greek"},
      {0x0409, "English (United States)"},
      {0x040A, "Spanish (Traditional Sort)"},
      {0x040B, "Finnish"},
      {0x040C, "French (France)"},
      {0x040D, "Hebrew"},
      {0x040E, "Hungarian"},
      {0x040F, "Icelandic"},
      {0x0410, "Italian (Italy)"},
      {0x0411, "Japanese"},
      {0x0412, "Korean"},
      {0x0413, "Dutch (Netherlands)"},
      {0x0414, "Norwegian (Bokm\xE5l)"},
      {0x0415, "Polish"},
      {0x0416, "Portuguese (Brazil)"},
      {0x0418, "Romanian"},
      {0x0419, "Russian"},
      {0x041A, "Croatian"},
      {0x041B, "Slovak"},
      {0x041C, "Albanian"},
      {0x041D, "Swedish"},
      {0x041E, "Thai"},
      {0x041F, "Turkish"},
      {0x0420, "Urdu"},
      {0x0421, "Indonesian"},
      {0x0422, "Ukrainian"},
      {0x0423, "Belarusian"},
      {0x0424, "Slovenian"},
      {0x0425, "Estonian"},
      {0x0426, "Latvian"},
      {0x0427, "Lithuanian"},
      {0x0429, "Farsi"},
      {0x042A, "Vietnamese"},
      {0x042B, "Armenian"},
      {0x042C, "Azeri (Latin)"},
      {0x042D, "Basque"},
      {0x042F, "FYRO Macedonian"},
      {0x0436, "Afrikaans"},
      {0x0437, "Georgian"},
      {0x0438, "Faroese"},
      {0x0439, "Hindi"},
      {0x043E, "Malay (Malaysia)"},
      {0x043F, "Kazakh"},
      {0x0441, "Swahili"},
      {0x0443, "Uzbek (Latin)"},
      {0x0444, "Tatar"},
      {0x0456, "Galician"},
      {0x0801, "Arabic (Iraq)"},
      {0x0804, "Chinese (PRC)"},
      {0x0807, "German (Switzerland)"},
      {0x0809, "English (United Kingdom)"},
      {0x080A, "Spanish (Mexico)"},
      {0x080C, "French (Belgium)"},
      {0x0810, "Italian (Switzerland)"},
      {0x0813, "Dutch (Belgium)"},
      {0x0814, "Norwegian (Nynorsk)"},
      {0x0816, "Portuguese (Portugal)"},
      {0x081A, "Serbian (Latin)"},
      {0x081D, "Swedish (Finland)"},
      {0x082C, "Azeri (Cyrillic)"},
      {0x0843, "Uzbek (Cyrillic)"},
      {0x0C01, "Arabic (Egypt)"},
      {0x0C04, "Chinese (Hong Kong S.A.R.)"},
      {0x0C07, "German (Austria)"},
      {0x0C09, "English (Australia)"},
      {0x0C0A, "Spanish (International Sort)"},
      {0x0C0C, "French (Canada)"},
      {0x0C1A, "Serbian (Cyrillic)"},
      {0x1004, "Chinese (Singapore)"},
      {0x1007, "German (Luxembourg)"},
      {0x1009, "English (Canada)"},
      {0x100A, "Spanish (Guatemala)"},
      {0x100C, "French (Switzerland)"},
      {0x1404, "Chinese (Macau S.A.R.)"},
      {0x1407, "German (Liechtenstein)"},
      {0x1409, "English (New Zealand)"},
      {0x140A, "Spanish (Costa Rica)"},
      {0x140C, "French (Luxembourg)"},
      {0x1809, "English (Ireland)"},
      {0x180A, "Spanish (Panama)"},
      {0x180C, "French (Monaco)"},
      {0x1C09, "English (South Africa)"},
      {0x1C0A, "Spanish (Dominican Republic)"},
      {0x2009, "English (Jamaica)"},
      {0x200A, "Spanish (Venezuela)"},
      {0x2409, "English (Caribbean)"},
      {0x240A, "Spanish (Colombia)"},
      {0x2809, "English (Belize)"},
      {0x280A, "Spanish (Peru)"},
      {0x2C09, "English (Trinidad)"},
      {0x2C0A, "Spanish (Argentina)"},
      {0x3009, "English (Zimbabwe)"},
      {0x300A, "Spanish (Ecuador)"},
      {0x3409, "English (Philippines)"},
      {0x340A, "Spanish (Chile)"},
  };
  const auto it = kNames.find(languageId);
  // Any id not in the table, 0 included, gives "Language Neutral".
  return std::string(it == kNames.end() ? "Language Neutral" : it->second);
}

}  // namespace corvalis::pe
