/*
 * Reads a cabinet's header, folder entries and file entries straight from its bytes, and checks
 * its data blocks without decompressing them. Reader gives bounds checks and little-endian reads
 * over the byte view. readDirectory walks the header, the optional reserve area, the folders and
 * then the files, filling the members as it goes. It returns the first problem text, or an empty
 * text when all checks pass. Find matches names without regard to case, and CabinetFileLists reads
 * a file and asks Find.
 */
#include "database/cabinet_directory.h"

#include <map>

#include "codepage/codepage.h"

namespace corvalis::database {
namespace {

constexpr std::size_t kHeaderSize = 36;
constexpr std::uint16_t kPreviousCabinet = 0x1;
constexpr std::uint16_t kNextCabinet = 0x2;
constexpr std::uint16_t kReservePresent = 0x4;
// A member continued from or into another cabinet of a chain, which a single last-save cabinet never has.
constexpr std::uint16_t kFirstContinuedFolder = 0xFFFD;

class Reader {
 public:
  explicit Reader(std::string_view bytes) : bytes_(bytes) {}
  bool has(std::size_t at, std::size_t count) const {
    // Tests at first and then compares count with what remains, so at + count is never computed
    // and cannot wrap.
    return at <= bytes_.size() && count <= bytes_.size() - at;
  }
  std::uint32_t u8(std::size_t at) const { return static_cast<unsigned char>(bytes_[at]); }
  std::uint32_t u16(std::size_t at) const { return u8(at) | u8(at + 1) << 8; }
  // Little-endian order: the byte at the lowest offset is the least significant.
  std::uint32_t u32(std::size_t at) const { return u16(at) | u16(at + 2) << 16; }
  // A NUL-ended text starting at `at`; nullopt when the file ends first.
  std::optional<std::string> text(std::size_t& at) const {
    const std::size_t end = bytes_.find('\0', at);
    if (end == std::string_view::npos) return std::nullopt;
    std::string result(bytes_.substr(at, end - at));
    at = end + 1;
    return result;
  }
  std::string_view slice(std::size_t at, std::size_t count) const { return bytes_.substr(at, count); }
  std::size_t size() const { return bytes_.size(); }

 private:
  std::string_view bytes_;
};

// The data block checksum: the 32-bit little-endian words xor-ed, a short tail taken high byte first.
std::uint32_t checksum(std::string_view data, std::uint32_t seed) {
  std::uint32_t sum = seed;
  std::size_t i = 0;
  for (; i + 4 <= data.size(); i += 4)
    sum ^= static_cast<std::uint32_t>(static_cast<unsigned char>(data[i])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(data[i + 1])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(data[i + 2])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(data[i + 3])) << 24;
  std::uint32_t tail = 0;
  for (; i < data.size(); ++i) tail = tail << 8 | static_cast<unsigned char>(data[i]);
  return sum ^ tail;
}

// The offset of the folder's first data block and how many blocks it has.
struct Folder {
  std::uint32_t firstBlock = 0;
  std::uint32_t blocks = 0;
};

std::string readDirectory(const Reader& r, CabinetDirectory& directory) {
  if (!r.has(0, kHeaderSize) || r.slice(0, 4) != "MSCF") return "it is not a cabinet";
  // The members are listed even from a cabinet of the wrong size, so that a restore can tell a file
  // the cabinet lacks from one it cannot give back.
  std::string sizeProblem;
  if (r.u32(8) != r.size())
    sizeProblem =
        "its header gives " + std::to_string(r.u32(8)) + " bytes, the file has " + std::to_string(r.size());
  // Header fields: offset 16 gives the first file entry, 26 the folder count, 28 the file count
  // and 30 the flags.
  const std::uint32_t firstFile = r.u32(16);
  const std::uint32_t folderCount = r.u16(26);
  const std::uint32_t fileCount = r.u16(28);
  const std::uint32_t flags = r.u16(30);
  std::size_t at = kHeaderSize;
  std::uint32_t folderReserve = 0;
  std::uint32_t blockReserve = 0;
  // The reserve area holds a two-byte header reserve size and one-byte folder and block reserve
  // sizes. The header reserve is skipped, and the other two widen every folder entry and every
  // data block header.
  if (flags & kReservePresent) {
    if (!r.has(at, 4)) return "its header is cut short";
    const std::uint32_t headerReserve = r.u16(at);
    folderReserve = r.u8(at + 2);
    blockReserve = r.u8(at + 3);
    at += 4 + headerReserve;
  }
  // A chained cabinet is refused before any folder or member is read, so its directory lists
  // nothing.
  if (flags & (kPreviousCabinet | kNextCabinet)) return "it is part of a chain of cabinets";

  std::vector<Folder> folders;
  // Only the first-block offset (4 bytes) and the block count (2 bytes) of each 8-byte entry are
  // read.
  for (std::uint32_t i = 0; i < folderCount; ++i, at += 8 + folderReserve) {
    if (!r.has(at, 8 + folderReserve)) return "its folder entries are cut short";
    folders.push_back({r.u32(at), r.u16(at + 4)});
  }
  std::map<std::uint32_t, std::uint64_t> folderBytes;  // what each folder's members need unpacked
  // File entries are found through the header's offset, not where the folder entries ended.
  at = firstFile;
  for (std::uint32_t i = 0; i < fileCount; ++i) {
    if (!r.has(at, 16)) return "its file entries are cut short";
    // Each file entry holds the size at 0, the offset within the folder's unpacked data at 4, the
    // folder index at 8 and the NUL-ended name at 16.
    const std::uint64_t size = r.u32(at);
    const std::uint64_t offset = r.u32(at + 4);
    const std::uint32_t folder = r.u16(at + 8);
    at += 16;
    const auto name = r.text(at);
    if (!name) return "its file entries are cut short";
    if (folder >= kFirstContinuedFolder || folder >= folders.size())
      return *name + " lies in no folder of it";
    // A folder needs the furthest end of any of its members. For example, members at offset 0 with
    // size 100 and at offset 100 with size 50 need 150 bytes.
    folderBytes[folder] = std::max(folderBytes[folder], offset + size);
    directory.members.push_back({*name, size});
  }
  // A size mismatch is reported only after every member is listed, and before any block is read
  // through offsets the wrong size makes doubtful.
  if (!sizeProblem.empty()) return sizeProblem;

  for (std::uint32_t f = 0; f < folders.size(); ++f) {
    std::size_t block = folders[f].firstBlock;
    std::uint64_t unpacked = 0;
    for (std::uint32_t b = 0; b < folders[f].blocks; ++b) {
      // Each block header holds a 4-byte checksum, a 2-byte packed size and a 2-byte unpacked
      // size, then the reserve, then the packed data.
      if (!r.has(block, 8 + blockReserve)) return "a data block lies past its end";
      const std::uint32_t stored = r.u32(block);
      const std::uint32_t packed = r.u16(block + 4);
      const std::size_t data = block + 8 + blockReserve;
      if (!r.has(data, packed)) return "a data block lies past its end";
      // A stored checksum of 0 means none was computed.
      if (stored != 0 && checksum(r.slice(block + 4, 4), checksum(r.slice(data, packed), 0)) != stored)
        return "a data block fails its checksum";
      unpacked += r.u16(block + 6);
      block = data + packed;
    }
    // operator[] yields 0 for a folder no member names, so such a folder's blocks must unpack to
    // nothing.
    if (unpacked != folderBytes[f]) return "its data blocks do not hold its files' bytes";
  }
  return {};
}

}  // namespace

const CabinetMember* CabinetDirectory::Find(std::string_view name) const {
  for (const CabinetMember& member : members)
    if (codepage::ansiEqualNoCase(member.name, name)) return &member;
  return nullptr;
}

CabinetDirectory ReadCabinetDirectory(std::string_view bytes) {
  CabinetDirectory directory;
  directory.problem = readDirectory(Reader(bytes), directory);
  return directory;
}

bool CabinetFileLists(const platform::FileSystem& files, std::string_view cabinet, std::string_view name) {
  std::string bytes;
  // A file that cannot be read gives false, the same as a name that is not listed.
  if (files.readFile(cabinet, bytes) != platform::kErrorSuccess) return false;
  return ReadCabinetDirectory(bytes).Find(name) != nullptr;
}

}  // namespace corvalis::database
