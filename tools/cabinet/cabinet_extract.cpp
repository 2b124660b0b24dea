#include "tools/cabinet/cabinet_extract.h"

#include <mspack.h>

#include <list>
#include <set>

#include "tools/cabinet/cabinet_entry.h"
#include "tools/cabinet/host_files.h"
#include "tools/cabinet/mspack_io.h"
#include "tools/cabinet/output_file.h"

namespace corvalis::cabinet {
namespace {

// A chain longer than this is a loop or a damaged set, not an installation.
constexpr int kLongestChain = 256;

class CabinetSet {
 public:
  explicit CabinetSet(MspackIo& io) : io_(io), d_(mspack_create_cab_decompressor(io.system())) {}
  ~CabinetSet() {
    if (!d_) return;
    // Closing a cabinet frees its whole set: one close for the set, one for each stray cabinet.
    for (mscabd_cabinet* cab : heads_) d_->close(d_, cab);
    mspack_destroy_cab_decompressor(d_);
  }
  CabinetSet(const CabinetSet&) = delete;
  CabinetSet& operator=(const CabinetSet&) = delete;

  mscabd_cabinet* open(const std::filesystem::path& file) {
    if (!d_) return nullptr;
    // libmspack keeps the name it was given and opens it again to read data, so it must outlive the set.
    const std::string& name = names_.emplace_back(file.string());
    mscabd_cabinet* cab = d_->open(d_, name.c_str());
    if (cab) heads_.push_back(cab);
    return cab;
  }

  // Joins next to the end of the set that ends with last.
  bool append(mscabd_cabinet* last, mscabd_cabinet* next) {
    if (d_->append(d_, last, next) != MSPACK_ERR_OK) return false;
    std::erase(heads_, next);
    return true;
  }

  int extract(mscabd_file* file, const std::filesystem::path& to) {
    io_.clearWriteFailure();
    const int result = d_->extract(d_, file, to.c_str());
    return result == MSPACK_ERR_OK && io_.writeFailed() ? MSPACK_ERR_WRITE : result;
  }
  int lastError() const { return d_ ? d_->last_error(d_) : MSPACK_ERR_NOMEMORY; }

 private:
  MspackIo& io_;
  mscab_decompressor* d_;
  std::vector<mscabd_cabinet*> heads_;
  std::list<std::string> names_;
};

void followChain(CabinetSet& set, mscabd_cabinet* first, const std::filesystem::path& firstFile,
                 const CabinetExtraction& how) {
  std::set<std::filesystem::path> seen{firstFile};
  mscabd_cabinet* last = first;
  std::filesystem::path lastFile = firstFile;
  for (int count = 1; count < kLongestChain && last->nextname; ++count) {
    const std::string nextName = last->nextname;
    std::optional<std::filesystem::path> next;
    if (how.findCabinet) {
      next = how.findCabinet(nextName);
    } else if (auto confined = confinedEntryName(nextName)) {
      next = lastFile.parent_path() / bareEntryName(*confined);
    }
    if (!next || !seen.insert(*next).second) return;
    mscabd_cabinet* cab = set.open(*next);
    if (!cab) return;
    // libmspack refuses a cabinet that does not continue the set; the chain ends there.
    if (!set.append(last, cab)) return;
    last = cab;
    lastFile = *next;
  }
}

void extractOne(CabinetSet& set, mscabd_file& file, const std::string& name, const CabinetExtraction& how,
                ExtractionReport& report) {
  std::string why;
  const std::optional<EntryTarget> target = how.place ? how.place(name, why) : std::nullopt;
  if (!target) {
    report.failed.push_back(name + ": " + (why.empty() ? "no place to write it" : why));
    return;
  }
  if (target->exists && !how.overwrite) {
    report.kept.push_back(name);
    return;
  }
  OutputFile output(target->host);
  if (!output.create(why)) {
    report.failed.push_back(name + ": " + why);
    return;
  }
  const int result = set.extract(&file, output.temporaryPath());
  if (result != MSPACK_ERR_OK) {
    report.failed.push_back(name + ": " + mspackErrorText(result));
    return;
  }
  if (hostFileSize(output.temporaryPath()) != std::optional<std::uint64_t>(file.length)) {
    report.failed.push_back(name + ": the compressed data is cut short or damaged");
    return;
  }
  setHostWriteTime(output.temporaryPath(), entryWriteTime(file));
  if (!output.commit(why)) {
    report.failed.push_back(name + ": " + why);
    return;
  }
  report.written.push_back(name);
}

}  // namespace

bool extractCabinet(const std::filesystem::path& cabinet, const CabinetExtraction& how,
                    ExtractionReport& report, std::string& error) {
  MspackIo io;
  CabinetSet set(io);
  mscabd_cabinet* first = set.open(cabinet);
  if (!first) {
    error = mspackErrorText(set.lastError());
    return false;
  }
  if (how.followChain) followChain(set, first, cabinet, how);
  for (mscabd_file* file = first->files; file; file = file->next) {
    const std::string stored = file->filename ? file->filename : "";
    const std::optional<std::string> name = confinedEntryName(stored);
    if (!name) {
      // Only a refused file the caller asked for is worth telling about.
      const std::size_t slash = stored.find_last_of("\\/");
      const std::string bare = slash == std::string::npos ? stored : stored.substr(slash + 1);
      if (!how.wanted || how.wanted(bare)) report.refused.push_back(stored);
      continue;
    }
    if (how.wanted && !how.wanted(*name)) continue;
    ++report.matched;
    extractOne(set, *file, *name, how, report);
  }
  return true;
}

}  // namespace corvalis::cabinet
