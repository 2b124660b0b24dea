// The corvalis command, run as a program on machines it creates.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>

#include "pe/builder.h"
#include "testkit/read_only_folder.h"
#include "testkit/run_program.h"

namespace corvalis {
namespace {
namespace fs = std::filesystem;
using testkit::runProgram;

// Each test gets its own folder under the host temp directory and a freshly created machine whose
// drive D is a CD-ROM drive.
class CorvalisCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep runs of different tests, and parallel runs, out of
    // each other's folders.
    dir_ = fs::temp_directory_path() / ("cli-test-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Removes leftovers of an earlier run with the same name; otherwise "machine create" would
    // find a machine and fail with exit 1.
    fs::remove_all(dir_);
    machine_ = (dir_ / "machine").string();
    // The drive argument gives the D: entry that "machine info" reports as a CD-ROM drive with no
    // medium.
    const auto created = runProgram("corvalis", {"machine", "create", machine_, "--drive", "D=cdrom,CDFS"});
    // A fatal failure in SetUp makes gtest skip the test body, so no test runs against a machine
    // that was not created.
    ASSERT_EQ(created.exitCode, 0) << created.err;
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Every call names the fixture's machine first; input becomes the command's standard input.
  testkit::ProgramResult run(std::vector<std::string> args, const std::string& input = "",
                             std::map<std::string, std::string> env = {}) {
    args.insert(args.begin(), {"--machine", machine_});
    // emplace leaves a caller's CORVALIS_ANSWERS as it is; otherwise each run gets it set and
    // empty.
    env.emplace("CORVALIS_ANSWERS", "");
    return runProgram("corvalis", args, env, input);
  }

  fs::path dir_;
  std::string machine_;
};

TEST_F(CorvalisCommand, CreatesAMachineThatDescribesItself) {
  const auto info = run({"machine", "info"});
  ASSERT_EQ(info.exitCode, 0) << info.err;
  EXPECT_NE(info.out.find("Windows:        5.0.2195 (NT family)"), std::string::npos) << info.out;
  EXPECT_NE(info.out.find("System folder:  C:\\WINNT\\system32"), std::string::npos);
  EXPECT_NE(info.out.find("D:\\  cdrom  (no medium)"), std::string::npos) << info.out;
  EXPECT_TRUE(fs::is_directory(fs::path(machine_) / "drives/C/WINNT/system32"));
  // The skeleton's registry answers through the command too.
  const auto pf =
      run({"reg", "query", "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion", "ProgramFilesDir"});
  EXPECT_NE(pf.out.find("REG_SZ    C:\\Program Files"), std::string::npos) << pf.out << pf.err;
  // A second create keeps the machine.
  EXPECT_EQ(runProgram("corvalis", {"machine", "create", machine_}).exitCode, 1);
}

// The cabinet library, and the GLib under it, are loaded only when a cabinet is written: linked in,
// they took more of every start of the command than all the rest of it.
TEST_F(CorvalisCommand, StartsWithoutTheCabinetLibrary) {
  // LD_DEBUG=files makes the glibc loader trace each library it loads to standard error as "file="
  // lines; the first check proves tracing worked, so the absence checks are not passing only
  // because nothing was traced.
  const auto info = run({"machine", "info"}, "", {{"LD_DEBUG", "files"}});
  ASSERT_EQ(info.exitCode, 0) << info.err;
  ASSERT_NE(info.err.find("file="), std::string::npos) << "the loader reports the libraries it loads";
  EXPECT_EQ(info.err.find("libgcab"), std::string::npos);
  EXPECT_EQ(info.err.find("libglib"), std::string::npos);
}

TEST_F(CorvalisCommand, ReportsAMissingMachineClearly) {
  // Calls runProgram directly to name a folder with no machine; the usage error must name
  // machine.ini and tell how to create a machine.
  const auto r = runProgram("corvalis", {"--machine", (dir_ / "none").string(), "machine", "info"});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.err.find("machine.ini"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("corvalis machine create"), std::string::npos) << r.err;
}

TEST_F(CorvalisCommand, SetsQueriesAndDeletesRegistryValues) {
  struct Case {
    const char* type;
    const char* data;
    const char* shown;
  };
  // The key is set with HKCU and queried as HKEY_CURRENT_USER with a different case for key and
  // value name, so each case also tests the root alias and case-insensitive lookup. 4294967295 is
  // 2^32-1, shown as 0xffffffff; "one\\0two" is a literal backslash and zero, not a NUL.
  const Case cases[] = {
      {"REG_SZ", "hello world", "REG_SZ    hello world"},
      {"REG_DWORD", "4294967295", "REG_DWORD    0xffffffff"},
      {"REG_BINARY", "0A0B00", "REG_BINARY    0A0B00"},
      {"REG_MULTI_SZ", "one\\0two", "REG_MULTI_SZ    one\\0two"},
      {"REG_EXPAND_SZ", "%SystemRoot%\\x.dll", "REG_EXPAND_SZ    %SystemRoot%\\x.dll"},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(run({"reg", "set", "HKCU\\Software\\Test", "V", "--type", c.type, "--data", c.data}).exitCode,
              0);
    const auto q = run({"reg", "query", "HKEY_CURRENT_USER\\software\\test", "v"});
    EXPECT_NE(q.out.find(c.shown), std::string::npos) << c.type << ": " << q.out << q.err;
  }
  // Data that is not a number for REG_DWORD and an unknown root are usage errors (2); a missing
  // value is a failure (1).
  EXPECT_EQ(run({"reg", "set", "HKCU\\Software\\Test", "N", "--type", "REG_DWORD", "--data", "x"}).exitCode,
            2);
  EXPECT_EQ(run({"reg", "query", "HKCU\\Software\\Test", "Missing"}).exitCode, 1);
  EXPECT_EQ(run({"reg", "query", "HKXX\\Software"}).exitCode, 2);
  ASSERT_EQ(run({"reg", "delete", "HKCU\\Software\\Test", "V"}).exitCode, 0);
  EXPECT_EQ(run({"reg", "query", "HKCU\\Software\\Test", "V"}).exitCode, 1);
  // "@" names the key's default value; creating Sub\Deeper and then deleting Test with no value
  // name must remove the key together with its subkeys.
  ASSERT_EQ(run({"reg", "set", "HKCU\\Software\\Test\\Sub\\Deeper", "@", "--data", "x"}).exitCode, 0);
  ASSERT_EQ(run({"reg", "delete", "HKCU\\Software\\Test"}).exitCode, 0);
  EXPECT_EQ(run({"reg", "query", "HKCU\\Software\\Test"}).exitCode, 1);
}

TEST_F(CorvalisCommand, ShowsFileVersionsShortPathsAttributesAndListings) {
  const fs::path system32 = fs::path(machine_) / "drives/C/WINNT/system32";
  pe::ImageSpec spec;
  spec.dll = true;
  // The version 5.0.2195.6717 is printed with a two-digit minor part, as "5.00.2195.6717".
  spec.version = pe::makeVersionInfo({5, 0, 2195, 6717}, pe::kFileTypeDll, "Maker", "Kernel", "kernel32.dll");
  ASSERT_TRUE(pe::writeImage(spec, system32 / "kernel32.dll"));
  std::ofstream(system32 / "Long Library Name.dll") << "not a PE image";

  // The path in upper case finds the lower-case host file, so name lookup ignores case.
  const auto v = run({"file", "version", "C:\\WINNT\\SYSTEM32\\KERNEL32.DLL"});
  EXPECT_EQ(v.out, "5.00.2195.6717\n") << v.err;
  // A file that is no PE image has no version and fails with exit 1.
  EXPECT_EQ(run({"file", "version", "C:\\WINNT\\system32\\Long Library Name.dll"}).exitCode, 1);

  const auto s = run({"file", "shortpath", "C:\\WINNT\\system32\\Long Library Name.dll"});
  // The short name takes the first six characters of the name without spaces, upper-cased ("Long
  // Library Name" gives LONGLI), then ~1 and the extension.
  EXPECT_EQ(s.out, "C:\\WINNT\\system32\\LONGLI~1.DLL\n") << s.err;

  const auto a = run({"file", "attrib", "C:\\WINNT\\system32\\kernel32.dll", "+r", "+h", "-a"});
  // The flag columns are five wide: A first, H and R last; after -a the A column is blank.
  EXPECT_EQ(a.out, "   HR  C:\\WINNT\\system32\\kernel32.dll\n") << a.err;

  const auto l = run({"file", "list", "C:\\WINNT\\system32\\*.dll"});
  ASSERT_EQ(l.exitCode, 0) << l.err;
  // Listing order puts kernel32.dll first; a long name is shown after its short name.
  EXPECT_LT(l.out.find("kernel32.dll"), l.out.find("LONGLI~1.DLL  Long Library Name.dll")) << l.out;
  EXPECT_EQ(run({"file", "list", "C:\\WINNT\\system32\\*.none"}).exitCode, 1);
}

// The number of lines of a text.
std::size_t lineCount(const std::string& text) {
  // Counts newline characters only, so a last line without a newline is not counted.
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

TEST_F(CorvalisCommand, InputFilesOfTheMachineThatAreNoFilesAreNamedInOneLine) {
  // Each input is moved aside and replaced by a folder; the error must be one line naming the
  // path, exit 2. kept is removed first so the rename cannot fail, and a file that did not exist
  // is not brought back.
  for (const char* name : {"machine.ini", "processes.txt", "registry.db"}) {
    const fs::path file = fs::path(machine_) / name;
    const fs::path kept = dir_ / "kept";
    fs::remove_all(kept);
    if (fs::exists(file)) fs::rename(file, kept);
    fs::create_directories(file);
    const auto r = run({"machine", "info"});
    EXPECT_EQ(r.exitCode, 2) << name << ": " << r.err;
    EXPECT_EQ(lineCount(r.err), 1u) << name << ": " << r.err;
    EXPECT_NE(r.err.find(file.string()), std::string::npos) << name << ": " << r.err;
    fs::remove_all(file);
    if (fs::exists(kept)) fs::rename(kept, file);
  }
  // A registry store whose pages are noise says it is damaged.
  {
    const fs::path db = fs::path(machine_) / "registry.db";
    std::string bytes;
    {
      std::ifstream in(db, std::ios::binary);
      bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // The first 4096 bytes are kept, so only the later pages become noise; the check ensures there
    // is at least one byte to overwrite.
    ASSERT_GT(bytes.size(), 4096u);
    // The pattern changes with i, so no page comes out uniform.
    for (std::size_t i = 4096; i < bytes.size(); ++i) bytes[i] = static_cast<char>(0x5A ^ (i * 13));
    // Truncates and writes back the same number of bytes.
    std::ofstream(db, std::ios::binary | std::ios::trunc) << bytes;
    const auto r = run({"reg", "query", "HKLM\\Software"});
    EXPECT_EQ(r.exitCode, 2) << r.err;
    EXPECT_NE(r.err.find("registry.db: the registry store is damaged"), std::string::npos) << r.err;
  }
}

TEST_F(CorvalisCommand, AMachineOnAReadOnlyFolderCanBeInspected) {
  const fs::path system32 = fs::path(machine_) / "drives/C/WINNT/system32";
  pe::ImageSpec spec;
  spec.dll = true;
  spec.version = pe::makeVersionInfo({5, 0, 2195, 6717}, pe::kFileTypeDll, "Maker", "Kernel", "kernel32.dll");
  ASSERT_TRUE(pe::writeImage(spec, system32 / "kernel32.dll"));
  testkit::ReadOnlyFolder readOnly(machine_);
  // When the folder cannot be made read-only the test is skipped rather than failed.
  if (!readOnly.made()) GTEST_SKIP() << "the folder cannot be made read-only here";
  const auto info = run({"machine", "info"});
  EXPECT_EQ(info.exitCode, 0) << info.err;
  const auto v = run({"file", "version", "C:\\WINNT\\system32\\kernel32.dll"});
  EXPECT_EQ(v.out, "5.00.2195.6717\n") << v.err;
  const auto q =
      run({"reg", "query", "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion", "ProgramFilesDir"});
  EXPECT_EQ(q.exitCode, 0) << q.err;
  // Reads keep working on the read-only folder; a registry write must fail with exit 1 and say
  // why.
  const auto set = run({"reg", "set", "HKLM\\Software\\X", "v", "--type", "REG_SZ", "--data", "x"});
  EXPECT_EQ(set.exitCode, 1);
  EXPECT_NE(set.err.find("the registry store is read-only"), std::string::npos) << set.err;
}

TEST_F(CorvalisCommand, ErrorsNameTheirCauseInWords) {
  std::ofstream(fs::path(machine_) / "drives/C/WINNT/plain.txt") << "no version here";
  struct Case {
    std::vector<std::string> args;
    int exitCode;
    const char* said;
  };
  // Failures of an operation on the machine give 1, wrong commands or arguments give 2; every
  // message names its subject in words.
  const Case cases[] = {
      {{"reg", "delete", "HKLM\\Software\\Missing"},
       1,
       "HKLM\\Software\\Missing: cannot delete: no such key"},
      {{"reg", "delete", "HKLM\\Software", "Missing"}, 1, "no value Missing"},
      {{"reg", "query", "HKLM\\Software\\Missing"}, 1, "HKLM\\Software\\Missing: no such key"},
      {{"file", "version", "C:\\WINNT\\a<b.dll"}, 1, "C:\\WINNT\\a<b.dll: invalid name"},
      {{"file", "attrib", "C:\\WINNT\\a|b.dll"}, 1, "C:\\WINNT\\a|b.dll: invalid name"},
      {{"file", "shortpath", "C:\\WINNT\\\"x\".dll"}, 1, "invalid name"},
      {{"file", "version", "C:\\WINNT\\missing.dll"}, 1, "C:\\WINNT\\missing.dll: no such file"},
      {{"file", "version", "C:\\WINNT\\plain.txt"}, 1, "C:\\WINNT\\plain.txt: no version information"},
      {{"file", "version", "C:\\NOWHERE\\x.dll"}, 1, "C:\\NOWHERE\\x.dll: no such folder"},
      {{"file", "version", "C:\\WINNT"}, 1, "C:\\WINNT: is a folder"},
      {{"frob"}, 2, "unknown command 'frob'; the commands are: machine, reg, file, check, restore, save"},
      {{"reg", "frob", "HKLM"}, 2, "unknown command 'frob'; the commands are: query, set, delete"},
      {{"reg", "set", "HKCU\\Software\\T", "V"}, 2, "--data is required"},
      {{"reg", "set", "HKCU\\Software\\T", "V", "--type", "REG_SZ"}, 2, "--data is required"},
      {{"reg", "set", "HKLM", "V", "--type", "REG_SZ", "--data", "x"},
       1,
       "HKLM: cannot set V: a value cannot be set on the root key HKEY_LOCAL_MACHINE itself"},
  };
  for (const auto& c : cases) {
    const auto r = run(c.args);
    // 1 % size picks the second argument, or the only one when there is a single argument, as with
    // {"frob"}, so indexing never leaves the vector.
    EXPECT_EQ(r.exitCode, c.exitCode) << c.args[0] << " " << c.args[1 % c.args.size()] << ": " << r.err;
    EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
    // No message may use the word "error " in place of a cause.
    EXPECT_EQ(r.err.find("error "), std::string::npos) << r.err;
  }
  // Values of a key below a root and of the aliases are set as before.
  EXPECT_EQ(run({"reg", "set", "HKCU", "V", "--type", "REG_SZ", "--data", "x"}).exitCode, 0);
}

// With empty input, standard input is no terminal; restore and save must refuse to assume
// defaults, exit 2 and print nothing to standard output.
TEST_F(CorvalisCommand, VerbsThatChangeFilesDoNotTakeDefaultsWithoutATerminal) {
  for (const std::vector<std::string>& args : {std::vector<std::string>{"restore", "KERNEL32.DLL"},
                                               std::vector<std::string>{"save", "NOTEPAD.EXE"}}) {
    const auto r = run(args, "");
    EXPECT_EQ(r.exitCode, 2) << args[0] << ": " << r.err;
    EXPECT_NE(r.err.find("standard input is not a terminal: answer with --yes or --no"), std::string::npos)
        << r.err;
    EXPECT_EQ(r.out, "") << args[0];
  }
}

TEST_F(CorvalisCommand, ArgumentsAndOutputAreUtf8OnAUtf8Locale) {
  const fs::path winnt = fs::path(machine_) / "drives/C/WINNT";
  // The host name is UTF-8; on the machine the name is m\xFCll.dll in the code page.
  std::ofstream(winnt / "m\xC3\xBCll.dll") << "x";
  const std::map<std::string, std::string> utf8{{"LC_ALL", "C.UTF-8"}};
  // The upper-case Ü typed in UTF-8 becomes a code-page byte and matches the host file's
  // lower-case ü, so conversion happens before the case-insensitive lookup.
  const auto a = run({"file", "attrib", "C:\\WINNT\\M\xC3\x9CLL.DLL", "+r"}, "", utf8);
  EXPECT_EQ(a.exitCode, 0) << a.err;
  // The newly written file carries the archive flag A; the path is echoed as typed.
  EXPECT_EQ(a.out, "A   R  C:\\WINNT\\M\xC3\x9CLL.DLL\n");
  const auto l = run({"file", "list", "C:\\WINNT\\*.dll"}, "", utf8);
  EXPECT_NE(l.out.find("  m\xC3\xBCll.dll\n"), std::string::npos) << l.out;
  // The literals are split because a hex escape takes every following hex digit, and "e" is one;
  // "\xC3\x9F" "e" keeps the e a letter.
  ASSERT_EQ(run({"reg", "set",
                 "HKCU\\Gr\xC3\xBC\xC3\x9F"
                 "e",
                 "Stra\xC3\x9F"
                 "e",
                 "--type", "REG_SZ", "--data", "\xE2\x82\xAC 5"},
                "", utf8)
                .exitCode,
            0);
  const auto q = run({"reg", "query",
                      "HKCU\\GR\xC3\x9C\xC3\x9F"
                      "E"},
                     "", utf8);
  // The key is shown as given in the query, the value name as it was stored.
  EXPECT_EQ(q.out,
            "HKEY_CURRENT_USER\\GR\xC3\x9C\xC3\x9F"
            "E\n    Stra\xC3\x9F"
            "e    REG_SZ    \xE2\x82\xAC 5\n")
      << q.err;
  // Stored in the code page: one byte for the euro sign, as Windows keeps it.
  const auto ansi = run({"reg", "query",
                         "HKCU\\Gr\xFC\xDF"
                         "e"},
                        "", {{"LC_ALL", "C"}});
  // Under LC_ALL=C nothing is converted, so the raw code-page bytes appear.
  EXPECT_EQ(ansi.out,
            "HKEY_CURRENT_USER\\Gr\xFC\xDF"
            "e\n    Stra\xDF"
            "e    REG_SZ    \x80 5\n")
      << ansi.err;
}

TEST_F(CorvalisCommand, ReadsTheVersionsOfManyFilesInOneCall) {
  const fs::path system32 = fs::path(machine_) / "drives/C/WINNT/system32";
  for (int i = 0; i < 30; ++i) {
    pe::ImageSpec spec;
    spec.dll = true;
    spec.version = pe::makeVersionInfo({5, 0, 2195, static_cast<std::uint16_t>(i)}, pe::kFileTypeDll, "Maker",
                                       "Library", "lib.dll");
    // i % 3 is zero for 0, 3, ..., 27, so 10 files get .ocx and 20 get .dll.
    ASSERT_TRUE(pe::writeImage(spec, system32 / ("lib" + std::to_string(i) + (i % 3 ? ".dll" : ".ocx"))));
  }
  std::ofstream(system32 / "plain.dll") << "no version";
  // A host name that is no UTF-8 (a Latin-1 byte) does not convert back from its Windows name: that
  // file is read the long way, through the folder's listing.
  pe::ImageSpec latin;
  latin.dll = true;
  latin.version = pe::makeVersionInfo({5, 0, 2195, 77}, pe::kFileTypeDll, "Maker", "Library", "lib.dll");
  ASSERT_TRUE(pe::writeImage(latin, system32 / "caf\xE9.dll"));
  const auto v =
      run({"file", "version", "C:\\WINNT\\system32\\*.dll;*.ocx", "C:\\WINNT\\system32\\lib1.dll"});
  ASSERT_EQ(v.exitCode, 0) << v.err;
  // 33 lines are the 30 libraries, plain.dll, the Latin-1 file, and lib1.dll again for the
  // explicit path.
  EXPECT_EQ(lineCount(v.out), 33u) << v.out;
  EXPECT_NE(v.out.find("\t5.00.2195.77\n"), std::string::npos) << v.out;
  EXPECT_NE(v.out.find("C:\\WINNT\\system32\\lib0.ocx\t5.00.2195.0\n"), std::string::npos) << v.out;
  EXPECT_NE(v.out.find("C:\\WINNT\\system32\\lib29.dll\t5.00.2195.29\n"), std::string::npos) << v.out;
  // A file without version information prints an empty version after the tab, without failing the
  // call.
  EXPECT_NE(v.out.find("C:\\WINNT\\system32\\plain.dll\t\n"), std::string::npos) << v.out;
  // The explicit path comes last, after every file matched by the masks.
  EXPECT_TRUE(v.out.ends_with("C:\\WINNT\\system32\\lib1.dll\t5.00.2195.1\n")) << v.out;
  // A missing file or a mask that matches nothing fails the call; the others are still shown.
  const auto some =
      run({"file", "version", "C:\\WINNT\\system32\\lib2.dll", "C:\\WINNT\\none.dll", "C:\\WINNT\\*.xyz"});
  EXPECT_EQ(some.exitCode, 1);
  EXPECT_EQ(some.out, "C:\\WINNT\\system32\\lib2.dll\t5.00.2195.2\n");
  EXPECT_NE(some.err.find("C:\\WINNT\\none.dll: no such file"), std::string::npos) << some.err;
  EXPECT_NE(some.err.find("C:\\WINNT\\*.xyz: no file found"), std::string::npos) << some.err;

  const auto l =
      run({"file", "list", "--version", "C:\\WINNT\\system32\\lib1*.dll", "C:\\WINNT\\system32\\*.ocx"});
  ASSERT_EQ(l.exitCode, 0) << l.err;
  // The version column is 17 characters wide: "5.00.2195.10" is 12 plus 5 spaces, "5.00.2195.3" is
  // 11 plus 6.
  EXPECT_NE(l.out.find("5.00.2195.10     lib10.dll\n"), std::string::npos) << l.out;
  EXPECT_NE(l.out.find("5.00.2195.3      lib3.ocx\n"), std::string::npos) << l.out;
  EXPECT_EQ(l.out.find("lib2.dll"), std::string::npos) << l.out;
}

TEST_F(CorvalisCommand, ASecondCopyOfTheProgramSaysAnotherCopyIsRunning) {
  // The running copy holds the machine's lock, as Corvant's window does while it is open.
  const int lock = ::open((fs::path(machine_) / "corvant.lock").c_str(), O_RDWR | O_CREAT, 0644);
  ASSERT_GE(lock, 0);
  ASSERT_EQ(::flock(lock, LOCK_EX | LOCK_NB), 0);
  const auto r = run({"check", "--yes"});
  ::close(lock);
  EXPECT_EQ(r.exitCode, 2) << r.err;
  EXPECT_NE(r.err.find("another copy of Corvant is running on this machine"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace corvalis
