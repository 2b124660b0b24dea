/*
 * Tests the command line helpers and the Launcher against a TempMachine, whose Windows paths map
 * to host files. The command line tests split, quote and cut lines as pure text. LauncherTest
 * links the built launcher_probe into the machine under a Windows name and starts it through the
 * launcher. It then reads back the report file the probe appends to in its current folder, which
 * shows which program ran, with what arguments, folder and environment. Other cases cover program
 * search, batch files, start errors, and the ids of processes the machine lists.
 */
#include "platform/launcher.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <sstream>

#include "platform/command_line.h"
#include "testkit/temp_machine.h"

namespace corvalis::platform {
namespace {
namespace fs = std::filesystem;

TEST(CommandLine, SplitsAsTheCRuntimeDoes) {
  struct Case {
    const char* line;
    std::vector<std::string> args;
  };
  // Backslashes are literal unless a quote follows: three then a quote give one backslash and a
  // literal quote (a\"b), and four then a quote give two backslashes with the quote opening a
  // quoted part. Inside quotes a doubled quote yields one quote and quoting goes on to the end
  // (ab" c d). In the program name backslashes never escape, and its unclosed quote swallows "
  // arg".
  const Case cases[] = {
      {"Expand.exe a b", {"Expand.exe", "a", "b"}},
      {"  tool.exe \t a  ", {"tool.exe", "a"}},
      {"\"C:\\Program Files\\x.exe\" \"a b c\" d e", {"C:\\Program Files\\x.exe", "a b c", "d", "e"}},
      {"p \"ab\\\"c\" \"\\\\\" d", {"p", "ab\"c", "\\", "d"}},
      {"p a\\\\\\b d\"e f\"g h", {"p", "a\\\\\\b", "de fg", "h"}},
      {"p a\\\\\\\"b c d", {"p", "a\\\"b", "c", "d"}},
      {"p a\\\\\\\\\"b c\" d e", {"p", "a\\\\b c", "d", "e"}},
      {"p a\"b\"\" c d", {"p", "ab\" c d"}},
      {"p \"\" x \"\"", {"p", "", "x", ""}},
      {"C:\\dir\\\"quoted\\\"prog\" arg", {"C:\\dir\\quoted\\prog arg"}},
      {"p C:\\WINNT\\", {"p", "C:\\WINNT\\"}},
      {"", {}},
      {"   ", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(splitCommandLine(c.line), c.args) << c.line;
}

// Each quoted argument splits back to itself, so a path with a blank reaches a tool as one argument.
TEST(CommandLine, AQuotedArgumentSplitsBackWhole) {
  // The list holds the hard cases for quoting: an empty argument, a tab, a trailing backslash that
  // would sit before a closing quote, embedded quotes, a backslash before a quote, and a UNC path
  // with a blank.
  const std::vector<std::string> args = {"C:\\WINNT\\Temp",
                                         "C:\\Program Files\\Corvalis\\Lodata.cab",
                                         "MY FILE.DLL",
                                         "",
                                         "a\tb",
                                         "C:\\dir with blank\\",
                                         "say \"hi\"",
                                         "x\\\"y",
                                         "\\\\server\\share\\a b"};
  std::string line = quoteArgument("C:\\Program Files\\Corvalis\\Extract.exe");
  for (const std::string& arg : args) line += " " + quoteArgument(arg);
  std::vector<std::string> expected = {"C:\\Program Files\\Corvalis\\Extract.exe"};
  expected.insert(expected.end(), args.begin(), args.end());
  EXPECT_EQ(splitCommandLine(line), expected) << line;
  // An argument with nothing to protect stays bare; one with a blank is wrapped in quotes.
  EXPECT_EQ(quoteArgument("C:\\WINNT\\Temp"), "C:\\WINNT\\Temp");
  EXPECT_EQ(quoteArgument("MY FILE.DLL"), "\"MY FILE.DLL\"");
}

TEST(CommandLine, TailIsTheTextAfterTheProgram) {
  // The program and the blanks after it are dropped, and the rest is kept verbatim, inner double
  // blanks and the trailing blank too.
  EXPECT_EQ(commandLineTail("Expand.exe  a  \"b c\" "), "a  \"b c\" ");
  EXPECT_EQ(commandLineTail("\"C:\\Program Files\\x.exe\" /Y"), "/Y");
  EXPECT_EQ(commandLineTail("x.exe"), "");
}

// A machine with the probe program installed as Windows installs our tools: a link to the build's file.
class LauncherTest : public ::testing::Test {
 protected:
  static constexpr const char* kAppFolder = "C:\\Program Files\\Corvalis";

  Launcher& launcher() { return machine_.platform().launcher(); }

  // Parent folders are made first because create_symlink needs them.
  void installProbe(const std::string& windowsPath) {
    const auto probe = findCompanionProgram("launcher_probe");
    ASSERT_TRUE(probe) << "launcher_probe must be built beside the tests";
    const auto host = machine_.host(windowsPath);
    fs::create_directories(host.parent_path());
    fs::create_symlink(*probe, host);
  }

  // Starts a command line and waits for it; the exit code.
  std::uint32_t run(const StartRequest& request) {
    std::uint32_t id = 0;
    EXPECT_EQ(launcher().start(request, id), kErrorSuccess) << request.commandLine;
    EXPECT_TRUE(launcher().waitFor(id, -1));
    return launcher().exitCode(id).value_or(0xFFFFFFFF);
  }

  // The probe's report in a Windows folder: its lines as name=value (the last run's values win).
  std::map<std::string, std::string> report(const std::string& folder,
                                            const std::string& name = "probe-report.txt") {
    std::ifstream in(machine_.host(folder + "\\" + name));
    std::map<std::string, std::string> values;
    for (std::string line; std::getline(in, line);) {
      const auto eq = line.find('=');
      // Lines without '=' are ignored.
      if (eq != std::string::npos) values[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return values;
  }

  std::string readHost(const std::string& windowsPath) {
    // Binary mode keeps CR LF as written.
    std::ifstream in(machine_.host(windowsPath), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

  testkit::TempMachine machine_;
};

TEST_F(LauncherTest, FindsABareNameInTheStartingFolderCurrentSystemThenWindowsFolder) {
  // The search order is the starting program folder, then the current folder, then system32, then
  // the Windows folder.
  const std::string folders[] = {"C:\\Tools", "C:\\Work", "C:\\WINNT\\system32", "C:\\WINNT"};
  StartRequest request;
  request.startingProgramFolder = folders[0];
  request.currentFolder = folders[1];
  // Remove the program from the folders one at a time, front first: each time the next one is found.
  for (const auto& folder : folders) machine_.writeFile(folder + "\\Tool.exe", "x");
  for (const auto& folder : folders) {
    // The lowercase bare name matches Tool.exe: .exe is added and the result carries the case
    // found on disk.
    EXPECT_EQ(launcher().findProgram("tool", request), folder + "\\Tool.exe");
    fs::remove(machine_.host(folder + "\\Tool.exe"));
  }
  EXPECT_EQ(launcher().findProgram("tool", request), std::nullopt);
}

TEST_F(LauncherTest, AddsExeOnlyToANameWithoutExtensionAndJoinsRelativePaths) {
  machine_.writeFile("C:\\Work\\Sub\\Tool.exe", "x");
  machine_.writeFile("C:\\Work\\Notes.txt", "x");
  StartRequest request;
  request.currentFolder = "C:\\Work";
  // A relative path joins the current folder, a leading backslash starts at its drive's root, and
  // .. is resolved.
  EXPECT_EQ(launcher().findProgram("Sub\\tool", request), "C:\\Work\\Sub\\Tool.exe");
  EXPECT_EQ(launcher().findProgram("\\Work\\Sub\\TOOL.EXE", request), "C:\\Work\\Sub\\Tool.exe");
  EXPECT_EQ(launcher().findProgram("C:\\Work\\Sub\\..\\Sub\\Tool", request), "C:\\Work\\Sub\\Tool.exe");
  EXPECT_EQ(launcher().findProgram("notes.txt", request), "C:\\Work\\Notes.txt");
  // .exe is added only to a name without an extension, so notes does not reach Notes.txt.
  EXPECT_EQ(launcher().findProgram("notes", request), std::nullopt);
  EXPECT_EQ(launcher().findProgram("Sub", request), std::nullopt);  // a folder is no program
}

TEST_F(LauncherTest, ChildGetsItsArgumentsEnvironmentAndCurrentFolder) {
  installProbe(std::string(kAppFolder) + "\\Probe.exe");
  // The file creates C:\WINNT\Temp so the child can start there.
  machine_.writeFile("C:\\WINNT\\Temp\\keep.txt", "");
  StartRequest request;
  // c\\"d" is two backslashes before a quote: one backslash stays and the quote opens "d", so arg2
  // becomes c\d and argc is 3.
  request.commandLine = "probe.exe \"a b\" c\\\\\"d\" exit=42";
  request.windowStyle = kSwHide;
  // The lowercase folder resolves to the existing C:\WINNT\Temp, which the child then sees in its
  // on-disk case.
  request.currentFolder = "c:\\winnt\\temp";
  request.startingProgramFolder = kAppFolder;
  EXPECT_EQ(run(request), 42u);

  auto values = report("C:\\WINNT\\Temp");
  EXPECT_EQ(values["argc"], "3");
  EXPECT_EQ(values["arg1"], "a b");
  EXPECT_EQ(values["arg2"], "c\\d");
  EXPECT_EQ(values["arg3"], "exit=42");
  // Both sides are made canonical because the child reports its host folder with links resolved.
  EXPECT_EQ(fs::path(values["cwd"]), fs::canonical(machine_.host("C:\\WINNT\\Temp")));
  EXPECT_EQ(fs::path(values["CORVALIS_MACHINE"]), fs::absolute(machine_.folder()));
  EXPECT_EQ(values["CORVALIS_MODULE"], std::string(kAppFolder) + "\\Probe.exe");
  EXPECT_EQ(values["CORVALIS_WINDOW_STYLE"], "0");
  EXPECT_EQ(values["CORVALIS_CURRENT_FOLDER"], "C:\\WINNT\\Temp");
  EXPECT_EQ(values["CORVALIS_COMMAND_LINE"], request.commandLine);
  // The arguments variable holds the tail verbatim, quotes and backslashes as written.
  EXPECT_EQ(values["CORVALIS_ARGUMENTS"], "\"a b\" c\\\\\"d\" exit=42");
}

TEST_F(LauncherTest, AnUnquotedPathWithBlanksIsTriedUpToEachBlank) {
  installProbe(std::string(kAppFolder) + "\\Probe.exe");
  StartRequest request;
  // While only Probe.exe exists, the unquoted path is tried up to each blank until the full path
  // is found, and the double blank before x is not part of the arguments.
  request.commandLine = std::string(kAppFolder) + "\\Probe.exe  x";
  request.currentFolder = "C:\\WINNT";
  EXPECT_EQ(run(request), 0u);
  EXPECT_EQ(report("C:\\WINNT")["CORVALIS_MODULE"], std::string(kAppFolder) + "\\Probe.exe");
  EXPECT_EQ(report("C:\\WINNT")["arg1"], "x");
  EXPECT_EQ(report("C:\\WINNT")["CORVALIS_ARGUMENTS"], "x");

  // As on Windows, a program at the first blank wins, and the rest of the path becomes its arguments.
  installProbe("C:\\Program.exe");
  // Same request again; now C:\Program.exe exists.
  EXPECT_EQ(run(request), 0u);
  EXPECT_EQ(report("C:\\WINNT")["CORVALIS_MODULE"], "C:\\Program.exe");
  EXPECT_EQ(report("C:\\WINNT")["arg1"], "Files\\Corvalis\\Probe.exe");
  EXPECT_EQ(report("C:\\WINNT")["arg2"], "x");
}

TEST_F(LauncherTest, AHiddenConsoleProgramsOutputIsSeenByNobody) {
  installProbe(std::string(kAppFolder) + "\\Probe.exe");
  StartRequest request;
  request.startingProgramFolder = kAppFolder;
  // Our own standard output goes to a file while the two children run.
  const fs::path captured = machine_.folder() / "stdout.txt";
  // Flushing first keeps our buffered output out of the capture file; the saved descriptor
  // restores the real output afterwards.
  std::cout.flush();
  const int saved = ::dup(STDOUT_FILENO);
  const int file = ::open(captured.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ::dup2(file, STDOUT_FILENO);
  ::close(file);
  request.commandLine = "probe.exe print=hidden";
  request.windowStyle = kSwHide;
  const auto hiddenExit = run(request);
  request.commandLine = "probe.exe print=shown";
  request.windowStyle = kSwNormal;
  const auto shownExit = run(request);
  ::dup2(saved, STDOUT_FILENO);
  ::close(saved);
  EXPECT_EQ(hiddenExit, 0u);
  EXPECT_EQ(shownExit, 0u);
  std::ifstream in(captured, std::ios::binary);
  // Only the child started with kSwNormal reaches our output; the hidden one's text is lost.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "shown\r\n");
}

TEST_F(LauncherTest, BatchFileRedirectsOutputIntoTheMachine) {
  // The batch names Csu.exe bare, so it is found in the starting folder.
  installProbe(std::string(kAppFolder) + "\\Csu.exe");
  // The old content must vanish: the first > truncates the file, while >> appends.
  machine_.writeFile(std::string(kAppFolder) + "\\~sum.tmp", "old text that > replaces\r\n");
  // @ECHO OFF, rem, the blank line and cls add nothing to the file, and echo done>>~sum.tmp shows
  // redirection needs no blanks around it.
  machine_.writeFile(std::string(kAppFolder) + "\\Run.bat",
                     "@ECHO OFF\r\n"
                     "Csu.exe print=first > ~sum.tmp\r\n"
                     "rem a remark\r\n"
                     "\r\n"
                     "Csu.exe print=second >> ~sum.tmp\r\n"
                     "echo done>>~sum.tmp\r\n"
                     "cls\r\n");
  StartRequest request;
  request.commandLine = std::string(kAppFolder) + "\\Run.bat";
  request.windowStyle = kSwHide;
  request.currentFolder = kAppFolder;
  EXPECT_EQ(run(request), 0u);
  EXPECT_EQ(readHost(std::string(kAppFolder) + "\\~sum.tmp"), "first\r\nsecond\r\ndone\r\n");
}

TEST_F(LauncherTest, BatchFileGoesOnAfterFailuresAndEndsWithTheLastCommandsCode) {
  installProbe(std::string(kAppFolder) + "\\Csu.exe");
  // A missing program, a command the runner lacks, and a redirection into a missing folder each
  // fail without ending the batch.
  machine_.writeFile("C:\\Work\\Run.bat",
                     "@echo off\n"
                     "NoSuchTool.exe > missing.txt\n"
                     "dir > listing.txt\n"
                     "Csu.exe print=x > C:\\NoSuchFolder\\out.txt\n"
                     "\"C:\\Program Files\\Corvalis\\Csu.exe\" report=ran.txt exit=7\n");
  StartRequest request;
  request.commandLine = "C:\\Work\\Run.bat";
  request.currentFolder = "C:\\Work";
  // The batch ends with the last command's exit code, 7.
  EXPECT_EQ(run(request), 7u);
  EXPECT_EQ(report("C:\\Work", "ran.txt")["arg1"], "report=ran.txt");
  // The missing program's target was made before the start failed, as the interpreter does.
  EXPECT_TRUE(fs::exists(machine_.host("C:\\Work\\missing.txt")));
  // A command of the interpreter that the runner does not offer is skipped before any redirection.
  EXPECT_FALSE(fs::exists(machine_.host("C:\\Work\\listing.txt")));
}

TEST_F(LauncherTest, AProgramThatCannotStartReportsTheErrorAtOnce) {
  machine_.writeFile("C:\\Work\\Text.exe", "not a program");
  fs::create_directories(machine_.host("C:\\Work"));
  struct Case {
    const char* commandLine;
    const char* currentFolder;
    WinError error;
  };
  // An empty command line counts as a missing program, a file that is no program gives
  // kErrorBadFormat, and a missing current folder gives kErrorDirectory even though the program
  // exists.
  const Case cases[] = {
      {"Missing.exe", "C:\\Work", kErrorFileNotFound},
      {"C:\\Nowhere\\Missing.exe /a", "C:\\Work", kErrorFileNotFound},
      {"", "C:\\Work", kErrorFileNotFound},
      {"Text.exe", "C:\\Work", kErrorBadFormat},
      {"Text.exe", "C:\\NoSuchFolder", kErrorDirectory},
  };
  for (const auto& c : cases) {
    StartRequest request;
    request.commandLine = c.commandLine;
    request.currentFolder = c.currentFolder;
    request.startingProgramFolder = "C:\\Work";
    // Starting from 12345 proves that a failed start writes 0 into the id.
    std::uint32_t id = 12345;
    EXPECT_EQ(launcher().start(request, id), c.error) << c.commandLine;
    EXPECT_EQ(id, 0u);
  }
}

TEST_F(LauncherTest, ProcessIdsOfTheMachineRunForeverUnlessTheyCannotBeOpened) {
  // Processes added to the machine never end: running, kStillActive, and a zero wait times out.
  const auto explorer = machine_.addProcess("C:\\WINNT\\Explorer.exe", {});
  // The last argument false makes the process unopenable, so it reads as not running, with no exit
  // code.
  const auto guarded = machine_.addProcess("C:\\WINNT\\system32\\lsass.exe", {}, false);
  EXPECT_TRUE(launcher().isRunning(explorer));
  EXPECT_EQ(launcher().exitCode(explorer), kStillActive);
  EXPECT_FALSE(launcher().waitFor(explorer, 0));
  EXPECT_FALSE(launcher().isRunning(guarded));
  EXPECT_EQ(launcher().exitCode(guarded), std::nullopt);
  EXPECT_FALSE(launcher().isRunning(999999));
  EXPECT_EQ(launcher().exitCode(999999), std::nullopt);
  // An unknown id has no exit code and waiting on it returns at once.
  EXPECT_TRUE(launcher().waitFor(999999, -1));
}

TEST_F(LauncherTest, WaitingEndsWhenTheChildEnds) {
  installProbe(std::string(kAppFolder) + "\\Probe.exe");
  // A host path, not a Windows one, because the probe tests its existence on the host.
  const auto release = machine_.folder() / "release";
  StartRequest request;
  request.commandLine = "Probe.exe wait-for=" + release.string() + " exit=3";
  request.currentFolder = kAppFolder;
  request.startingProgramFolder = kAppFolder;
  std::uint32_t id = 0;
  ASSERT_EQ(launcher().start(request, id), kErrorSuccess);
  // The child blocks on the missing file, so a 20 ms wait times out.
  EXPECT_FALSE(launcher().waitFor(id, 20));
  EXPECT_TRUE(launcher().isRunning(id));
  EXPECT_EQ(launcher().exitCode(id), kStillActive);
  // Creating the file releases the child, which then ends with code 3.
  std::ofstream(release).put('x');
  EXPECT_TRUE(launcher().waitFor(id, -1));
  EXPECT_FALSE(launcher().isRunning(id));
  EXPECT_EQ(launcher().exitCode(id), 3u);
  EXPECT_TRUE(launcher().waitFor(id, 0));  // an ended child stays ended with its code
}

}  // namespace
}  // namespace corvalis::platform
