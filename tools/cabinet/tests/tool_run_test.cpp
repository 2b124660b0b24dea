// Expand.exe, Extract.exe and Cabarc.exe run as the program runs them: installed in the program
// folder of a temporary machine and started through the launcher with Windows command lines.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

#include "pe/builder.h"
#include "platform/command_line.h"
#include "tools/cabinet/cabinet_writer.h"
#include "tools/cabinet/szdd_writer.h"
#include "tools/cabinet/tests/handmade_cabinet.h"
#include "tools/cabinet/tests/temp_folder.h"
#include "tools/dumpbin/tests/tool_machine.h"

// The process environment, which runHost copies whole into each child.
extern char** environ;

namespace corvalis::cabinet {
namespace {

using tools::testing::ToolMachine;

// exitCode stays -1 when the pipes or the spawn fail, or when the child does not exit normally.
struct Captured {
  int exitCode = -1;
  std::string out, err;
};

// Runs a host program with arguments (never through a shell), its output captured.
Captured runHost(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv = {}) {
  int outPipe[2], errPipe[2];
  // A failed pipe returns the defaults: exit code -1 and no output.
  if (::pipe(outPipe) != 0 || ::pipe(errPipe) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // In the child, the write ends of the two pipes become standard output and standard error.
  posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
  posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
  std::vector<char*> args, env;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  // The child gets this process's environment, with the extraEnv entries appended after it.
  for (char** e = environ; *e; ++e) env.push_back(*e);
  for (const auto& e : extraEnv) env.push_back(const_cast<char*>(e.c_str()));
  env.push_back(nullptr);
  pid_t pid = 0;
  // posix_spawnp searches PATH, so host tools such as cabextract can be named bare. args[0] is
  // also the child's argv[0].
  const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), env.data());
  posix_spawn_file_actions_destroy(&actions);
  ::close(outPipe[1]);
  ::close(errPipe[1]);
  Captured result;
  // The parent has already closed its write ends, so read returns 0 once the child's copies are
  // gone, and the loop ends.
  auto drain = [](int fd, std::string& into) {
    char buffer[4096];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
      into.append(buffer, static_cast<std::size_t>(n));
    ::close(fd);
  };
  // Standard output is read to its end before standard error is read.
  drain(outPipe[0], result.out);
  drain(errPipe[0], result.err);
  int status = 0;
  // Only a child that was spawned and exited normally sets exitCode. One killed by a signal leaves
  // -1.
  if (spawned == 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status))
    result.exitCode = WEXITSTATUS(status);
  return result;
}

// Fixture for every tool test: a ToolMachine with Expand.exe, Extract.exe and Cabarc.exe installed
// in the program folder. An empty keep.txt in Temp makes that folder exist and gives its listing a
// known three entries (".", ".." and keep.txt).
class CabinetTools : public ::testing::Test {
 protected:
  void SetUp() override {
    machine_.install("expand", app_ + "\\Expand.exe");
    machine_.install("extract", app_ + "\\Extract.exe");
    machine_.install("cabarc", app_ + "\\Cabarc.exe");
    machine_.writeFile(std::string(ToolMachine::kTemp) + "\\keep.txt", "");
  }
  platform::FileSystem& files() { return machine_.machine().platform().files(); }
  bool exists(const std::string& path) {
    // The machine is reopened before each lookup, so the answer reflects what a tool run has
    // changed.
    machine_.machine().reopen();
    return files().resolve(path).exists;
  }
  // A tool run with its standard error captured, as the launcher would start it.
  Captured runCaptured(const std::string& builtName, const std::string& commandLine) {
    // Looks up the built host program for the tool. If none is found, the default Captured (exit
    // code -1) comes back.
    const auto program = platform::findCompanionProgram(builtName);
    if (!program) return {};
    // As the launcher starts a program: the arguments split after the program, the line in the environment.
    auto argv = platform::splitCommandLine(commandLine);
    // The first word of the Windows line is replaced by the host path so that posix_spawnp can
    // start it. The full line, the machine folder and the current folder go in through the
    // environment.
    argv.front() = program->string();
    return runHost(argv, {"CORVALIS_MACHINE=" + machine_.machine().folder().string(),
                          "CORVALIS_COMMAND_LINE=" + commandLine, "CORVALIS_CURRENT_FOLDER=" + app_});
  }

  ToolMachine machine_;
  const std::string app_ = ToolMachine::kAppFolder;
  const std::string temp_ = ToolMachine::kTemp;
  // 30000 text-like bytes from seed 11, the content every Expand test packs and expects back.
  const std::string original_ = testing::sampleData(30000, 11, false);
};

struct SourceForm {
  const char* label;
  const char* name;
  // make turns the original into the bytes stored under name. scratch is a host folder for forms
  // that need files to build them.
  std::string (*make)(const std::string& original, const testing::TempFolder& scratch);
};

class ExpandRun : public CabinetTools, public ::testing::WithParamInterface<SourceForm> {};

TEST_P(ExpandRun, ExpandsEveryFormToTheNamedDestination) {
  testing::TempFolder scratch;
  // Each form is stored under C:\I386 with its own name, the uncompressed one as NOTEPAD.EXE.
  machine_.writeFile(std::string("C:\\I386\\") + GetParam().name, GetParam().make(original_, scratch));
  const std::string dest = temp_ + "\\Cabs\\notepad.exe";
  // The destination folder must exist, because Expand into a missing folder fails (see
  // ExpandOfAMissingSourceOrIntoAMissingFolderFails).
  ASSERT_EQ(files().createDirectory(temp_ + "\\Cabs"), platform::kErrorSuccess);
  EXPECT_EQ(machine_.run("Expand.exe C:\\I386\\" + std::string(GetParam().name) + " " + dest), 0u);
  EXPECT_EQ(machine_.read(dest), original_);
}

// Three forms of the same original: SZDD with missing character 'e', a one-file cabinet under the
// same .EX_ name, and the plain file, which Expand must copy as it is.
INSTANTIATE_TEST_SUITE_P(
    Forms, ExpandRun,
    ::testing::Values(
        SourceForm{"szdd", "NOTEPAD.EX_",
                   [](const std::string& o, const testing::TempFolder&) { return compressSzdd(o, 'e'); }},
        SourceForm{
            "cabinet", "NOTEPAD.EX_",
            [](const std::string& o, const testing::TempFolder& scratch) {
              std::string error;
              // An EXPECT inside the lambda still counts against the running test, because make is
              // called from the test body.
              EXPECT_TRUE(writeSingleFileCabinet(scratch.write("notepad.exe", o), scratch / "n.cab", error))
                  << error;
              return testing::readAll(scratch / "n.cab");
            }},
        SourceForm{"uncompressed", "NOTEPAD.EXE",
                   [](const std::string& o, const testing::TempFolder&) { return o; }}),
    [](const auto& info) { return std::string(info.param.label); });

// With a folder as the destination, Expand names the output from the source: NOTEPAD.EX_ with the
// stored character 'E' becomes NOTEPAD.EXE.
TEST_F(CabinetTools, ExpandIntoAFolderCompletesTheStoredName) {
  machine_.writeFile("C:\\I386\\NOTEPAD.EX_", compressSzdd(original_, 'E'));
  EXPECT_EQ(machine_.run("Expand.exe C:\\I386\\NOTEPAD.EX_ " + temp_), 0u);
  EXPECT_EQ(machine_.read(temp_ + "\\NOTEPAD.EXE"), original_);
}

TEST_F(CabinetTools, DamagedSourceFailsWithOneLineAndNoDestination) {
  const std::string packed = compressSzdd(original_, 'e');
  // Only half the packed bytes are kept, so the data ends before its promised length.
  machine_.writeFile("C:\\I386\\NOTEPAD.EX_", packed.substr(0, packed.size() / 2));
  const std::string dest = temp_ + "\\~expan.sdd";
  // runCaptured rather than run, so that standard error can be inspected.
  const Captured run = runCaptured("expand", "Expand.exe C:\\I386\\NOTEPAD.EX_ " + dest);
  EXPECT_NE(run.exitCode, 0);
  // The one line starts with the program name and a colon; "Expand.exe: " is 12 characters.
  EXPECT_EQ(run.err.substr(0, 12), "Expand.exe: ");
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  EXPECT_FALSE(exists(dest));
  EXPECT_EQ(files().find(temp_ + "\\*.*").size(), 3u);  // ".", ".." and keep.txt: no leftover
}

// Three failures: a source that is not there, a destination in a folder that does not exist, and
// no destination at all.
TEST_F(CabinetTools, ExpandOfAMissingSourceOrIntoAMissingFolderFails) {
  machine_.writeFile("C:\\I386\\A.DL_", compressSzdd("a", 'l'));
  EXPECT_NE(machine_.run("Expand.exe C:\\I386\\NONE.DL_ " + temp_ + "\\none.dll"), 0u);
  EXPECT_NE(machine_.run("Expand.exe C:\\I386\\A.DL_ C:\\NoSuchFolder\\a.dll"), 0u);
  EXPECT_NE(machine_.run("Expand.exe C:\\I386\\A.DL_"), 0u);
  // The failed run must not have created the missing folder.
  EXPECT_FALSE(exists("C:\\NoSuchFolder"));
}

// Sets up Lodata.cab the way a save makes it. Three files (one empty, one with blanks in its name)
// and an empty subfolder go into the program's Temp folder, and Cabarc packs them using 8.3 paths
// and a *.* wildcard.
class SavedCabinet : public CabinetTools {
 protected:
  // The save's way: copies in the program's Temp folder packed by Cabarc into Lodata.cab there.
  void SetUp() override {
    CabinetTools::SetUp();
    machine_.writeFile(app_ + "\\Temp\\kernel32.dll", testing::sampleData(50000, 1, true));
    machine_.writeFile(app_ + "\\Temp\\Long File Name.ocx", testing::sampleData(7000, 2, false));
    machine_.writeFile(app_ + "\\Temp\\empty.sys", "");
    // The subfolder is not in names_, so the wildcard must store files only.
    ASSERT_EQ(files().createDirectory(app_ + "\\Temp\\sub"), platform::kErrorSuccess);
    const auto shortApp = files().shortPathName(app_);
    ASSERT_TRUE(shortApp);
    app83_ = *shortApp;
    ASSERT_EQ(
        machine_.run(app83_ + "\\Cabarc.exe n " + app83_ + "\\Temp\\Lodata.cab " + app83_ + "\\Temp\\*.*"),
        0u);
    cabinet_ = app83_ + "\\Temp\\Lodata.cab";
  }
  std::string app83_, cabinet_;
  // These names are not in byte order, since 'L' sorts before 'e' and 'k'. Tests that compare them
  // with sorted listings therefore sort a copy first.
  const std::vector<std::string> names_ = {"empty.sys", "kernel32.dll", "Long File Name.ocx"};
};

TEST_F(SavedCabinet, CabarcStoresEveryFileUnderItsBareNameForCabextract) {
  testing::TempFolder out;
  // cabextract on the host reads the cabinet through its host path and writes into a host
  // TempFolder.
  const Captured listed = runHost({"cabextract", "-q", "-d", out.path().string(),
                                   machine_.machine().host(app_ + "\\Temp\\Lodata.cab").string()});
  ASSERT_EQ(listed.exitCode, 0) << listed.err;
  auto sorted = names_;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(out.contents(), sorted);
  for (const auto& name : names_)
    EXPECT_TRUE(testing::readAll(out / name) == machine_.read(app_ + "\\Temp\\" + name)) << name;
}

TEST_F(SavedCabinet, RestoreExtractsOneFileIntoTheTempFolder) {
  // Two blanks stand before the member name, and the test expects them to act as a single
  // separator.
  const std::string line = app_ + "\\Extract.exe /Y /A /L " + temp_ + " " + cabinet_ + "  kernel32.dll";
  EXPECT_EQ(machine_.run(line), 0u);
  EXPECT_TRUE(machine_.read(temp_ + "\\kernel32.dll") == machine_.read(app_ + "\\Temp\\kernel32.dll"));
  // Only the named member is extracted.
  EXPECT_FALSE(exists(temp_ + "\\empty.sys"));
}

TEST_F(SavedCabinet, AllFilesIntoTheCurrentFolderWithoutL) {
  ASSERT_EQ(files().createDirectory("C:\\Out"), platform::kErrorSuccess);
  // The second argument sets the current folder; without /L, the members are extracted there.
  EXPECT_EQ(machine_.run("Extract.exe " + cabinet_, "C:\\Out"), 0u);
  for (const auto& name : names_)
    EXPECT_TRUE(machine_.read("C:\\Out\\" + name) == machine_.read(app_ + "\\Temp\\" + name)) << name;
}

TEST_F(SavedCabinet, ExistingFileIsKeptWithoutY) {
  // The existing copy has an upper-case name, unlike the member name.
  machine_.writeFile(temp_ + "\\KERNEL32.DLL", "mine");
  EXPECT_EQ(machine_.run("Extract.exe /L " + temp_ + " " + cabinet_ + " kernel32.dll"), 0u);
  // Without /Y, the run still succeeds but the existing copy is kept.
  EXPECT_EQ(machine_.read(temp_ + "\\KERNEL32.DLL"), "mine");
  EXPECT_EQ(machine_.run("Extract.exe /Y /L " + temp_ + " " + cabinet_ + " kernel32.dll"), 0u);
  EXPECT_TRUE(machine_.read(temp_ + "\\KERNEL32.DLL") == machine_.read(app_ + "\\Temp\\kernel32.dll"));
  EXPECT_EQ(files().find(temp_ + "\\kernel32.dll").size(), 1u);  // replaced, not a second file
}

// A member name the cabinet lacks fails with one line of standard error and creates nothing.
TEST_F(SavedCabinet, FileNotInTheCabinetFailsAndWritesNothing) {
  const Captured run = runCaptured("extract", "Extract.exe /Y /L " + temp_ + " " + cabinet_ + "  user32.dll");
  EXPECT_NE(run.exitCode, 0);
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  EXPECT_FALSE(exists(temp_ + "\\user32.dll"));
}

// Cabinets of the sizes a save meets, each read back byte for byte by cabextract and by Extract.exe.
// The compressed data of all but the smallest passes 64 KB, where a buffered writer once dropped
// bytes: the header then promised more than the file held and every later block failed its checksum.
using Members = std::vector<std::pair<std::string, std::string>>;

// make builds the members, each a name and its bytes, that go into one cabinet.
struct CabinetContent {
  const char* label;
  Members (*make)();
};

class CabarcRoundTrip : public CabinetTools, public ::testing::WithParamInterface<CabinetContent> {};

// A DLL of some MB whose resource data does not compress, as a real one's code and data barely do.
std::string incompressibleDll(std::size_t resourceBytes) {
  pe::ImageSpec spec;
  spec.dll = true;
  // The resource is noise from sampleData, 3 MB in the 4 MB case, so it barely compresses.
  spec.resources.push_back({10, 1, 0x0409, testing::sampleData(resourceBytes, 7, true)});
  // fillerSize adds 1 MB on top of the resource data.
  spec.fillerSize = 1 << 20;
  return pe::buildImage(spec);
}

TEST_P(CabarcRoundTrip, CabextractAndExtractReadBackEveryByte) {
  const Members members = GetParam().make();
  for (const auto& [name, data] : members) machine_.writeFile("C:\\Pack\\" + name, data);
  // Cabarc packs every member into C:\Saved.cab through the wildcard.
  ASSERT_EQ(machine_.run("Cabarc.exe n C:\\Saved.cab C:\\Pack\\*.*"), 0u);

  testing::TempFolder out;
  const Captured read = runHost(
      {"cabextract", "-q", "-d", out.path().string(), machine_.machine().host("C:\\Saved.cab").string()});
  ASSERT_EQ(read.exitCode, 0) << read.err;
  // The count catches members stored twice, or extra entries, that the per-name checks would miss.
  EXPECT_EQ(out.contents().size(), members.size());
  for (const auto& [name, data] : members) ASSERT_TRUE(testing::readAll(out / name) == data) << name;

  ASSERT_EQ(files().createDirectory("C:\\Out"), platform::kErrorSuccess);
  // With no member names given, Extract.exe writes every member into C:\Out.
  ASSERT_EQ(machine_.run("Extract.exe /Y /L C:\\Out C:\\Saved.cab"), 0u);
  for (const auto& [name, data] : members) ASSERT_TRUE(machine_.read("C:\\Out\\" + name) == data) << name;
}

// Sizes range from nothing to several MB. In ThreeHundredMembers, member i gets i*997 mod 20000
// bytes, noise for even i and text for odd i: file021.dll gets 20937 mod 20000 = 937 text bytes,
// and file000.dll is empty.
INSTANTIATE_TEST_SUITE_P(
    Sizes, CabarcRoundTrip,
    ::testing::Values(CabinetContent{"EmptyFile",
                                     [] {
                                       return Members{{"empty.sys", ""}};
                                     }},
                      CabinetContent{"OneByte",
                                     [] {
                                       return Members{{"one.txt", "x"}};
                                     }},
                      CabinetContent{"Random70000",
                                     [] {
                                       return Members{{"random.bin", testing::sampleData(70000, 3, true)}};
                                     }},
                      CabinetContent{"IncompressibleDllOf4MB",
                                     [] {
                                       return Members{{"big.dll", incompressibleDll(3 << 20)}};
                                     }},
                      CabinetContent{
                          "ThreeHundredMembers",
                          [] {
                            Members members;
                            for (unsigned i = 0; i < 300; ++i) {
                              char name[32];
                              // %03u pads to three digits, giving file000.dll to file299.dll, so
                              // the names are distinct and sort in number order.
                              std::snprintf(name, sizeof name, "file%03u.dll", i);
                              members.push_back({name, testing::sampleData(i * 997 % 20000, i, i % 2 == 0)});
                            }
                            return members;
                          }}),
    [](const auto& info) { return std::string(info.param.label); });

// A cabinet of several MB expanded into a folder: a writable copy there is replaced whole, a read-only
// one is refused and left as it was.
TEST_F(CabinetTools, ExpandOfSeveralMegabytesReplacesAWritableCopyAndLeavesAReadOnlyOne) {
  testing::TempFolder scratch;
  const std::string big = incompressibleDll(3 << 20);
  std::string error;
  // The cabinet is built on the host and then copied into the machine as BIG.DL_.
  ASSERT_TRUE(writeSingleFileCabinet(scratch.write("big.dll", big), scratch / "big.cab", error)) << error;
  machine_.writeFile("C:\\I386\\BIG.DL_", testing::readAll(scratch / "big.cab"));
  for (const char* folder : {"C:\\Writable", "C:\\Locked"}) {
    ASSERT_EQ(files().createDirectory(folder), platform::kErrorSuccess);
    machine_.writeFile(std::string(folder) + "\\big.dll", "old copy");
  }
  // Only the copy in C:\Locked is made read-only.
  ASSERT_EQ(files().setAttributes("C:\\Locked\\big.dll", platform::kAttrReadOnly), platform::kErrorSuccess);
  // With a folder as the destination, the output takes the name stored in the cabinet, big.dll.
  EXPECT_EQ(machine_.run("Expand.exe C:\\I386\\BIG.DL_ C:\\Writable"), 0u);
  EXPECT_TRUE(machine_.read("C:\\Writable\\big.dll") == big);
  const Captured refused = runCaptured("expand", "Expand.exe C:\\I386\\BIG.DL_ C:\\Locked");
  EXPECT_NE(refused.exitCode, 0);
  // The refusal is reported on standard error and names the read-only file.
  EXPECT_NE(refused.err.find("is read-only"), std::string::npos) << refused.err;
  EXPECT_EQ(machine_.read("C:\\Locked\\big.dll"), "old copy");
  EXPECT_EQ(files().find("C:\\Locked\\*.*").size(), 3u);  // ".", ".." and the old copy: no leftover
}

// The handmade cabinet holds five names: two that climb out with .., one with a drive, one from
// the root, and a nested relative path.
TEST_F(CabinetTools, HostileNamesStayInTheTargetFolder) {
  machine_.writeFile("C:\\x.cab", testing::handmadeCabinet({{"..\\evil", "1"},
                                                            {"..\\..\\..\\..\\..\\..\\evil", "2"},
                                                            {"C:\\x", "3"},
                                                            {"\\abs", "4"},
                                                            {"sub\\deep\\ok.txt", "5"}}));
  ASSERT_EQ(files().createDirectory("C:\\Out"), platform::kErrorSuccess);
  EXPECT_NE(machine_.run("Extract.exe /Y /L C:\\Out C:\\x.cab"), 0u);  // refusals are failures
  // The drive and the leading backslash are dropped and the rest lands in C:\Out; the nested name
  // gets its folders created.
  EXPECT_EQ(machine_.read("C:\\Out\\x"), "3");
  EXPECT_EQ(machine_.read("C:\\Out\\abs"), "4");
  EXPECT_EQ(machine_.read("C:\\Out\\sub\\deep\\ok.txt"), "5");
  // The .. names must land nowhere outside the target: not at C:\evil, not in the machine's drives
  // folder on the host, and not beside the machine folder itself.
  EXPECT_FALSE(exists("C:\\evil"));
  EXPECT_FALSE(std::filesystem::exists(machine_.machine().folder() / "drives" / "evil"));
  EXPECT_FALSE(std::filesystem::exists(machine_.machine().folder().parent_path() / "evil"));
}

TEST_F(CabinetTools, CabarcWithNothingToStoreFailsWithoutACabinet) {
  // A wildcard over a missing folder and a missing file both give Cabarc nothing to store, and
  // extracting from a cabinet that does not exist fails too.
  EXPECT_NE(machine_.run("Cabarc.exe n C:\\new.cab C:\\NoSuchFolder\\*.*"), 0u);
  EXPECT_NE(machine_.run("Cabarc.exe n C:\\new.cab C:\\absent.dll"), 0u);
  EXPECT_NE(machine_.run("Cabarc.exe x C:\\new.cab C:\\absent.dll"), 0u);
  // None of the three runs may leave C:\new.cab behind.
  EXPECT_FALSE(exists("C:\\new.cab"));
}

}  // namespace
}  // namespace corvalis::cabinet
