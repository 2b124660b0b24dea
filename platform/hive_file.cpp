#include "platform/hive_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <ctime>

#include "pe/byte_source.h"
#include "pe/record.h"

namespace corvalis::platform {
namespace {

using pe::Field;

constexpr std::size_t kBlockSize = 4096;
constexpr std::size_t kChecksumOffset = 0x1FC;

// The base block's fields this code writes or checks.
struct BaseBlock {
  static constexpr std::size_t kSize = 0x200;
  static constexpr Field<BaseBlock, std::uint32_t, 0x000> signature{};  // "regf"
  static constexpr Field<BaseBlock, std::uint32_t, 0x004> sequence1{};
  static constexpr Field<BaseBlock, std::uint32_t, 0x008> sequence2{};
  static constexpr Field<BaseBlock, std::uint64_t, 0x00C> written{};
  static constexpr Field<BaseBlock, std::uint32_t, 0x014> major{};
  static constexpr Field<BaseBlock, std::uint32_t, 0x018> minor{};
  static constexpr Field<BaseBlock, std::uint32_t, 0x01C> fileType{};    // 0: the primary file
  static constexpr Field<BaseBlock, std::uint32_t, 0x020> fileFormat{};  // 1: direct memory load
  static constexpr Field<BaseBlock, std::uint32_t, 0x024> rootCell{};
  static constexpr Field<BaseBlock, std::uint32_t, 0x028> binsSize{};
  static constexpr Field<BaseBlock, std::uint32_t, 0x02C> clustering{};
  static constexpr Field<BaseBlock, std::uint32_t, 0x1FC> checksum{};
};
constexpr std::uint32_t kRegf = 0x66676572;  // "regf" read little-endian

// Little-endian stores into a block being written.
class Bytes {
 public:
  explicit Bytes(std::size_t size) : data_(size, '\0') {}
  template <typename T>
  void put(std::size_t at, T value) {
    for (std::size_t i = 0; i < sizeof(T); ++i)
      data_[at + i] = static_cast<char>((static_cast<std::uint64_t>(value) >> (8 * i)) & 0xFF);
  }
  template <typename R, typename T, std::size_t Offset>
  void put(std::size_t recordAt, Field<R, T, Offset>, T value) {
    put<T>(recordAt + Offset, value);
  }
  void text(std::size_t at, std::string_view s) { data_.replace(at, s.size(), s); }
  std::string& data() { return data_; }

 private:
  std::string data_;
};

std::uint64_t fileTimeNow() {
  // 100 ns intervals since 1601-01-01.
  return (static_cast<std::uint64_t>(std::time(nullptr)) + 11644473600ULL) * 10000000ULL;
}

// A self-relative security descriptor: owner and group Administrators (S-1-5-32-544), a DACL that
// allows Everyone (S-1-1-0) KEY_ALL_ACCESS, inherited by subkeys.
std::string securityDescriptor() {
  Bytes sd(80);
  sd.put<std::uint8_t>(0, 1);          // revision
  sd.put<std::uint16_t>(2, 0x8004);    // SE_SELF_RELATIVE | SE_DACL_PRESENT
  sd.put<std::uint32_t>(4, 48);        // owner
  sd.put<std::uint32_t>(8, 64);        // group
  sd.put<std::uint32_t>(12, 0);        // no SACL
  sd.put<std::uint32_t>(16, 20);       // DACL
  sd.put<std::uint8_t>(20, 2);         // ACL revision
  sd.put<std::uint16_t>(22, 28);       // ACL size
  sd.put<std::uint16_t>(24, 1);        // one ACE
  sd.put<std::uint8_t>(28, 0);         // ACCESS_ALLOWED_ACE_TYPE
  sd.put<std::uint8_t>(29, 0x02);      // CONTAINER_INHERIT_ACE
  sd.put<std::uint16_t>(30, 20);       // ACE size
  sd.put<std::uint32_t>(32, 0xF003F);  // KEY_ALL_ACCESS
  sd.put<std::uint8_t>(36, 1);         // Everyone: revision 1, one sub-authority,
  sd.put<std::uint8_t>(37, 1);
  sd.put<std::uint8_t>(43, 1);  // authority 1 (world), sub-authority 0
  for (const std::size_t at : {std::size_t{48}, std::size_t{64}}) {
    sd.put<std::uint8_t>(at, 1);  // Administrators: revision 1, two sub-authorities,
    sd.put<std::uint8_t>(at + 1, 2);
    sd.put<std::uint8_t>(at + 7, 5);  // authority 5 (NT), 32 (builtin), 544 (administrators)
    sd.put<std::uint32_t>(at + 8, 32);
    sd.put<std::uint32_t>(at + 12, 544);
  }
  return sd.data();
}

std::size_t roundTo8(std::size_t n) { return (n + 7) & ~std::size_t{7}; }

}  // namespace

std::uint32_t hiveChecksum(std::string_view baseBlock) {
  std::uint32_t sum = 0;
  for (std::size_t i = 0; i + 4 <= kChecksumOffset && i + 4 <= baseBlock.size(); i += 4) {
    std::uint32_t word = 0;
    for (std::size_t b = 4; b-- > 0;) word = (word << 8) | static_cast<unsigned char>(baseBlock[i + b]);
    sum ^= word;
  }
  // Windows never stores 0 or 0xFFFFFFFF as a checksum.
  if (sum == 0xFFFFFFFF) return 0xFFFFFFFE;
  if (sum == 0) return 1;
  return sum;
}

bool writeEmptyHive(const std::filesystem::path& file, std::string_view rootName, std::string& error) {
  const std::uint64_t now = fileTimeNow();
  Bytes hive(2 * kBlockSize);

  // The bin: header, then the root key at 0x20, its security descriptor after it, and one free cell
  // over the rest.
  constexpr std::size_t kBin = kBlockSize;
  hive.text(kBin, "hbin");
  hive.put<std::uint32_t>(kBin + 4, 0);           // offset of this bin
  hive.put<std::uint32_t>(kBin + 8, kBlockSize);  // size of this bin
  hive.put<std::uint64_t>(kBin + 20, now);

  constexpr std::size_t kRootCell = 0x20;
  const std::size_t nkSize = roundTo8(4 + 0x4C + rootName.size());
  const std::size_t skCell = kRootCell + nkSize;
  const std::string sd = securityDescriptor();
  const std::size_t skSize = roundTo8(4 + 0x14 + sd.size());
  const std::size_t freeCell = skCell + skSize;
  if (rootName.empty() || freeCell + 8 > kBlockSize) {
    error = file.string() + ": the root key's name is empty or too long";
    return false;
  }

  std::size_t nk = kBin + kRootCell;
  hive.put<std::int32_t>(nk, -static_cast<std::int32_t>(nkSize));  // negative: a cell in use
  nk += 4;
  hive.text(nk, "nk");
  hive.put<std::uint16_t>(nk + 0x02, 0x2C);  // KEY_HIVE_ENTRY | KEY_NO_DELETE | KEY_COMP_NAME
  hive.put<std::uint64_t>(nk + 0x04, now);
  hive.put<std::uint32_t>(nk + 0x10, 0xFFFFFFFF);  // no parent
  hive.put<std::uint32_t>(nk + 0x1C, 0xFFFFFFFF);  // no subkey list
  hive.put<std::uint32_t>(nk + 0x20, 0xFFFFFFFF);  // no volatile subkey list
  hive.put<std::uint32_t>(nk + 0x28, 0xFFFFFFFF);  // no value list
  hive.put<std::uint32_t>(nk + 0x2C, static_cast<std::uint32_t>(skCell));
  hive.put<std::uint32_t>(nk + 0x30, 0xFFFFFFFF);  // no class name
  hive.put<std::uint16_t>(nk + 0x48, static_cast<std::uint16_t>(rootName.size()));
  hive.text(nk + 0x4C, rootName);

  std::size_t sk = kBin + skCell;
  hive.put<std::int32_t>(sk, -static_cast<std::int32_t>(skSize));
  sk += 4;
  hive.text(sk, "sk");
  hive.put<std::uint32_t>(sk + 0x04, static_cast<std::uint32_t>(skCell));  // the list of descriptors
  hive.put<std::uint32_t>(sk + 0x08, static_cast<std::uint32_t>(skCell));  // holds only this one
  hive.put<std::uint32_t>(sk + 0x0C, 1);                                   // used by the root key
  hive.put<std::uint32_t>(sk + 0x10, static_cast<std::uint32_t>(sd.size()));
  hive.text(sk + 0x14, sd);

  hive.put<std::int32_t>(kBin + freeCell, static_cast<std::int32_t>(kBlockSize - freeCell));

  hive.put(0, BaseBlock::signature, kRegf);
  hive.put(0, BaseBlock::sequence1, 1u);
  hive.put(0, BaseBlock::sequence2, 1u);
  hive.put(0, BaseBlock::written, now);
  hive.put(0, BaseBlock::major, 1u);
  hive.put(0, BaseBlock::minor, 3u);  // the format of NT 4.0, 2000 and XP
  hive.put(0, BaseBlock::fileType, 0u);
  hive.put(0, BaseBlock::fileFormat, 1u);
  hive.put(0, BaseBlock::rootCell, static_cast<std::uint32_t>(kRootCell));
  hive.put(0, BaseBlock::binsSize, static_cast<std::uint32_t>(kBlockSize));
  hive.put(0, BaseBlock::clustering, 1u);
  hive.put(0, BaseBlock::checksum, hiveChecksum(std::string_view(hive.data()).substr(0, kChecksumOffset)));

  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = file.string() + ": cannot be created";
    return false;
  }
  const std::string& data = hive.data();
  const bool written = ::write(fd, data.data(), data.size()) == static_cast<ssize_t>(data.size());
  const bool closed = ::close(fd) == 0;
  if (!written || !closed) {
    ::unlink(file.c_str());
    error = file.string() + ": cannot be written";
    return false;
  }
  return true;
}

HiveState hiveState(const std::filesystem::path& file) {
  const auto source = pe::FileSource::open(file);
  if (!source) return HiveState::Unreadable;
  pe::Record<BaseBlock> base;
  const auto raw = source->bytes(0, kChecksumOffset);
  if (!base.load(*source, 0) || !raw)
    return source->size() < BaseBlock::kSize ? HiveState::NotAHive : HiveState::Unreadable;
  if (base[BaseBlock::signature] != kRegf || base[BaseBlock::checksum] != hiveChecksum(*raw))
    return HiveState::NotAHive;
  if (base[BaseBlock::sequence1] != base[BaseBlock::sequence2]) return HiveState::Dirty;
  return HiveState::Clean;
}

}  // namespace corvalis::platform
