#include "tools/cabinet/cabinet_writer.h"

#include <dlfcn.h>
#include <libgcab.h>

#include <optional>
#include <string_view>
#include <type_traits>

#include "tools/cabinet/host_files.h"
#include "tools/cabinet/output_file.h"

namespace corvalis::cabinet {
namespace {

// libgcab, and the GLib, GIO and GObject under it, are loaded when the first cabinet is written, not
// at every start of each program that can write one: linked in, they took several milliseconds of
// each start (more than the rest of the corvalis command's start), though most runs write none.
constexpr const char* kGcabLibrary = "libgcab-1.0.so.0";

struct Gcab {
  decltype(&g_object_unref) objectUnref;
  decltype(&g_error_free) errorFree;
  decltype(&g_file_new_for_path) fileNewForPath;
  decltype(&g_date_time_new_from_unix_local) dateTimeNewFromUnixLocal;
  decltype(&g_date_time_unref) dateTimeUnref;
  decltype(&g_memory_output_stream_new_resizable) memoryOutputStreamNewResizable;
  decltype(&g_memory_output_stream_get_data) memoryOutputStreamGetData;
  decltype(&g_memory_output_stream_get_data_size) memoryOutputStreamGetDataSize;
  decltype(&g_output_stream_close) outputStreamClose;
  decltype(&gcab_cabinet_new) cabinetNew;
  decltype(&gcab_cabinet_add_folder) cabinetAddFolder;
  decltype(&gcab_cabinet_write_simple) cabinetWriteSimple;
  decltype(&gcab_folder_new) folderNew;
  decltype(&gcab_folder_add_file) folderAddFile;
  decltype(&gcab_file_new_with_file) fileNewWithFile;
  decltype(&gcab_file_set_date_time) fileSetDateTime;
};

struct LoadedGcab {
  std::optional<Gcab> calls;
  std::string failure;
};

LoadedGcab loadGcab() {
  LoadedGcab loaded;
  // Kept loaded for the rest of the process: GLib's types cannot be unloaded.
  void* library = ::dlopen(kGcabLibrary, RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    const char* why = ::dlerror();
    loaded.failure = std::string("cannot load ") + kGcabLibrary + (why ? std::string(": ") + why : "");
    return loaded;
  }
  bool complete = true;
  // The library's own dependencies answer for the GLib calls.
  const auto find = [&](auto& call, const char* name) {
    call = reinterpret_cast<std::remove_reference_t<decltype(call)>>(::dlsym(library, name));
    if (!call && complete) {
      complete = false;
      loaded.failure = std::string(kGcabLibrary) + " has no " + name;
    }
  };
  Gcab g{};
  find(g.objectUnref, "g_object_unref");
  find(g.errorFree, "g_error_free");
  find(g.fileNewForPath, "g_file_new_for_path");
  find(g.dateTimeNewFromUnixLocal, "g_date_time_new_from_unix_local");
  find(g.dateTimeUnref, "g_date_time_unref");
  find(g.memoryOutputStreamNewResizable, "g_memory_output_stream_new_resizable");
  find(g.memoryOutputStreamGetData, "g_memory_output_stream_get_data");
  find(g.memoryOutputStreamGetDataSize, "g_memory_output_stream_get_data_size");
  find(g.outputStreamClose, "g_output_stream_close");
  find(g.cabinetNew, "gcab_cabinet_new");
  find(g.cabinetAddFolder, "gcab_cabinet_add_folder");
  find(g.cabinetWriteSimple, "gcab_cabinet_write_simple");
  find(g.folderNew, "gcab_folder_new");
  find(g.folderAddFile, "gcab_folder_add_file");
  find(g.fileNewWithFile, "gcab_file_new_with_file");
  find(g.fileSetDateTime, "gcab_file_set_date_time");
  if (complete) loaded.calls = g;
  return loaded;
}

const LoadedGcab& gcabLibrary() {
  static const LoadedGcab loaded = loadGcab();
  return loaded;
}

// GObject references released on every path out.
template <typename T>
class Ref {
 public:
  Ref(const Gcab& gcab, T* object) : gcab_(gcab), object_(object) {}
  ~Ref() {
    if (object_) gcab_.objectUnref(object_);
  }
  Ref(const Ref&) = delete;
  Ref& operator=(const Ref&) = delete;
  T* get() const { return object_; }

 private:
  const Gcab& gcab_;
  T* object_;
};

std::string takeMessage(const Gcab& gcab, GError* error) {
  std::string text = error && error->message ? error->message : "unknown error";
  if (error) gcab.errorFree(error);
  return text;
}

bool addMember(const Gcab& gcab, GCabFolder* folder, const CabinetMember& member, std::string& error) {
  const auto written = hostWriteTime(member.source);
  if (!written) {
    error = "cannot open " + member.source.filename().string();
    return false;
  }
  Ref<GFile> file(gcab, gcab.fileNewForPath(member.source.c_str()));
  Ref<GCabFile> entry(gcab, gcab.fileNewWithFile(member.name.c_str(), file.get()));
  // libgcab would take the time in its own zone; cabinets carry the local time Windows shows.
  GDateTime* local = gcab.dateTimeNewFromUnixLocal(static_cast<gint64>(*written));
  if (local) {
    gcab.fileSetDateTime(entry.get(), local);
    gcab.dateTimeUnref(local);
  }
  GError* failure = nullptr;
  if (!gcab.folderAddFile(folder, entry.get(), FALSE, nullptr, &failure)) {
    error = member.name + ": " + takeMessage(gcab, failure);
    return false;
  }
  return true;
}

}  // namespace

bool writeCabinet(const std::vector<CabinetMember>& members, const std::filesystem::path& dest,
                  std::string& error) {
  const LoadedGcab& library = gcabLibrary();
  if (!library.calls) {
    error = library.failure;
    return false;
  }
  const Gcab& gcab = *library.calls;
  Ref<GCabCabinet> cabinet(gcab, gcab.cabinetNew());
  Ref<GCabFolder> folder(gcab, gcab.folderNew(GCAB_COMPRESSION_MSZIP));
  for (const CabinetMember& member : members)
    if (!addMember(gcab, folder.get(), member, error)) return false;
  GError* failure = nullptr;
  if (!gcab.cabinetAddFolder(cabinet.get(), folder.get(), &failure)) {
    error = takeMessage(gcab, failure);
    return false;
  }
  // The library writes the cabinet a few bytes at a time, then goes back to fill in the header, and
  // does not check that each write took all it was given: a buffered file stream that takes only what
  // fits drops bytes once the data passes the buffer. A stream in memory takes every write whole; the
  // finished cabinet then goes to the file in large writes.
  Ref<GOutputStream> memory(gcab, gcab.memoryOutputStreamNewResizable());
  if (!gcab.cabinetWriteSimple(cabinet.get(), memory.get(), nullptr, nullptr, nullptr, &failure) ||
      !gcab.outputStreamClose(memory.get(), nullptr, &failure)) {
    error = "cannot write the cabinet: " + takeMessage(gcab, failure);
    return false;
  }
  // The stream was made as a memory stream just above; GLib's checked cast would need one more call.
  auto* stream = reinterpret_cast<GMemoryOutputStream*>(memory.get());
  const std::string_view bytes(static_cast<const char*>(gcab.memoryOutputStreamGetData(stream)),
                               gcab.memoryOutputStreamGetDataSize(stream));
  OutputFile output(dest);
  if (!output.create(error) || !writeHostFile(output.temporaryPath(), bytes, error)) return false;
  return output.commit(error);
}

bool writeSingleFileCabinet(const std::filesystem::path& source, const std::filesystem::path& dest,
                            std::string& error, const std::string& storedName) {
  return writeCabinet({{source, storedName.empty() ? source.filename().string() : storedName}}, dest, error);
}

}  // namespace corvalis::cabinet
