#include "tools/cabinet/cabinet_writer.h"

#include <libgcab.h>

#include <string_view>

#include "tools/cabinet/host_files.h"
#include "tools/cabinet/output_file.h"

namespace corvalis::cabinet {
namespace {

// GObject references released on every path out.
template <typename T>
class Ref {
 public:
  explicit Ref(T* object) : object_(object) {}
  ~Ref() {
    if (object_) g_object_unref(object_);
  }
  Ref(const Ref&) = delete;
  Ref& operator=(const Ref&) = delete;
  T* get() const { return object_; }

 private:
  T* object_;
};

std::string takeMessage(GError* error) {
  std::string text = error && error->message ? error->message : "unknown error";
  if (error) g_error_free(error);
  return text;
}

bool addMember(GCabFolder* folder, const CabinetMember& member, std::string& error) {
  const auto written = hostWriteTime(member.source);
  if (!written) {
    error = "cannot open " + member.source.filename().string();
    return false;
  }
  Ref<GFile> file(g_file_new_for_path(member.source.c_str()));
  Ref<GCabFile> entry(gcab_file_new_with_file(member.name.c_str(), file.get()));
  // libgcab would take the time in its own zone; cabinets carry the local time Windows shows.
  GDateTime* local = g_date_time_new_from_unix_local(static_cast<gint64>(*written));
  if (local) {
    gcab_file_set_date_time(entry.get(), local);
    g_date_time_unref(local);
  }
  GError* failure = nullptr;
  if (!gcab_folder_add_file(folder, entry.get(), FALSE, nullptr, &failure)) {
    error = member.name + ": " + takeMessage(failure);
    return false;
  }
  return true;
}

}  // namespace

bool writeCabinet(const std::vector<CabinetMember>& members, const std::filesystem::path& dest,
                  std::string& error) {
  Ref<GCabCabinet> cabinet(gcab_cabinet_new());
  Ref<GCabFolder> folder(gcab_folder_new(GCAB_COMPRESSION_MSZIP));
  for (const CabinetMember& member : members)
    if (!addMember(folder.get(), member, error)) return false;
  GError* failure = nullptr;
  if (!gcab_cabinet_add_folder(cabinet.get(), folder.get(), &failure)) {
    error = takeMessage(failure);
    return false;
  }
  // The library writes the cabinet a few bytes at a time, then goes back to fill in the header, and
  // does not check that each write took all it was given: a buffered file stream that takes only what
  // fits drops bytes once the data passes the buffer. A stream in memory takes every write whole; the
  // finished cabinet then goes to the file in large writes.
  Ref<GOutputStream> memory(g_memory_output_stream_new_resizable());
  if (!gcab_cabinet_write_simple(cabinet.get(), memory.get(), nullptr, nullptr, nullptr, &failure) ||
      !g_output_stream_close(memory.get(), nullptr, &failure)) {
    error = "cannot write the cabinet: " + takeMessage(failure);
    return false;
  }
  auto* stream = G_MEMORY_OUTPUT_STREAM(memory.get());
  const std::string_view bytes(static_cast<const char*>(g_memory_output_stream_get_data(stream)),
                               g_memory_output_stream_get_data_size(stream));
  OutputFile output(dest);
  if (!output.create(error) || !writeHostFile(output.temporaryPath(), bytes, error)) return false;
  return output.commit(error);
}

bool writeSingleFileCabinet(const std::filesystem::path& source, const std::filesystem::path& dest,
                            std::string& error, const std::string& storedName) {
  return writeCabinet({{source, storedName.empty() ? source.filename().string() : storedName}}, dest, error);
}

}  // namespace corvalis::cabinet
