// The registry over hive files: the empty hive we write, every value type read back by the hivex
// tools, the aliases and CurrentControlSet, the copies kept before the first change, and commits
// that fail (a full disk, a program killed while writing) leaving the old hive.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/hive_file.h"
#include "platform/registry.h"
#include "platform/tests/key_by_key.h"
#include "testkit/installation_hives.h"
#include "testkit/read_only_folder.h"

namespace corvalis::platform {
namespace {

namespace fs = std::filesystem;
using testkit::hiveSetIn;
using testkit::writeInstallationHives;

// Runs a command without a shell; its standard output and exit code.
std::string runTool(const std::vector<std::string>& args, int& status) {
  // Only the child's standard output goes through the pipe, so whatever the tool writes to
  // standard error is not captured. If the pipe cannot be made, an empty string is returned and
  // `status` keeps the value the caller gave it, which is -1 in every caller here.
  int pipes[2];
  if (::pipe(pipes) != 0) return {};
  const pid_t pid = ::fork();
  // In the child, standard output becomes the pipe's write end, and both original descriptors are
  // closed, so the parent's read loop below ends once the tool exits.
  if (pid == 0) {
    ::dup2(pipes[1], 1);
    ::close(pipes[0]);
    ::close(pipes[1]);
    // execvp takes non-const `char*`, hence the const_cast. The pointers stay valid because `args`
    // outlives the exec, and the trailing nullptr ends the list as execvp requires. If execvp
    // returns, the child exits with 127, the code a shell gives for a command it cannot run.
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execvp(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(pipes[1]);
  // The parent has already closed its own copy of the write end. Without that, read would never
  // see end-of-file and this loop would block.
  std::string out;
  char buffer[4096];
  for (ssize_t n; (n = ::read(pipes[0], buffer, sizeof buffer)) > 0;)
    out.append(buffer, static_cast<std::size_t>(n));
  ::close(pipes[0]);
  // A tool killed by a signal has no exit code and is reported as -1. A tool that could not be
  // started is reported as 127.
  int raw = 0;
  ::waitpid(pid, &raw, 0);
  status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return out;
}

// One value as hivexregedit prints it: the registry type and the data bytes. Quoted strings keep
// their printed text, quotes included, rather than raw bytes.
struct Exported {
  std::uint32_t type = 0;
  std::string bytes;
};

// Reads the values of one key from `hivexregedit --export`: "name"=hex(T):..., hex:..., dword:...,
// or a quoted string.
std::map<std::string, Exported> exportedValues(const fs::path& hive, const std::string& key) {
  // `key` is a path inside the hive file, such as "\\Corvalis Test", not a path under
  // HKEY_LOCAL_MACHINE.
  int status = -1;
  std::string text = runTool({"hivexregedit", "--export", hive.string(), key}, status);
  EXPECT_EQ(status, 0) << "hivexregedit --export failed on " << hive;
  // Joins continued lines.
  for (std::size_t at; (at = text.find("\\\n")) != std::string::npos;) {
    // A long hex list is split with a backslash and a newline, and the next line is indented with
    // spaces. Erasing the backslash, the newline and those spaces joins the list, so "hex:01,\\\n
    // 02" becomes "hex:01,02".
    std::size_t end = at + 2;
    while (end < text.size() && text[end] == ' ') ++end;
    text.erase(at, end - at);
  }
  std::map<std::string, Exported> values;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    // Value lines start with a quoted name, or with '@' for the default value. Key headers such as
    // "[\\...]" and blank lines are skipped.
    if (line.empty() || (line[0] != '"' && line[0] != '@')) continue;
    std::string name;
    std::size_t eq = 0;
    if (line[0] == '@') {
      // For `@=...` the name stays empty, which is how the cases below name the default value, and
      // '=' is at index 1.
      eq = 1;
    } else {
      // For the line `"Text"=...`, the first `"=` is at 5, so the name is substr(1, 4), "Text",
      // and '=' is at 6.
      const auto close = line.find("\"=");
      name = line.substr(1, close - 1);
      eq = close + 1;
    }
    // Everything after '=' is the printed value.
    std::string v = line.substr(eq + 1);
    Exported e;
    // Turns comma-separated hex bytes into raw bytes, skipping empty pieces such as the one after
    // a trailing comma. For example, "01,ff," gives "\x01\xff".
    const auto hexBytes = [](const std::string& list) {
      std::string out;
      std::istringstream parts(list);
      for (std::string byte; std::getline(parts, byte, ',');)
        if (!byte.empty()) out += static_cast<char>(std::stoul(byte, nullptr, 16));
      return out;
    };
    // `rfind(prefix, 0) == 0` tests whether the text starts with the prefix. In "hex(a):00", "):"
    // is at 5, so substr(4, 1) gives "a", which is type 10, and the bytes are read from index 7.
    if (v.rfind("hex(", 0) == 0) {
      const auto close = v.find("):");
      e.type = static_cast<std::uint32_t>(std::stoul(v.substr(4, close - 4), nullptr, 16));
      e.bytes = hexBytes(v.substr(close + 2));
    } else if (v.rfind("hex:", 0) == 0) {
      // A bare "hex:" carries no type number and stands for binary data.
      e.type = kRegBinary;
      e.bytes = hexBytes(v.substr(4));
    } else if (v.rfind("dword:", 0) == 0) {
      e.type = kRegDword;
      // The dword is printed as big-endian hex text. It is stored back little-endian to match the
      // raw data, so "dword:0000002a" gives "\x2a\0\0\0".
      const auto n = static_cast<std::uint32_t>(std::stoul(v.substr(6), nullptr, 16));
      for (int i = 0; i < 4; ++i) e.bytes += static_cast<char>((n >> (8 * i)) & 0xFF);
    } else {
      e.type = kRegSz;
      // Any other form is a quoted string. The test below skips comparing these and reads them
      // through hivexget instead.
      e.bytes = v;  // quoted text, compared as such
    }
    // If a name repeats, the later line wins.
    values[name] = e;
  }
  return values;
}

// Text as the registry's callers give it (the code page, with its terminator) and as the hive keeps
// it (UTF-16).
std::string ansiz(std::string_view text) { return std::string(text) + '\0'; }
// Widens each byte to two bytes by appending a zero high byte, which is UTF-16LE only for ASCII
// input. For example, ansiz("ab") = "ab\0" becomes "a\0b\0\0\0".
std::string utf16(std::string_view ansi) {
  std::string out;
  for (char c : ansi) {
    out += c;
    out += '\0';
  }
  return out;
}

// Each test gets a fresh temporary root holding config, profile and machine folders, with
// installation hives written for the user "Alice".
class HiveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "corvalis_hive_XXXXXX").string();
    // mkdtemp replaces the X's in place, so it needs the writable buffer of `pattern`. The folder
    // name is unique, unlike the pid-based names used by the EmptyHive tests.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    fs::create_directories(root_ / "config");
    fs::create_directories(root_ / "profile");
    fs::create_directories(root_ / "machine");
    set_ = hiveSetIn(root_ / "config", root_ / "profile", root_ / "machine", "Alice");
    writeInstallationHives(set_, "Alice");
  }
  void TearDown() override {
    // If SetUp stopped before `root_` was set, `root_` is empty and nothing is removed.
    if (!root_.empty()) fs::remove_all(root_);
  }
  // Each call opens a separate Registry over the same files. The tests use these as separate
  // programs. On failure it records an error and returns null, so callers ASSERT on the result.
  std::unique_ptr<Registry> open() {
    std::string error;
    auto reg = Registry::openHives(set_, "Alice", error);
    EXPECT_NE(reg, nullptr) << error;
    return reg;
  }
  // The file of the SOFTWARE hive, which the hivex tools read directly.
  fs::path software() const { return root_ / "config" / "software"; }

  fs::path root_;
  HiveSet set_;
};

TEST(EmptyHive, OpensInHivexAndIsNeverWrittenOverAFile) {
  const fs::path dir = fs::temp_directory_path() / ("corvalis_empty_hive_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::string error;
  ASSERT_TRUE(writeEmptyHive(dir / "h", "ROOT", error)) << error;
  EXPECT_EQ(hiveState(dir / "h"), HiveState::Clean);
  // A new empty hive has exactly this size.
  EXPECT_EQ(fs::file_size(dir / "h"), 8192u);
  int status = -1;
  const std::string text = runTool({"hivexregedit", "--export", (dir / "h").string(), "\\"}, status);
  EXPECT_EQ(status, 0);
  // Exporting the root key "\\" prints its header "[\\]", which shows that hivex accepted the
  // file.
  EXPECT_NE(text.find("[\\]"), std::string::npos) << text;
  // The second write targets an existing file and must be refused.
  EXPECT_FALSE(writeEmptyHive(dir / "h", "ROOT", error));
  fs::remove_all(dir);
}

TEST(EmptyHive, StateTellsDirtyAndDamagedHives) {
  const fs::path dir = fs::temp_directory_path() / ("corvalis_hive_state_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::string error;
  ASSERT_TRUE(writeEmptyHive(dir / "h", "ROOT", error)) << error;
  std::string bytes;
  {
    std::ifstream in(dir / "h", std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  // Each variant is written to a separate file "x", so the original hive "h" stays intact and
  // every case starts from the clean bytes.
  const auto withBytes = [&](const std::string& data) {
    std::ofstream(dir / "x", std::ios::binary | std::ios::trunc) << data;
    return hiveState(dir / "x");
  };
  std::string dirty = bytes;
  dirty[4] = 2;  // sequence 1 ahead of sequence 2, the checksum made again as Windows would
  // The checksum covers the bytes before offset 0x1FC and is stored little-endian at 0x1FC.
  // Recomputing it means only the sequence difference decides the verdict.
  const std::uint32_t sum = hiveChecksum(std::string_view(dirty).substr(0, 0x1FC));
  for (int i = 0; i < 4; ++i) dirty[0x1FC + i] = static_cast<char>((sum >> (8 * i)) & 0xFF);
  EXPECT_EQ(withBytes(dirty), HiveState::Dirty);
  std::string badSum = bytes;
  // This byte lies inside the checksummed range, and the checksum is left stale.
  badSum[0x30] = 'x';
  EXPECT_EQ(withBytes(badSum), HiveState::NotAHive);
  // Four bytes alone are too short to be a hive.
  EXPECT_EQ(withBytes("regf"), HiveState::NotAHive);
  // A missing file is Unreadable, a separate result from NotAHive.
  EXPECT_EQ(hiveState(dir / "missing"), HiveState::Unreadable);
  fs::remove_all(dir);
}

TEST_F(HiveTest, EveryValueTypeReadsBackThroughTheHivexTools) {
  auto reg = open();
  ASSERT_NE(reg, nullptr);
  HKey key = 0;
  ASSERT_EQ(reg->createKey(kHKeyLocalMachine, "SOFTWARE\\Corvalis Test", key), kErrorSuccess);
  struct Case {
    const char* name;
    std::uint32_t type;
    std::string data;
  };
  // 900 KiB plus 17 bytes, filled with `i * 7` truncated to a byte. For example, i = 37 gives 259,
  // stored as 0x03. This makes the data far from uniform and of an uneven length.
  std::string large(900 * 1024 + 17, '\0');
  for (std::size_t i = 0; i < large.size(); ++i) large[i] = static_cast<char>(i * 7);
  // One case per value type, plus the default value (empty name), an empty binary value, and a
  // large one.
  const std::vector<Case> cases = {
      {"None", kRegNone, std::string("\x01\x02", 2)},
      {"Text", kRegSz, ansiz("C:\\WINNT")},
      {"Expand", kRegExpandSz, ansiz("%SystemRoot%\\system32")},
      {"Binary", kRegBinary, std::string("\x00\xff\x10", 3)},
      {"Dword", kRegDword, std::string("\x2a\x00\x00\x00", 4)},
      {"BigEndian", kRegDwordBigEndian, std::string("\x00\x00\x00\x2a", 4)},
      {"Link", kRegLink, utf16("\\Registry\\Machine\\x")},
      {"Multi", kRegMultiSz, std::string("a\0b\0\0", 5)},
      {"Resources", kRegResourceList, std::string(20, '\x05')},
      {"Descriptor", kRegFullResourceDescriptor, std::string(12, '\x06')},
      {"Requirements", kRegResourceRequirementsList, std::string(40, '\x07')},
      {"", kRegSz, ansiz("default")},
      {"Empty", kRegBinary, std::string()},
      {"Large", kRegBinary, large},
  };
  for (const auto& c : cases) ASSERT_EQ(reg->setValue(key, c.name, c.type, c.data), kErrorSuccess) << c.name;
  // Beyond what one cell of the hive holds, a value is refused and nothing changes.
  EXPECT_EQ(reg->setValue(key, "Huge", kRegBinary, std::string(2 * 1024 * 1024, 'h')),
            kErrorInvalidParameter);
  EXPECT_EQ(reg->queryValue(key, "Huge", nullptr, nullptr), kErrorFileNotFound);
  // The registry is destroyed before the hivex tools read the file and before it is opened again.
  reg.reset();

  // Key paths are relative to the hive's root, so SOFTWARE itself does not appear in the path.
  const auto exported = exportedValues(software(), "\\Corvalis Test");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto it = exported.find(c.name);
    ASSERT_NE(it, exported.end());
    // Strings are exported as quoted text, which the byte comparison cannot match. The Text value
    // is checked with hivexget below, and the default value is only checked for presence here.
    if (it->second.type == kRegSz && c.type == kRegSz) continue;  // exported as text; read by hivexget below
    // The hive stores text types as UTF-16, but callers pass code-page bytes with their
    // terminators. The terminators are widened too, so "a\0b\0\0" is expected as ten bytes.
    const bool text = c.type == kRegSz || c.type == kRegExpandSz || c.type == kRegMultiSz;
    EXPECT_EQ(it->second.type, c.type);
    EXPECT_EQ(it->second.bytes, text ? utf16(c.data) : c.data);
  }
  int status = -1;
  // hivexget prints a string without its terminator and a dword in decimal, so 0x2a is printed as
  // 42.
  EXPECT_EQ(runTool({"hivexget", software().string(), "\\Corvalis Test", "Text"}, status), "C:\\WINNT\n");
  EXPECT_EQ(runTool({"hivexget", software().string(), "\\Corvalis Test", "Dword"}, status), "42\n");

  // And through our own registry, opened again.
  reg = open();
  HKey again = 0;
  // The key is opened in a different case than it was created in, which exercises case-insensitive
  // lookup after reopening.
  ASSERT_EQ(reg->openKey(kHKeyLocalMachine, "software\\CORVALIS TEST", again), kErrorSuccess);
  for (const auto& c : cases) {
    // `type` starts at a value no case uses, so a query that left it unset would fail the check.
    std::uint32_t type = 99;
    std::string data;
    ASSERT_EQ(reg->queryValue(again, c.name, &type, &data), kErrorSuccess) << c.name;
    EXPECT_EQ(type, c.type) << c.name;
    EXPECT_EQ(data, c.data) << c.name;
  }
}

TEST_F(HiveTest, NamesIgnoreCaseKeepTheirCaseAndEnumerateInOrder) {
  auto reg = open();
  HKey key = 0;
  ASSERT_EQ(reg->createKey(kHKeyLocalMachine, "SOFTWARE\\Vendor", key), kErrorSuccess);
  ASSERT_EQ(reg->setValue(key, "Path", kRegSz, "a"), kErrorSuccess);
  // Setting "PATH" replaces the data of "Path" but keeps the name as first written, so the
  // enumeration gives "Path" with data "b".
  ASSERT_EQ(reg->setValue(key, "PATH", kRegSz, "b"), kErrorSuccess);
  ASSERT_EQ(reg->setValue(key, "Other", kRegSz, "c"), kErrorSuccess);
  std::string name, data;
  std::uint32_t type = 0;
  ASSERT_EQ(reg->enumValue(key, 0, name, &type, &data), kErrorSuccess);
  EXPECT_EQ(name, "Path");
  EXPECT_EQ(data, "b");
  ASSERT_EQ(reg->enumValue(key, 1, name, &type, &data), kErrorSuccess);
  EXPECT_EQ(name, "Other");
  // An index past the last value gives kErrorNoMoreItems. The key-enumeration loop below relies on
  // this to stop.
  EXPECT_EQ(reg->enumValue(key, 2, name, &type, &data), kErrorNoMoreItems);

  for (const char* sub : {"zeta", "Alpha", "mid"}) {
    HKey k = 0;
    ASSERT_EQ(reg->createKey(key, sub, k), kErrorSuccess);
    reg->closeKey(k);
  }
  std::vector<std::string> names;
  for (std::uint32_t i = 0; reg->enumKey(key, i, name) == kErrorSuccess; ++i) names.push_back(name);
  // Created as zeta, Alpha, mid, the subkeys enumerate in case-insensitive name order.
  EXPECT_EQ(names, (std::vector<std::string>{"Alpha", "mid", "zeta"}));
  // A name beyond ASCII compares by the code page's upper case.
  HKey accented = 0;
  ASSERT_EQ(reg->createKey(key, "Caf\xe9", accented), kErrorSuccess);
  HKey upper = 0;
  EXPECT_EQ(reg->openKey(key, "CAF\xc9", upper), kErrorSuccess);
  // keyPath gives the name as it was created, not as it was opened.
  EXPECT_EQ(reg->keyPath(upper).value_or(""), "HKEY_LOCAL_MACHINE\\SOFTWARE\\Vendor\\Caf\xe9");

  RegKeyInfo info;
  ASSERT_EQ(reg->queryInfoKey(key, info), kErrorSuccess);
  // Four subkeys (three plus the accented one), two values, and the longest subkey name is
  // "Alpha", 5 bytes.
  EXPECT_EQ(info.subKeys, 4u);
  EXPECT_EQ(info.values, 2u);
  EXPECT_EQ(info.maxSubKeyLen, 5u);

  EXPECT_EQ(reg->deleteValue(key, "other"), kErrorSuccess);
  EXPECT_EQ(reg->queryValue(key, "Other", nullptr, nullptr), kErrorFileNotFound);
  EXPECT_EQ(reg->queryValue(key, "path", nullptr, &data), kErrorSuccess);
  // deleteKey refuses a key that has subkeys, while deleteTree removes the whole branch.
  EXPECT_EQ(reg->deleteKey(kHKeyLocalMachine, "SOFTWARE\\Vendor"), kErrorAccessDenied);  // has subkeys
  EXPECT_EQ(reg->deleteTree(kHKeyLocalMachine, "SOFTWARE\\Vendor"), kErrorSuccess);
  // A handle to the deleted key finds it gone.
  EXPECT_EQ(reg->queryValue(key, "Path", nullptr, nullptr), kErrorKeyDeleted);
  HKey gone = 0;
  EXPECT_EQ(reg->openKey(kHKeyLocalMachine, "SOFTWARE\\Vendor", gone), kErrorFileNotFound);
}

TEST_F(HiveTest, AliasesAndCurrentControlSetStandForTheirHiveKeys) {
  auto reg = open();
  HKey session = 0;
  // CurrentControlSet is resolved to ControlSet001, as keyPath shows. HKEY_CLASSES_ROOT is
  // resolved to SOFTWARE\\Classes, and HKEY_CURRENT_USER to the user's key under HKEY_USERS.
  ASSERT_EQ(reg->openKey(kHKeyLocalMachine, "SYSTEM\\CurrentControlSet\\Control\\Session Manager", session),
            kErrorSuccess);
  EXPECT_EQ(reg->keyPath(session).value_or(""),
            "HKEY_LOCAL_MACHINE\\SYSTEM\\ControlSet001\\Control\\Session Manager");
  HKey txt = 0;
  ASSERT_EQ(reg->openKey(kHKeyClassesRoot, ".txt", txt), kErrorSuccess);
  EXPECT_EQ(reg->keyPath(txt).value_or(""), "HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes\\.txt");
  ASSERT_EQ(reg->setValue(txt, "", kRegSz, "txtfile"), kErrorSuccess);
  HKey intl = 0;
  ASSERT_EQ(reg->openKey(kHKeyCurrentUser, "Control Panel\\International", intl), kErrorSuccess);
  EXPECT_EQ(reg->keyPath(intl).value_or(""), "HKEY_USERS\\Alice\\Control Panel\\International");

  std::vector<std::string> hives;
  std::string name;
  for (std::uint32_t i = 0; reg->enumKey(kHKeyLocalMachine, i, name) == kErrorSuccess; ++i)
    hives.push_back(name);
  // HKEY_LOCAL_MACHINE enumerates only the two loaded hives.
  EXPECT_EQ(hives, (std::vector<std::string>{"SOFTWARE", "SYSTEM"}));

  // The roots hold the hives and nothing else; the hives and the aliases' keys stay.
  HKey k = 0;
  EXPECT_EQ(reg->createKey(kHKeyLocalMachine, "HARDWARE\\X", k), kErrorAccessDenied);
  EXPECT_EQ(reg->setValue(kHKeyLocalMachine, "x", kRegSz, "x"), kErrorAccessDenied);
  EXPECT_EQ(reg->deleteTree(kHKeyLocalMachine, "SOFTWARE"), kErrorAccessDenied);
  EXPECT_EQ(reg->deleteTree(kHKeyLocalMachine, "SOFTWARE\\Classes"), kErrorAccessDenied);
  EXPECT_EQ(reg->deleteTree(kHKeyLocalMachine, "SYSTEM\\ControlSet001\\Hardware Profiles"),
            kErrorAccessDenied);
  // ControlSet002 is not the set that CurrentControlSet resolves to, and its deletion is allowed.
  EXPECT_EQ(reg->deleteTree(kHKeyLocalMachine, "SYSTEM\\ControlSet002"), kErrorSuccess);
  reg.reset();
  int status = -1;
  // "@" names the default value for hivexget. The value set through HKEY_CLASSES_ROOT sits in the
  // software file under "\\Classes\\.txt".
  EXPECT_EQ(runTool({"hivexget", software().string(), "\\Classes\\.txt", "@"}, status), "txtfile\n");
}

// The branch read at once is the branch read key by key, over the roots that hold the hives, the
// aliases and CurrentControlSet too.
TEST_F(HiveTest, ReadTreeGivesAtOnceWhatTheCallsGiveKeyByKey) {
  using namespace std::string_literals;
  auto reg = open();
  HKey vendor = 0;
  ASSERT_EQ(reg->createKey(kHKeyLocalMachine, "SOFTWARE\\Vendor\\Deep\\Deeper\\Deepest", vendor),
            kErrorSuccess);
  // The `s` suffix keeps the embedded '\0'. A plain literal would end the string before it.
  ASSERT_EQ(reg->setValue(vendor, "", kRegSz, "bottom\0"s), kErrorSuccess);
  // Names mixing brackets, punctuation, a quote and a byte beyond ASCII, so the branch comparison
  // also covers names that are not simple.
  for (const char* name : {"zeta", "Alpha", "[odd] ;=\"@ caf\xe9", "_under"}) {
    HKey k = 0;
    ASSERT_EQ(reg->createKey(kHKeyLocalMachine, "SOFTWARE\\Vendor\\"s + name, k), kErrorSuccess);
    ASSERT_EQ(reg->setValue(k, "Raw", kRegBinary, "\x00\x01"s), kErrorSuccess);
    ASSERT_EQ(reg->setValue(k, "Text", kRegExpandSz, "%x%\0"s), kErrorSuccess);
    reg->closeKey(k);
  }
  struct Branch {
    HKey root;
    const char* subKey;
  };
  // An empty subKey reads the branch from the root itself. This covers the root that holds the
  // hives, the aliases and CurrentControlSet.
  for (const auto& branch : {Branch{kHKeyLocalMachine, ""}, Branch{kHKeyLocalMachine, "SOFTWARE\\Vendor"},
                             Branch{kHKeyClassesRoot, ""}, Branch{kHKeyUsers, ""},
                             Branch{kHKeyLocalMachine, "SYSTEM\\CurrentControlSet"}}) {
    std::vector<RegTreeKey> keys;
    ASSERT_EQ(reg->readTree(branch.root, branch.subKey, keys), kErrorSuccess) << branch.subKey;
    EXPECT_EQ(keys, readKeyByKey(*reg, branch.root, branch.subKey)) << branch.subKey;
  }
  std::vector<RegTreeKey> keys;
  ASSERT_EQ(reg->readTree(kHKeyLocalMachine, "SOFTWARE\\Vendor", keys), kErrorSuccess);
  // Each key comes before its subkeys, which follow it at once (the hive keeps the order of the names).
  const auto paths = pathsOf(keys);
  // The eight paths are the branch root "", Deep with its two descendants, and the four named
  // keys.
  ASSERT_EQ(paths.size(), 8u);
  EXPECT_EQ(paths[0], "");
  const auto deep = std::find(paths.begin(), paths.end(), "Deep");
  // If "Deep" were missing, `deep` would equal end and this assertion would fail, so deep[1] and
  // deep[2] are only read when they exist.
  ASSERT_LT(deep + 2, paths.end());
  EXPECT_EQ(deep[1], "Deep\\Deeper");
  EXPECT_EQ(deep[2], "Deep\\Deeper\\Deepest");
  // The iterator's offset into `paths` is also the key's index in `keys`, because both lists share
  // the same order.
  EXPECT_EQ(keys[static_cast<std::size_t>(deep + 2 - paths.begin())].values[0].data, "bottom\0"s);
  const auto alpha = static_cast<std::size_t>(std::find(paths.begin(), paths.end(), "Alpha") - paths.begin());
  ASSERT_LT(alpha, keys.size());
  ASSERT_EQ(keys[alpha].values.size(), 2u);
  // Alpha's values come back in the order they were set: Raw, then Text.
  EXPECT_EQ(keys[alpha].values[1].data, "%x%\0"s);
  ASSERT_EQ(reg->readTree(kHKeyLocalMachine, "SYSTEM\\CurrentControlSet", keys), kErrorSuccess);
  EXPECT_EQ(pathsOf(keys), (std::vector<std::string>{"", "Control", "Control\\Session Manager",
                                                     "Hardware Profiles", "Hardware Profiles\\Current"}));
  EXPECT_EQ(reg->readTree(kHKeyLocalMachine, "SOFTWARE\\Missing", keys), kErrorFileNotFound);
  // There is no HARDWARE hive, so that branch is not found.
  EXPECT_EQ(reg->readTree(kHKeyLocalMachine, "HARDWARE", keys), kErrorFileNotFound);

  // A key name the code page lacks (written by the hivex shell, as Windows may write one) comes out as
  // enumKey gives it, and the branch is read whole although that name opens nothing.
  reg.reset();
  // hivexsh runs this script, adding a key with a two-byte name under Alpha and a subkey "below"
  // under it, then commits. The registry is reset beforehand so that only the tool changes the
  // file.
  const fs::path script = root_ / "add.hivexsh";
  std::ofstream(script) << "cd \\Vendor\\Alpha\nadd \xd0\x96\ncd \xd0\x96\nadd below\ncommit\n";
  int status = -1;
  // The -w flag lets hivexsh write the hive, and -f reads the commands from the script.
  runTool({"hivexsh", "-w", "-f", script.string(), software().string()}, status);
  ASSERT_EQ(status, 0);
  reg = open();
  ASSERT_EQ(reg->readTree(kHKeyLocalMachine, "SOFTWARE\\Vendor", keys), kErrorSuccess);
  const auto withForeign = pathsOf(keys);
  // Ten paths: the earlier eight plus the foreign key and "below" under it.
  EXPECT_EQ(withForeign.size(), 10u);
  // The foreign name comes out as "?", and its subkey is still listed.
  EXPECT_NE(std::find(withForeign.begin(), withForeign.end(), "Alpha\\?\\below"), withForeign.end());
}

TEST_F(HiveTest, ACopyOfEachHiveIsKeptOnceBeforeItsFirstChange) {
  std::string before;
  {
    // The hive's bytes are read before any Registry opens it, so they can be compared with the
    // kept copy.
    std::ifstream in(software(), std::ios::binary);
    before.assign(std::istreambuf_iterator<char>(in), {});
  }
  auto reg = open();
  EXPECT_FALSE(fs::exists(set_.backupFolder / "HKLM-SOFTWARE"));  // reading changes nothing
  HKey key = 0;
  ASSERT_EQ(reg->createKey(kHKeyLocalMachine, "SOFTWARE\\First", key), kErrorSuccess);
  ASSERT_EQ(reg->setValue(key, "v", kRegDword, std::string("\x01\0\0\0", 4)), kErrorSuccess);
  ASSERT_TRUE(fs::exists(set_.backupFolder / "HKLM-SOFTWARE"));
  std::string kept;
  {
    std::ifstream in(set_.backupFolder / "HKLM-SOFTWARE", std::ios::binary);
    kept.assign(std::istreambuf_iterator<char>(in), {});
  }
  // The kept copy holds the bytes from before the first change, not after it.
  EXPECT_EQ(kept, before);
  EXPECT_FALSE(fs::exists(set_.backupFolder / "HKLM-SYSTEM"));  // not changed, not copied
  EXPECT_EQ(hiveState(software()), HiveState::Clean);
  // No new file is left beside the hive.
  for (const auto& entry : fs::directory_iterator(root_ / "config"))
    EXPECT_EQ(entry.path().filename().string().find(".corvalis-new"), std::string::npos);
}

TEST_F(HiveTest, AKeyOpenedFromARootSeesAnotherProgramsCommit) {
  auto first = open();
  auto second = open();
  HKey key = 0;
  ASSERT_EQ(first->createKey(kHKeyLocalMachine, "SOFTWARE\\Shared", key), kErrorSuccess);
  ASSERT_EQ(first->setValue(key, "a", kRegSz, "1"), kErrorSuccess);
  HKey seen = 0;
  // createKey on an existing key opens it. The second registry finds the key that the first one
  // committed.
  ASSERT_EQ(second->createKey(kHKeyLocalMachine, "SOFTWARE\\Shared", seen), kErrorSuccess);
  ASSERT_EQ(second->setValue(seen, "b", kRegSz, "2"), kErrorSuccess);
  // The first program's next change keeps the second one's.
  ASSERT_EQ(first->setValue(key, "c", kRegSz, "3"), kErrorSuccess);
  // A third registry sees "a", "b" and "c", showing that the first registry's later commit did not
  // drop "b".
  auto third = open();
  HKey all = 0;
  ASSERT_EQ(third->openKey(kHKeyLocalMachine, "SOFTWARE\\Shared", all), kErrorSuccess);
  for (const char* name : {"a", "b", "c"})
    EXPECT_EQ(third->queryValue(all, name, nullptr, nullptr), kErrorSuccess) << name;
}

TEST_F(HiveTest, HivesInUseOrDamagedAreRefusedWithTheirFile) {
  std::string bytes;
  {
    std::ifstream in(software(), std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  bytes[8] = static_cast<char>(bytes[8] + 1);  // sequence 2 no longer matches
  // The checksum is recomputed, so the file is judged in use (its sequences differ) rather than
  // damaged.
  const std::uint32_t sum = hiveChecksum(std::string_view(bytes).substr(0, 0x1FC));
  for (int i = 0; i < 4; ++i) bytes[0x1FC + i] = static_cast<char>((sum >> (8 * i)) & 0xFF);
  std::ofstream(software(), std::ios::binary | std::ios::trunc) << bytes;
  std::string error;
  EXPECT_EQ(Registry::openHives(set_, "Alice", error), nullptr);
  EXPECT_NE(error.find(software().string() + ": the hive is in use"), std::string::npos) << error;

  std::ofstream(root_ / "config" / "system", std::ios::binary | std::ios::trunc) << "not a hive";
  // This drops the first hive of the set, the in-use software file, so the next error reported is
  // the damaged system file.
  set_.hives.erase(set_.hives.begin());
  EXPECT_EQ(Registry::openHives(set_, "Alice", error), nullptr);
  EXPECT_NE(error.find("system: the hive is damaged"), std::string::npos) << error;
}

TEST_F(HiveTest, HivesOnAReadOnlyFolderAreReadButNotChanged) {
  testkit::ReadOnlyFolder readOnly(root_ / "config");
  if (!readOnly.made()) GTEST_SKIP() << "the folder could not be made read-only here";
  auto reg = open();
  ASSERT_NE(reg, nullptr);
  EXPECT_FALSE(reg->readOnly());  // the user's hive is elsewhere and can be written
  HKey key = 0;
  ASSERT_EQ(reg->openKey(kHKeyLocalMachine, "SOFTWARE\\Classes", key), kErrorSuccess);
  EXPECT_EQ(reg->setValue(key, "x", kRegSz, "x"), kErrorAccessDenied);
  EXPECT_EQ(reg->createKey(kHKeyLocalMachine, "SOFTWARE\\New", key), kErrorAccessDenied);
  HKey user = 0;
  // Only the config folder is read-only, so the user's hive elsewhere can still be changed.
  ASSERT_EQ(reg->createKey(kHKeyCurrentUser, "Software", user), kErrorSuccess);
}

// A commit that cannot be written leaves the hive on disk as it was, and the registry in memory as
// the disk: the value set before it is still there, the one that failed is not.
TEST_F(HiveTest, AFullDiskLeavesTheOldHive) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to mount a small file system";
  const fs::path small = root_ / "small";
  fs::create_directories(small);
  // The 256 KiB tmpfs is small enough to fill in a moment.
  if (::mount("tmpfs", small.c_str(), "tmpfs", 0, "size=256k") != 0)
    GTEST_SKIP() << "a tmpfs cannot be mounted here";
  // The guard unmounts even when an ASSERT ends the test early. It is destroyed before TearDown
  // removes `root_`, which holds the mount point.
  struct Unmount {
    fs::path at;
    ~Unmount() { ::umount2(at.c_str(), MNT_DETACH); }
  } unmount{small};
  fs::copy_file(software(), small / "software");
  // The set now points SOFTWARE at the copy on the small disk, before the registry opens it.
  set_.hives[0].file = small / "software";
  auto reg = open();
  HKey key = 0;
  ASSERT_EQ(reg->createKey(kHKeyLocalMachine, "SOFTWARE\\Kept", key), kErrorSuccess);
  // This commit happens while there is room, giving a known good state to fall back to.
  ASSERT_EQ(reg->setValue(key, "before", kRegSz, "old"), kErrorSuccess);
  // Fill the rest of the disk.
  {
    std::ofstream fill(small / "fill", std::ios::binary);
    const std::string block(4096, 'x');
    // Writes 4 KiB blocks until the stream fails, which leaves the disk full.
    while (fill.write(block.data(), block.size())) {
    }
  }
  EXPECT_EQ(reg->setValue(key, "after", kRegBinary, std::string(64 * 1024, 'y')), kErrorRegistryIoFailed);
  EXPECT_EQ(reg->queryValue(key, "after", nullptr, nullptr), kErrorFileNotFound);
  std::string data;
  EXPECT_EQ(reg->queryValue(key, "before", nullptr, &data), kErrorSuccess);
  EXPECT_EQ(data, "old");
  EXPECT_EQ(hiveState(small / "software"), HiveState::Clean);
  int status = -1;
  // Only the first three characters are compared, which leaves out the newline that hivexget adds.
  EXPECT_EQ(runTool({"hivexget", (small / "software").string(), "\\Kept", "before"}, status).substr(0, 3),
            "old");
  EXPECT_EQ(status, 0);
  for (const auto& entry : fs::directory_iterator(small))
    EXPECT_EQ(entry.path().filename().string().find(".corvalis-new"), std::string::npos);

  // A batch whose commit finds the disk full says so at its end and keeps the old hive.
  reg->beginBatch();
  // Inside the batch, setValue only changes memory, so it succeeds. The failure shows up at
  // endBatch.
  EXPECT_EQ(reg->setValue(key, "batched", kRegBinary, std::string(64 * 1024, 'z')), kErrorSuccess);
  EXPECT_EQ(reg->endBatch(), kErrorRegistryIoFailed);
  EXPECT_EQ(reg->queryValue(key, "batched", nullptr, nullptr), kErrorFileNotFound);
  EXPECT_EQ(reg->queryValue(key, "before", nullptr, nullptr), kErrorSuccess);
  EXPECT_EQ(hiveState(small / "software"), HiveState::Clean);
}

// A program killed while it commits (a hive of several MB is being written) leaves a hive that opens,
// with the values of a complete commit.
TEST_F(HiveTest, AProgramKilledDuringACommitLeavesACompleteHive) {
  {
    auto reg = open();
    HKey key = 0;
    ASSERT_EQ(reg->createKey(kHKeyLocalMachine, "SOFTWARE\\Bulk", key), kErrorSuccess);
    // Four 900 KiB values make the hive several MB, so each commit takes long enough for the kill
    // to land inside one.
    for (const char* name : {"payload 1", "payload 2", "payload 3", "payload 4"})
      ASSERT_EQ(reg->setValue(key, name, kRegBinary, std::string(900 * 1024, 'p')), kErrorSuccess);
    ASSERT_EQ(reg->setValue(key, "counter", kRegDword, std::string(4, '\0')), kErrorSuccess);
  }
  for (const int delayMs : {30, 90, 170}) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    // The child commits the counter over and over until it is killed. Exit codes 3 and 4 mark a
    // failure, which the parent notices because the child was then not killed by a signal.
    if (pid == 0) {
      std::string error;
      auto reg = Registry::openHives(set_, "Alice", error);
      HKey key = 0;
      if (!reg || reg->openKey(kHKeyLocalMachine, "SOFTWARE\\Bulk", key) != kErrorSuccess) ::_exit(3);
      for (std::uint32_t n = 1;; ++n) {
        // The counter's four bytes are copied in host byte order.
        const std::string bytes(reinterpret_cast<const char*>(&n), 4);
        if (reg->setValue(key, "counter", kRegDword, bytes) != kErrorSuccess) ::_exit(4);
      }
    }
    ::usleep(static_cast<useconds_t>(delayMs) * 1000);
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped on its own: " << WEXITSTATUS(status);
    // After each kill, the hive must be clean, the hivex tools must read the counter, and the
    // largest payload must still be whole.
    EXPECT_EQ(hiveState(software()), HiveState::Clean);
    int tool = -1;
    runTool({"hivexget", software().string(), "\\Bulk", "counter"}, tool);
    EXPECT_EQ(tool, 0) << "after " << delayMs << " ms";
    auto reg = open();
    ASSERT_NE(reg, nullptr);
    HKey key = 0;
    ASSERT_EQ(reg->openKey(kHKeyLocalMachine, "SOFTWARE\\Bulk", key), kErrorSuccess);
    std::uint32_t size = 0;
    EXPECT_EQ(reg->queryValueSize(key, "payload 4", nullptr, &size), kErrorSuccess);
    EXPECT_EQ(size, 900u * 1024);
  }
}

// A thousand changes inside a batch write each hive they touch once, at the batch's end; until then
// the hive on disk, and every other program, has the old values. (Twenty values a key, as keys have:
// libhivex writes a key's whole value list again for each value set.)
TEST_F(HiveTest, ABatchCommitsEachChangedHiveOnce) {
  auto reg = open();
  // `other` is opened before the batch, so it can show that a registry opened earlier sees the
  // batch only after it is committed.
  auto other = open();
  HKey bulk = 0;
  ASSERT_EQ(reg->createKey(kHKeyLocalMachine, "SOFTWARE\\Bulk", bulk), kErrorSuccess);
  // Creating Bulk outside any batch is one commit of its own.
  EXPECT_EQ(reg->hiveCommits(), 1u);
  const std::string before = [&] {
    std::ifstream in(software(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }();
  {
    RegistryBatch batch(*reg);
    // 50 keys of 20 values each make 1000 values, whose data is k * 20 + i. Key 25's Value 0 holds
    // "500", and Key 49's Value 19 holds "999".
    for (int k = 0; k < 50; ++k) {
      HKey sub = 0;
      ASSERT_EQ(reg->createKey(bulk, "Key " + std::to_string(k), sub), kErrorSuccess);
      for (int i = 0; i < 20; ++i)
        ASSERT_EQ(reg->setValue(sub, "Value " + std::to_string(i), kRegSz, ansiz(std::to_string(k * 20 + i))),
                  kErrorSuccess);
      reg->closeKey(sub);
    }
    ASSERT_EQ(reg->setValue(bulk, "Value 998", kRegSz, ansiz("998")), kErrorSuccess);
    ASSERT_EQ(reg->setValue(bulk, "Value 999", kRegSz, ansiz("999")), kErrorSuccess);
    HKey user = 0;
    ASSERT_EQ(reg->createKey(kHKeyCurrentUser, "Software\\Batched", user), kErrorSuccess);
    ASSERT_EQ(reg->setValue(user, "One", kRegDword, std::string("\x01\0\0\0", 4)), kErrorSuccess);
    {
      RegistryBatch inner(*reg);  // a nested batch commits nothing of its own
      ASSERT_EQ(reg->deleteValue(bulk, "Value 999"), kErrorSuccess);
      ASSERT_EQ(inner.commit(), kErrorSuccess);
    }
    // Read back from memory inside the batch; the disk is as it was.
    std::string data;
    HKey sub = 0;
    // Names differing in case still find the key and value. They are read from memory while the
    // disk still holds `before`.
    ASSERT_EQ(reg->openKey(bulk, "key 25", sub), kErrorSuccess);
    ASSERT_EQ(reg->queryValue(sub, "value 0", nullptr, &data), kErrorSuccess);
    EXPECT_EQ(data, ansiz("500"));
    EXPECT_EQ(reg->hiveCommits(), 1u);
    std::string now;
    {
      std::ifstream in(software(), std::ios::binary);
      now.assign(std::istreambuf_iterator<char>(in), {});
    }
    EXPECT_EQ(now, before);
    EXPECT_EQ(batch.commit(), kErrorSuccess);
  }
  // The count was 1 before the batch. The batch adds one commit for SOFTWARE and one for the
  // user's hive.
  EXPECT_EQ(reg->hiveCommits(), 3u);  // SOFTWARE and the user's hive, once each
  int status = -1;
  EXPECT_EQ(runTool({"hivexget", software().string(), "\\Bulk", "Value 998"}, status), "998\n");
  EXPECT_EQ(runTool({"hivexget", software().string(), "\\Bulk\\Key 49", "Value 19"}, status), "999\n");
  // "Value 999" was deleted inside the nested batch, so hivexget fails to find it.
  runTool({"hivexget", software().string(), "\\Bulk", "Value 999"}, status);
  EXPECT_NE(status, 0);
  EXPECT_EQ(hiveState(set_.hives[2].file), HiveState::Clean);
  // Another program sees the batch once it is committed, and its own next change keeps it.
  HKey seen = 0;
  // `other` was opened before the batch, yet it reads the committed values. Its own write then
  // keeps them, as the count of values below shows.
  ASSERT_EQ(other->openKey(kHKeyLocalMachine, "SOFTWARE\\Bulk", seen), kErrorSuccess);
  EXPECT_EQ(other->queryValue(seen, "Value 998", nullptr, nullptr), kErrorSuccess);
  ASSERT_EQ(other->setValue(seen, "From the other", kRegSz, ansiz("x")), kErrorSuccess);
  auto third = open();
  HKey all = 0;
  ASSERT_EQ(third->openKey(kHKeyLocalMachine, "SOFTWARE\\Bulk", all), kErrorSuccess);
  RegKeyInfo info;
  ASSERT_EQ(third->queryInfoKey(all, info), kErrorSuccess);
  EXPECT_EQ(info.subKeys, 50u);
  // Of Bulk's own values, only Value 998 and the other registry's value remain, because Value 999
  // was deleted.
  EXPECT_EQ(info.values, 2u);  // Value 998 and the other program's
}

// A program killed in the middle of a batch leaves the hive as its last commit left it, and the lock
// it held is free again.
TEST_F(HiveTest, AProgramKilledInsideABatchLosesOnlyTheBatch) {
  // The child writes one byte to this pipe once its batch is built in memory, so the parent kills
  // it only at that point.
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    std::string error;
    auto reg = Registry::openHives(set_, "Alice", error);
    HKey key = 0;
    if (!reg || reg->createKey(kHKeyLocalMachine, "SOFTWARE\\Before", key) != kErrorSuccess) ::_exit(3);
    // This commit happens before the batch and must survive the kill.
    if (reg->setValue(key, "kept", kRegSz, ansiz("yes")) != kErrorSuccess) ::_exit(4);
    // The batch is never ended, so nothing after this call reaches the disk.
    reg->beginBatch();
    // Two hundred 4 KiB values spread over twenty keys, "Lost 0" through "Lost 19", with ten
    // values each.
    for (int i = 0; i < 200; ++i) {
      HKey lost = 0;
      if (reg->createKey(key, "Lost " + std::to_string(i / 10), lost) != kErrorSuccess ||
          reg->setValue(lost, "lost " + std::to_string(i), kRegBinary, std::string(4096, 'l')) !=
              kErrorSuccess)
        ::_exit(5);
      reg->closeKey(lost);
    }
    if (reg->setValue(key, "lost", kRegSz, ansiz("no")) != kErrorSuccess) ::_exit(5);
    const char byte = 1;
    // After signalling the parent, the child waits in pause until it is killed.
    if (::write(ready[1], &byte, 1) != 1) ::_exit(6);
    ::pause();
    ::_exit(0);
  }
  ::close(ready[1]);
  char byte = 0;
  // The parent has closed its own write end. If the child exits early, read returns 0 instead of
  // blocking, and the assertion fails.
  ASSERT_EQ(::read(ready[0], &byte, 1), 1) << "the writer did not get through its batch";
  ::close(ready[0]);
  ::kill(pid, SIGKILL);
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(hiveState(software()), HiveState::Clean);
  int tool = -1;
  EXPECT_EQ(runTool({"hivexget", software().string(), "\\Before", "kept"}, tool), "yes\n");
  auto reg = open();
  HKey key = 0;
  ASSERT_EQ(reg->openKey(kHKeyLocalMachine, "SOFTWARE\\Before", key), kErrorSuccess);
  // Neither the batched value nor the batched keys reached the disk.
  EXPECT_EQ(reg->queryValue(key, "lost", nullptr, nullptr), kErrorFileNotFound);
  HKey lost = 0;
  EXPECT_EQ(reg->openKey(key, "Lost 0", lost), kErrorFileNotFound);
  // The killed program held the lock. A successful commit now shows the lock was released.
  EXPECT_EQ(reg->setValue(key, "after", kRegSz, ansiz("x")), kErrorSuccess);  // the lock is free
}

}  // namespace
}  // namespace corvalis::platform
