/*
 * Reads and writes machine.ini, the text description of one Windows computer kept in a host
 * folder, and answers drive lookups on the loaded result. load makes the folder absolute, parses
 * the file through IniDocument, then reads the [Windows], [Corvalis], [Registry] and [Drives]
 * sections in that order into a MachineDescription. It stops at the first bad entry with an error
 * naming the file and line. writeDescription goes the other way, building the same sections with
 * CRLF line ends and handing the text to IniDocument to save. Both directions share one table of
 * kind words, so a kind that is written reads back as the same kind.
 */
#include "platform/machine.h"

#include <cstdlib>
#include <sstream>

#include "codepage/codepage.h"
#include "platform/ini_document.h"

namespace corvalis::platform {
namespace fs = std::filesystem;

namespace {

struct KindWord {
  DriveKind kind;
  const char* word;
};
// DriveKind::Unknown has no word here, so driveKindWord writes it as "unavailable", and reading
// that back gives NoRootDir.
constexpr KindWord kKindWords[] = {
    {DriveKind::Fixed, "fixed"},     {DriveKind::Removable, "removable"},
    {DriveKind::CdRom, "cdrom"},     {DriveKind::Remote, "network"},
    {DriveKind::RamDisk, "ramdisk"}, {DriveKind::NoRootDir, "unavailable"},
};

// machine.ini allows comments after values ("Platform=2 ; NT family"); a ";" preceded by a blank starts one.
std::string stripComment(const std::string& value) {
  // "2 ; NT family" finds ';' at index 2 after a blank, keeps "2 " and trims it to "2". "a;b"
  // stays whole, and a value starting with ';' becomes "".
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i] == ';' && (i == 0 || value[i - 1] == ' ' || value[i - 1] == '\t')) {
      auto v = value.substr(0, i);
      while (!v.empty() && (v.back() == ' ' || v.back() == '\t')) v.pop_back();
      return v;
    }
  }
  return value;
}

// Splits on blanks; a token in double quotes may hold blanks.
std::vector<std::string> tokens(const std::string& text) {
  std::vector<std::string> out;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    if (i >= text.size()) break;
    std::string tok;
    // An unclosed quote takes the rest of the text; end + 1 then passes size, which ends the outer
    // loop. A quoted "" yields an empty token.
    if (text[i] == '"') {
      const auto close = text.find('"', i + 1);
      const auto end = close == std::string::npos ? text.size() : close;
      tok = text.substr(i + 1, end - i - 1);
      i = end + 1;
    } else {
      while (i < text.size() && text[i] != ' ' && text[i] != '\t') tok += text[i++];
    }
    out.push_back(tok);
  }
  return out;
}

std::string howToCreate() {
  return "create one with 'corvalis machine create DIR' or 'corvalis machine demo DIR' and point "
         "CORVALIS_MACHINE at it";
}

bool parseInt(const std::string& text, int& out) {
  if (text.empty()) return false;
  char* end = nullptr;
  const long v = std::strtol(text.c_str(), &end, 10);
  // Trailing text such as "2x" fails, because end must reach the terminator.
  if (*end != '\0') return false;
  out = static_cast<int>(v);
  return true;
}

// "major.minor.build". Every tool reads the description as it starts, so this stays clear of the
// streams, whose first use sets up the C++ locale: pages a short-lived tool would touch for nothing.
bool parseVersion(const std::string& text, MachineDescription& d) {
  int* const parts[] = {&d.major, &d.minor, &d.build};
  std::size_t start = 0;
  // "5.0.2195" finds dots at 1 and 3, and the third part runs to the end. "5.0" fails at the
  // second find, and "5.0.2195.1" fails because "2195.1" is not an integer.
  for (std::size_t i = 0; i < 3; ++i) {
    const std::size_t dot = i < 2 ? text.find('.', start) : text.size();
    if (dot == std::string::npos) return false;
    std::string part = text.substr(start, dot - start);
    while (!part.empty() && part.front() == ' ') part.erase(0, 1);
    while (!part.empty() && part.back() == ' ') part.pop_back();
    // On failure some fields of d are already overwritten; load returns an error then, so they are
    // never used.
    if (!parseInt(part, *parts[i])) return false;
    start = dot + 1;
  }
  return true;
}

}  // namespace

std::optional<DriveKind> driveKindFromWord(std::string_view word) {
  for (const auto& kw : kKindWords)
    if (codepage::ansiEqualNoCase(word, kw.word)) return kw.kind;
  return std::nullopt;
}

const char* driveKindWord(DriveKind kind) {
  for (const auto& kw : kKindWords)
    if (kw.kind == kind) return kw.word;
  return "unavailable";
}

bool Drive::hasMedia() const {
  // Fixed, network, RAM and unavailable drives always count as holding media.
  if (kind != DriveKind::CdRom && kind != DriveKind::Removable) return true;
  std::error_code ec;
  if (!fs::is_directory(hostRoot, ec)) return false;
  // With an error code, a folder that cannot be read gives the end iterator and counts as empty.
  return fs::directory_iterator(hostRoot, ec) != fs::directory_iterator();
}

fs::path Machine::defaultFolder() {
  // Empty variables count as unset. Without HOME the base is /tmp.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
    return fs::path(xdg) / "corvalis" / "machine";
  const char* home = std::getenv("HOME");
  return fs::path(home && *home ? home : "/tmp") / ".local" / "share" / "corvalis" / "machine";
}

fs::path Machine::folderInUse() {
  // A relative CORVALIS_MACHINE is resolved against the process's current folder at the moment of
  // the call.
  if (const char* env = std::getenv("CORVALIS_MACHINE"); env && *env) return fs::absolute(env);
  return defaultFolder();
}

std::optional<Machine> Machine::load(const fs::path& folder, std::string& error) {
  Machine m;
  // Made absolute first, so the relative hive files and drive roots joined to it below become
  // absolute host paths.
  m.folder_ = fs::absolute(folder);
  const auto ini = m.iniPath();
  std::error_code ec;
  if (!fs::exists(ini, ec)) {
    error = ini.string() + ": no machine description here; " + howToCreate();
    return std::nullopt;
  }
  IniDocument doc;
  if (!IniDocument::load(ini, doc, &error)) return std::nullopt;
  auto fail = [&](int line, const std::string& what) {
    error = ini.string() + ":" + std::to_string(line) + ": " + what;
    return std::nullopt;
  };
  if (!doc.hasSection("Windows")) return fail(1, "missing section [Windows]; " + howToCreate());

  auto& d = m.desc_;
  // Unknown keys are ignored. A repeated key overwrites the earlier value, since entries are
  // applied in order.
  for (const auto& e : doc.entries("Windows")) {
    const std::string v = stripComment(e.value);
    if (codepage::ansiEqualNoCase(e.key, "Platform")) {
      if (!parseInt(v, d.platformId) || (d.platformId != 1 && d.platformId != 2))
        return fail(e.line, "Platform must be 1 or 2");
    } else if (codepage::ansiEqualNoCase(e.key, "Version")) {
      if (!parseVersion(v, d)) return fail(e.line, "Version must be major.minor.build, e.g. 5.0.2195");
    } else if (codepage::ansiEqualNoCase(e.key, "WindowsFolder")) {
      d.windowsFolder = v;
    } else if (codepage::ansiEqualNoCase(e.key, "SystemFolder")) {
      d.systemFolder = v;
    } else if (codepage::ansiEqualNoCase(e.key, "User")) {
      d.user = v;
    } else if (codepage::ansiEqualNoCase(e.key, "ServicePack")) {
      d.servicePack = v;
    } else if (codepage::ansiEqualNoCase(e.key, "Offline")) {
      int offline = 0;
      if (!parseInt(v, offline)) return fail(e.line, "Offline must be 0 or 1");
      // Any nonzero integer counts as true, not only 1.
      d.offline = offline != 0;
    } else if (codepage::ansiEqualNoCase(e.key, "ShutdownRight")) {
      int right = 1;
      if (!parseInt(v, right)) return fail(e.line, "ShutdownRight must be 0 or 1");
      d.shutdownRight = right != 0;
    }
  }
  for (const auto& e : doc.entries("Corvalis")) {
    if (codepage::ansiEqualNoCase(e.key, "AppFolder")) d.appFolder = stripComment(e.value);
  }
  bool hiveStore = false;
  // Store and the hive lines may come in any order; storeLine keeps where Store stood so its error
  // can point there.
  int storeLine = 1;
  for (const auto& e : doc.entries("Registry")) {
    const std::string v = stripComment(e.value);
    if (codepage::ansiEqualNoCase(e.key, "Store")) {
      storeLine = e.line;
      if (codepage::ansiEqualNoCase(v, "hives"))
        hiveStore = true;
      else if (!codepage::ansiEqualNoCase(v, "sqlite"))
        return fail(e.line, "Store is sqlite (registry.db) or hives");
    } else if (e.key.rfind("HKLM\\", 0) == 0 || e.key.rfind("HKU\\", 0) == 0) {
      const auto parts = tokens(v);
      // A key that ends in a backslash, such as "HKLM\\", names no hive and is rejected. A file
      // path with blanks must be quoted to stay one token.
      if (parts.size() != 1 || e.key.back() == '\\')
        return fail(e.line,
                    "a hive is KEY=FILE, e.g. HKLM\\SOFTWARE=/mnt/win/WINNT/system32/config/software");
      const fs::path file(parts[0]);
      d.hives.push_back({e.key, file.is_absolute() ? file : m.folder_ / file});
    } else {
      return fail(e.line, "unknown registry entry '" + e.key + "' (Store, HKLM\\NAME, HKU\\NAME)");
    }
  }
  if (hiveStore && d.hives.empty())
    return fail(storeLine, "Store=hives needs the hive files, e.g. HKLM\\SOFTWARE=FILE");
  // Hive lines without Store=hives are still checked, then dropped, so the registry comes from
  // registry.db.
  if (!hiveStore) d.hives.clear();
  for (const auto& e : doc.entries("Drives")) {
    if (e.key.size() != 1 || !std::isalpha(static_cast<unsigned char>(e.key[0])))
      return fail(e.line, "a drive is named by one letter, e.g. C=fixed NTFS drives/C");
    const auto parts = tokens(stripComment(e.value));
    if (parts.size() < 3)
      return fail(e.line, "a drive needs kind, file system and folder, e.g. C=fixed NTFS drives/C");
    Drive drive;
    // "c" and "C" name the same drive; a later line for the same letter replaces the earlier one
    // at the map insert below.
    drive.letter = codepage::ansiUpper(e.key[0]);
    const auto kind = driveKindFromWord(parts[0]);
    if (!kind)
      return fail(e.line, "unknown drive kind '" + parts[0] +
                              "' (fixed removable cdrom network ramdisk unavailable)");
    drive.kind = *kind;
    // "-" stands for no file system and is stored as "".
    drive.fileSystem = parts[1] == "-" ? "" : codepage::ansiUpper(parts[1]);
    fs::path root(parts[2]);
    drive.hostRoot = root.is_absolute() ? root : m.folder_ / root;
    for (std::size_t i = 3; i < parts.size(); ++i) {
      const auto& p = parts[i];
      if (p.rfind("free=", 0) == 0) {
        char* end = nullptr;
        const auto bytes = std::strtoull(p.c_str() + 5, &end, 10);
        if (*end != '\0') return fail(e.line, "free= takes a number of bytes");
        drive.freeBytes = bytes;
      } else if (p.rfind("label=", 0) == 0) {
        drive.label = p.substr(6);
      } else if (p.rfind("attributes=", 0) == 0) {
        // "own" is accepted and leaves the default AttributeStore::Own.
        const std::string way = p.substr(11);
        if (way == "ntfs-3g")
          drive.attributes = AttributeStore::Ntfs3g;
        else if (way == "fat")
          drive.attributes = AttributeStore::Fat;
        else if (way != "own")
          return fail(e.line, "attributes= is own, ntfs-3g or fat");
      } else if (p.rfind("serial=", 0) == 0) {
        // The serial is read as hex, matching the hex that writeDescription writes.
        drive.serial = static_cast<std::uint32_t>(std::strtoul(p.c_str() + 7, nullptr, 16));
      } else {
        return fail(e.line, "unknown drive option '" + p + "'");
      }
    }
    d.drives[drive.letter] = drive;
  }
  // A machine needs at least one drive; an empty [Drives] section and a missing one fail the same
  // way.
  if (d.drives.empty()) return fail(1, "no drives in section [Drives]");
  return m;
}

bool Machine::writeDescription(const fs::path& folder, const MachineDescription& d, std::string& error) {
  std::ostringstream out;
  out << "; Corvalis machine: one Windows computer\r\n";
  out << "[Windows]\r\n";
  out << "Platform=" << d.platformId << "\r\n";
  out << "Version=" << d.major << '.' << d.minor << '.' << d.build << "\r\n";
  out << "WindowsFolder=" << d.windowsFolder << "\r\n";
  out << "SystemFolder=" << d.systemFolder << "\r\n";
  out << "User=" << d.user << "\r\n";
  out << "ShutdownRight=" << (d.shutdownRight ? 1 : 0) << "\r\n";
  if (!d.servicePack.empty()) out << "ServicePack=" << d.servicePack << "\r\n";
  if (d.offline) out << "Offline=1\r\n";
  // The section is written only when there are hives, and then always with Store=hives. A
  // description without hives therefore reloads as the sqlite store.
  if (!d.hives.empty()) {
    out << "[Registry]\r\n";
    out << "Store=hives\r\n";
    for (const auto& hive : d.hives) {
      std::string file = hive.file.string();
      // A path with blanks is quoted so that tokens reads it back as one token.
      if (file.find(' ') != std::string::npos) file = "\"" + file + "\"";
      out << hive.key << '=' << file << "\r\n";
    }
  }
  out << "[Drives]\r\n";
  for (const auto& [letter, drive] : d.drives) {
    std::string root = drive.hostRoot.string();
    if (root.find(' ') != std::string::npos) root = "\"" + root + "\"";
    out << letter << '=' << driveKindWord(drive.kind) << ' '
        << (drive.fileSystem.empty() ? "-" : drive.fileSystem) << ' ' << root;
    // freeBytes, label and serial are written only when set; a zero serial is left out and reads
    // back as zero.
    if (drive.freeBytes) out << " free=" << *drive.freeBytes;
    if (!drive.label.empty()) out << " label=" << drive.label;
    // std::dec restores decimal output for anything written after the serial.
    if (drive.serial) out << " serial=" << std::hex << drive.serial << std::dec;
    if (drive.attributes == AttributeStore::Ntfs3g) out << " attributes=ntfs-3g";
    if (drive.attributes == AttributeStore::Fat) out << " attributes=fat";
    out << "\r\n";
  }
  out << "[Corvalis]\r\n";
  out << "AppFolder=" << d.appFolder << "\r\n";
  std::error_code ec;
  // create_directories succeeds when the folder already exists, so rewriting an existing machine
  // works.
  fs::create_directories(folder, ec);
  if (ec) {
    error = folder.string() + ": " + ec.message();
    return false;
  }
  // The text is parsed into an IniDocument and saved from that, rather than the stream's text
  // being written directly.
  if (!IniDocument::parse(out.str()).save(folder / "machine.ini")) {
    error = (folder / "machine.ini").string() + ": cannot be written";
    return false;
  }
  return true;
}

const Drive* Machine::drive(char letter) const {
  // The letter is uppercased to match the map's keys, so lookups ignore case; an unknown letter
  // gives nullptr.
  auto it = desc_.drives.find(codepage::ansiUpper(letter));
  return it == desc_.drives.end() ? nullptr : &it->second;
}

}  // namespace corvalis::platform
