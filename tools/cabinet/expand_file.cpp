/*
 * Recognises an installation file by its first bytes and expands it into a destination through a
 * temporary output that is committed only on success. compressedKindOf reads up to eight bytes
 * with headOf and picks the kind. expandFile dispatches on that kind to the SZDD reader, the
 * libmspack cabinet reader or a plain copy, and refuses KWAJ. expandedNameOf re-reads the same
 * header to derive the output name. Cabinet work goes through a CabinetReader whose decompressor
 * uses the MspackIo host calls, so write failures on the host are seen through that MspackIo.
 */
#include "tools/cabinet/expand_file.h"

#include <fcntl.h>
#include <mspack.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "tools/cabinet/cabinet_entry.h"
#include "tools/cabinet/host_files.h"
#include "tools/cabinet/mspack_io.h"
#include "tools/cabinet/output_file.h"
#include "tools/cabinet/szdd_reader.h"

namespace corvalis::cabinet {
namespace {

constexpr std::string_view kKwajMagic{"KWAJ\x88\xF0\x27\xD1", 8};
constexpr std::string_view kCabinetMagic{"MSCF", 4};

struct CabinetReader {
  // d is null when libmspack cannot make the decompressor; open() then fails and the destructor
  // skips it.
  explicit CabinetReader(mspack_system* sys) : d(mspack_create_cab_decompressor(sys)) {}
  ~CabinetReader() {
    // The cabinet is closed through its decompressor, so it must be closed before the decompressor
    // is destroyed.
    if (cab) d->close(d, cab);
    if (d) mspack_destroy_cab_decompressor(d);
  }
  bool open(const std::filesystem::path& file) {
    if (!d) return false;
    cab = d->open(d, file.c_str());
    return cab != nullptr;
  }
  mscab_decompressor* d;
  mscabd_cabinet* cab = nullptr;
};

// The file's first bytes, fewer when it is shorter or cannot be read. (Read without a file stream:
// its locale set-up would cost Expand.exe more than the read.)
std::string headOf(const std::filesystem::path& file, std::size_t count) {
  // Sized to count up front and cut to what arrived; a file that cannot be opened gives an empty
  // string, which compressedKindOf treats as Plain.
  std::string bytes(count, '\0');
  HostDescriptor fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
  std::size_t got = 0;
  while (fd.get() >= 0 && got < count) {
    const ssize_t n = ::read(fd.get(), bytes.data() + got, count - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  bytes.resize(got);
  return bytes;
}

bool sizeIs(const std::filesystem::path& file, std::uint64_t expected, std::string& error) {
  const auto size = hostFileSize(file);
  if (size && *size == expected) return true;
  error = "the compressed data is cut short or damaged";
  return false;
}

bool expandCabinet(const std::filesystem::path& source, const std::filesystem::path& out,
                   std::string& error) {
  MspackIo io;
  CabinetReader reader(io.system());
  if (!reader.open(source)) {
    // A null decompressor has no last error to ask for, so its failure is reported as lack of
    // memory.
    error = reader.d ? mspackErrorText(reader.d->last_error(reader.d)) : mspackErrorText(MSPACK_ERR_NOMEMORY);
    return false;
  }
  mscabd_file* first = reader.cab->files;
  if (!first) {
    error = "the cabinet holds no file";
    return false;
  }
  // Only the first stored file is taken, and it is written to the temporary output.
  const int result = reader.d->extract(reader.d, first, out.c_str());
  // A host write refused while the buffer is flushed on close cannot come back as libmspack's
  // result, so the MspackIo flag is checked as well.
  if (result != MSPACK_ERR_OK || io.writeFailed()) {
    error = mspackErrorText(result != MSPACK_ERR_OK ? result : MSPACK_ERR_WRITE);
    return false;
  }
  // The entry's length from the cabinet header must equal the size of the written file, so a
  // cabinet whose data ends early fails.
  if (!sizeIs(out, first->length, error)) return false;
  setHostWriteTime(out, entryWriteTime(*first));
  return true;
}

}  // namespace

CompressedKind compressedKindOf(const std::filesystem::path& file) {
  const std::string bytes = headOf(file, 8);
  if (hasSzddMagic(bytes)) return CompressedKind::Szdd;
  if (bytes == kKwajMagic) return CompressedKind::Kwaj;
  // Only the first four bytes need to match; a file shorter than four bytes stays Plain.
  if (bytes.substr(0, kCabinetMagic.size()) == kCabinetMagic) return CompressedKind::Cabinet;
  return CompressedKind::Plain;
}

std::string expandedNameOf(const std::filesystem::path& source, std::string_view compressedName) {
  std::string name(compressedName);
  switch (compressedKindOf(source)) {
    case CompressedKind::Szdd: {
      std::string ignored;
      // Example: "SETUP.EX_" whose header remembers 'E' becomes "SETUP.EXE"; a '\0' in the header
      // means no character was remembered, and the name is kept.
      const auto header = readSzddHeader(headOf(source, 14), ignored);
      if (header && header->missingChar != '\0' && !name.empty() && name.back() == '_')
        name.back() = header->missingChar;
      break;
    }
    case CompressedKind::Cabinet: {
      MspackIo io;
      CabinetReader reader(io.system());
      if (reader.open(source) && reader.cab->files && reader.cab->files->filename) {
        // A stored name that cannot be confined leaves compressedName as it is.
        if (auto stored = confinedEntryName(reader.cab->files->filename)) name = bareEntryName(*stored);
      }
      break;
    }
    case CompressedKind::Kwaj:
    case CompressedKind::Plain:
      break;
  }
  return name;
}

bool expandFile(const std::filesystem::path& source, const std::filesystem::path& dest, std::string& error) {
  const auto sourceTime = hostWriteTime(source);
  if (!sourceTime) {
    error = "cannot open the source file";
    return false;
  }
  OutputFile output(dest);
  if (!output.create(error)) return false;
  const std::filesystem::path& out = output.temporaryPath();
  // Decided after the temporary output exists; a failure in any branch returns before commit,
  // which leaves dest as it was.
  const CompressedKind kind = compressedKindOf(source);
  bool ok = false;
  switch (kind) {
    case CompressedKind::Szdd:
      ok = expandSzddFile(source, out, error);
      break;
    case CompressedKind::Kwaj:
      // libmspack's KWAJ reader frees memory it never allocated on some damaged headers, so these
      // files, which no NT installation source holds, are refused rather than read.
      error = "KWAJ-compressed files are not supported";
      break;
    case CompressedKind::Cabinet:
      ok = expandCabinet(source, out, error);
      break;
    case CompressedKind::Plain:
      ok = copyHostFile(source, out, error);
      break;
  }
  if (!ok) return false;
  // Set on the temporary file before commit, so the committed file carries the source's time; a
  // cabinet's output already has its entry's date.
  if (kind != CompressedKind::Cabinet) setHostWriteTime(out, *sourceTime);
  return output.commit(error);
}

}  // namespace corvalis::cabinet
