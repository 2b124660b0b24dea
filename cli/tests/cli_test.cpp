// The corvalis command, run as a program on machines it creates.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "pe/builder.h"
#include "testkit/run_program.h"

namespace corvalis {
namespace {
namespace fs = std::filesystem;
using testkit::runProgram;

class CorvalisCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("cli-test-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    machine_ = (dir_ / "machine").string();
    const auto created = runProgram("corvalis", {"machine", "create", machine_, "--drive", "D=cdrom,CDFS"});
    ASSERT_EQ(created.exitCode, 0) << created.err;
  }
  void TearDown() override { fs::remove_all(dir_); }

  testkit::ProgramResult run(std::vector<std::string> args, const std::string& input = "") {
    args.insert(args.begin(), {"--machine", machine_});
    return runProgram("corvalis", args, {{"CORVALIS_ANSWERS", ""}}, input);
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

TEST_F(CorvalisCommand, ReportsAMissingMachineClearly) {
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
  EXPECT_EQ(run({"reg", "set", "HKCU\\Software\\Test", "N", "--type", "REG_DWORD", "--data", "x"}).exitCode,
            2);
  EXPECT_EQ(run({"reg", "query", "HKCU\\Software\\Test", "Missing"}).exitCode, 1);
  EXPECT_EQ(run({"reg", "query", "HKXX\\Software"}).exitCode, 2);
  ASSERT_EQ(run({"reg", "delete", "HKCU\\Software\\Test", "V"}).exitCode, 0);
  EXPECT_EQ(run({"reg", "query", "HKCU\\Software\\Test", "V"}).exitCode, 1);
  ASSERT_EQ(run({"reg", "set", "HKCU\\Software\\Test\\Sub\\Deeper", "@", "--type", "REG_SZ", "--data", "x"})
                .exitCode,
            0);
  ASSERT_EQ(run({"reg", "delete", "HKCU\\Software\\Test"}).exitCode, 0);
  EXPECT_EQ(run({"reg", "query", "HKCU\\Software\\Test"}).exitCode, 1);
}

TEST_F(CorvalisCommand, ShowsFileVersionsShortPathsAttributesAndListings) {
  const fs::path system32 = fs::path(machine_) / "drives/C/WINNT/system32";
  pe::ImageSpec spec;
  spec.dll = true;
  spec.version = pe::makeVersionInfo({5, 0, 2195, 6717}, pe::kFileTypeDll, "Maker", "Kernel", "kernel32.dll");
  ASSERT_TRUE(pe::writeImage(spec, system32 / "kernel32.dll"));
  std::ofstream(system32 / "Long Library Name.dll") << "not a PE image";

  const auto v = run({"file", "version", "C:\\WINNT\\SYSTEM32\\KERNEL32.DLL"});
  EXPECT_EQ(v.out, "5.00.2195.6717\n") << v.err;
  EXPECT_EQ(run({"file", "version", "C:\\WINNT\\system32\\Long Library Name.dll"}).exitCode, 1);

  const auto s = run({"file", "shortpath", "C:\\WINNT\\system32\\Long Library Name.dll"});
  EXPECT_EQ(s.out, "C:\\WINNT\\system32\\LONGLI~1.DLL\n") << s.err;

  const auto a = run({"file", "attrib", "C:\\WINNT\\system32\\kernel32.dll", "+r", "+h", "-a"});
  EXPECT_EQ(a.out, "   HR  C:\\WINNT\\system32\\kernel32.dll\n") << a.err;

  const auto l = run({"file", "list", "C:\\WINNT\\system32\\*.dll"});
  ASSERT_EQ(l.exitCode, 0) << l.err;
  EXPECT_LT(l.out.find("kernel32.dll"), l.out.find("LONGLI~1.DLL  Long Library Name.dll")) << l.out;
  EXPECT_EQ(run({"file", "list", "C:\\WINNT\\system32\\*.none"}).exitCode, 1);
}

}  // namespace
}  // namespace corvalis
