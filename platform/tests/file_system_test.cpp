/*
 * Checks how FileSystem maps Windows paths on a FilesMachine's drives onto host folders. The tests
 * cover case-blind lookup that prefers an exact name, refusal of paths and folder links that leave
 * a drive, 8.3 aliases, wildcard masks and listing order, attributes kept in a host extended
 * attribute, files held by processes, and copies, moves and writes. They also cover drive kinds,
 * free space, and the conversion of names between host UTF-8 and ANSI. Each test lays out host
 * files with put() and host(), calls FileSystem through files_, and checks both the returned error
 * and the host files themselves.
 */
#include "platform/file_system.h"

#include <gtest/gtest.h>
#include <sys/xattr.h>

#include "platform/tests/files_fixture.h"

namespace corvalis::platform {
namespace {
namespace fs = std::filesystem;
using testing::FilesMachine;

// Keeps find's order, so comparing these lists checks the listing order as well as the names.
std::vector<std::string> namesOf(const std::vector<FindData>& found) {
  std::vector<std::string> out;
  for (const auto& d : found) out.push_back(d.name);
  return out;
}

TEST_F(FilesMachine, PathsNeverLeaveTheDrive) {
  put("x", "inside");
  // A ".." above the root stays at the root, so two of them still land on C:\x.
  const auto r = files_->resolve("C:\\..\\..\\x");
  EXPECT_EQ(r.error, kErrorSuccess);
  EXPECT_TRUE(r.exists);
  EXPECT_EQ(r.host, host("C", "x"));
  EXPECT_EQ(r.windowsPath, "C:\\x");
  // UNC paths give an invalid name. A drive letter with no mapping gives path not found, not
  // invalid name.
  EXPECT_EQ(files_->resolve("\\\\server\\share\\x").error, kErrorInvalidName);
  EXPECT_EQ(files_->resolve("Q:\\x").error, kErrorPathNotFound);
}

TEST_F(FilesMachine, FolderLinksLeavingTheDriveAreRefused) {
  const fs::path outside = folder_ / "outside";
  fs::create_directories(outside);
  std::ofstream(outside / "secret.txt") << "secret";
  fs::create_directory_symlink(outside, host("C", "escape"));
  fs::create_directory_symlink(host("C", "WINNT"), host("C", "winlink"));
  fs::create_symlink(outside / "secret.txt", host("C", "tool.exe"));

  // Both reading and writing through the escaping link fail, and nothing appears in the host
  // folder it points to.
  EXPECT_EQ(files_->resolve("C:\\escape\\secret.txt").error, kErrorAccessDenied);
  std::string data;
  EXPECT_NE(files_->readFile("C:\\escape\\secret.txt", data), kErrorSuccess);
  EXPECT_EQ(files_->writeFile("C:\\escape\\new.txt", "x"), kErrorAccessDenied);
  EXPECT_FALSE(fs::exists(outside / "new.txt"));
  // The listing leaves out the link that leaves the drive but keeps the file link. The order is
  // case-blind: "winlink" sorts before "WINNT".
  EXPECT_EQ(namesOf(files_->find("C:\\*")), (std::vector<std::string>{"tool.exe", "winlink", "WINNT"}));

  // A folder link inside the drive is followed; a file link may be read wherever it points.
  EXPECT_TRUE(files_->resolve("C:\\winlink\\system32").isFolder);
  ASSERT_EQ(files_->readFile("C:\\tool.exe", data), kErrorSuccess);
  EXPECT_EQ(data, "secret");
  // Writing over it replaces the link, never the file outside.
  ASSERT_EQ(files_->writeFile("C:\\tool.exe", "mine"), kErrorSuccess);
  EXPECT_EQ(contentOf(outside / "secret.txt"), "secret");
  // After the write, the host entry is a plain file, not a link.
  EXPECT_FALSE(fs::is_symlink(host("C", "tool.exe")));
}

TEST_F(FilesMachine, MatchesCaseInsensitivelyWithTheExactNameFirst) {
  put("WINNT/Notes.txt", "upper");
  put("WINNT/notes.txt", "lower");
  put("WINNT/Readme.TXT", "readme");
  std::string data;
  // Both "Notes.txt" and "notes.txt" exist on the host, and each exact spelling reads its own
  // file.
  ASSERT_EQ(files_->readFile("C:\\winnt\\notes.txt", data), kErrorSuccess);
  EXPECT_EQ(data, "lower");
  ASSERT_EQ(files_->readFile("C:\\WINNT\\Notes.txt", data), kErrorSuccess);
  EXPECT_EQ(data, "upper");
  const auto r = files_->resolve("c:\\winnt\\README.txt");
  // A case-blind match reports the name as it is stored, not as asked.
  EXPECT_EQ(r.windowsPath, "C:\\WINNT\\Readme.TXT");
  EXPECT_EQ(files_->readFile("C:\\WINNT\\missing.txt", data), kErrorFileNotFound);
  // A missing name in an existing folder gives file not found; a missing folder on the way gives
  // path not found.
  EXPECT_EQ(files_->readFile("C:\\nowhere\\missing.txt", data), kErrorPathNotFound);
}

// A file system that has not read a folder finds a name in it from the folder's names alone; it must
// find what a file system that has read the folder's listing finds, links and ties of case included.
TEST_F(FilesMachine, LookUpByNamesAloneFindsWhatTheListingFinds) {
  const fs::path outside = folder_ / "outside";
  fs::create_directories(outside);
  std::ofstream(outside / "secret.txt") << "secret";
  put("WINNT/system32/KERNEL32.DLL", "kernel");
  put("WINNT/system32/Notes.txt", "upper");
  put("WINNT/system32/notes.txt", "lower");
  put("WINNT/system32/CAF\xC3\x89.DLL", "accented");
  put("WINNT/system32/Program Data/inside.txt", "inside");
  put("WINNT/system32/Very Long Name.dll", "long");
  fs::create_symlink(outside / "secret.txt", host("C", "WINNT/system32/LINKED.DLL"));
  fs::create_directory_symlink(outside, host("C", "WINNT/system32/ESCAPE"));
  fs::create_symlink(host("C", "WINNT/system32/KERNEL32.DLL"), host("C", "WINNT/system32/kernel.dll"));
  put("WINNT/system32/KERNEL.DLL", "real file, found before the link in host order");
  put("WINNT/system32/MIXED.INI", "capitals");
  put("WINNT/system32/Mixed.ini", "mixed");

  // The paths mix case ties, a name that is ANSI "é" against the host's UTF-8 "É", a link out of
  // the drive, a link and a real file under one folded name, an 8.3 alias, and a file used as a
  // folder.
  const std::vector<std::string> paths = {"C:\\winnt\\SYSTEM32\\kernel32.dll",
                                          "c:\\WinNT\\System32\\NOTES.TXT",
                                          "C:\\WINNT\\system32\\notes.txt",
                                          "C:\\WINNT\\system32\\caf\xE9.dll",
                                          "C:\\winnt\\system32\\program data\\INSIDE.TXT",
                                          "C:\\winnt\\system32\\linked.dll",
                                          "C:\\winnt\\system32\\escape\\secret.txt",
                                          "C:\\winnt\\system32\\kernel.dll",
                                          "C:\\winnt\\system32\\VERYLO~1.DLL",
                                          "C:\\winnt\\system32\\missing.dll",
                                          "C:\\winnt\\system32\\kernel32.dll\\below",
                                          "C:\\winnt\\system32\\missing\\below",
                                          "C:\\winnt\\system32\\mixed.ini"};
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    // New FileSystem objects for each path, so nothing learned while checking one path helps with
    // the next.
    FileSystem fresh(*machine_, processes_);
    FileSystem listed(*machine_, processes_);
    (void)listed.find("C:\\WINNT\\*");
    (void)listed.find("C:\\WINNT\\system32\\*");
    const auto byNames = fresh.resolve(path);
    const auto byListing = listed.resolve(path);
    EXPECT_EQ(byNames.error, byListing.error);
    EXPECT_EQ(byNames.exists, byListing.exists);
    EXPECT_EQ(byNames.isFolder, byListing.isFolder);
    EXPECT_EQ(byNames.host, byListing.host);
    EXPECT_EQ(byNames.windowsPath, byListing.windowsPath);
    std::string a, b;
    // A third, new FileSystem reads, so the read starts with nothing resolved before it.
    EXPECT_EQ(FileSystem(*machine_, processes_).readFile(path, a), listed.readFile(path, b));
    EXPECT_EQ(a, b);
  }
  // Spot checks of what both find.
  FileSystem fresh(*machine_, processes_);
  EXPECT_EQ(fresh.resolve("C:\\winnt\\SYSTEM32\\kernel32.dll").windowsPath,
            "C:\\WINNT\\system32\\KERNEL32.DLL");
  std::string data;
  ASSERT_EQ(FileSystem(*machine_, processes_).readFile("c:\\winnt\\system32\\NOTES.TXT", data),
            kErrorSuccess);
  EXPECT_EQ(data, "upper");  // "Notes.txt" comes before "notes.txt"
  EXPECT_EQ(FileSystem(*machine_, processes_).resolve("C:\\winnt\\system32\\escape\\secret.txt").error,
            kErrorAccessDenied);
}

TEST_F(FilesMachine, ShortNamesAndLongNamesFromShortOnes) {
  fs::create_directories(host("C", "Program Files/Common Files"));
  fs::create_directories(host("C", "Programs Old"));
  put("Program Files/Common Files/setup.html");
  // "Program Files" and "Programs Old" share the stem PROGRA and are numbered in case-blind name
  // order, where the space sorts before "s".
  EXPECT_EQ(files_->shortPathName("C:\\Program Files").value_or("?"), "C:\\PROGRA~1");
  EXPECT_EQ(files_->shortPathName("C:\\Programs Old").value_or("?"), "C:\\PROGRA~2");
  // WINNT and system32 are already 8.3 names, so they stay unchanged, lower case included.
  EXPECT_EQ(files_->shortPathName("C:\\WINNT\\system32").value_or("?"), "C:\\WINNT\\system32");
  EXPECT_EQ(files_->shortPathName("C:\\Program Files\\Common Files\\setup.html").value_or("?"),
            "C:\\PROGRA~1\\COMMON~1\\SETUP~1.HTM");
  EXPECT_EQ(files_->longPathName("C:\\PROGRA~1\\COMMON~1\\SETUP~1.HTM").value_or("?"),
            "C:\\Program Files\\Common Files\\setup.html");
  std::string data;
  // Aliases work in any part of a path, and ".." drops the PROGRA~2 part before the rest is looked
  // up.
  EXPECT_EQ(files_->readFile("C:\\PROGRA~2\\..\\PROGRA~1\\COMMON~1\\SETUP~1.HTM", data), kErrorSuccess);
  WinError error = kErrorSuccess;
  EXPECT_FALSE(files_->shortPathName("C:\\nothing here", &error));
  EXPECT_EQ(error, kErrorFileNotFound);

  // The mask is matched against the long names, which gives both PROGRA folders.
  const auto found = files_->find("C:\\Pro*");
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0].shortName, "PROGRA~1");
  // An empty shortName marks a name that is its own alias.
  EXPECT_EQ(files_->find("C:\\WINNT")[0].shortName, "");
  // Names only: the same names and aliases, and of the attributes only whether each is a folder.
  put("Program Files/Common Files/Read Me.txt");
  ASSERT_EQ(files_->setAttributes("C:\\Program Files\\Common Files\\Read Me.txt", kAttrHidden),
            kErrorSuccess);
  const auto names = files_->find("C:\\PROGRA~1\\COMMON~1\\*.*", nullptr, FileSystem::FindDetail::NamesOnly);
  ASSERT_EQ(namesOf(names), (std::vector<std::string>{".", "..", "Read Me.txt", "setup.html"}));
  // The space in "Read Me.txt" is dropped from the alias.
  EXPECT_EQ(names[2].shortName, "README~1.TXT");
  // NamesOnly reports no hidden mark even though the file has one: only the folder bit is filled
  // in.
  EXPECT_EQ(names[2].attributes, kAttrNormal);
  EXPECT_EQ(names[0].attributes & kAttrDirectory, kAttrDirectory);
}

TEST_F(FilesMachine, MasksSelectFilesAsWindowsDoes) {
  for (const char* name : {"a.dll", "B.OCX", "c.exe", "d.com", "e", "f.txt", "g.dll.bak", "page.html"})
    put(std::string("WINNT/m/") + name);
  struct Case {
    const char* mask;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {"*.*", {".", "..", "a.dll", "B.OCX", "c.exe", "d.com", "e", "f.txt", "g.dll.bak", "page.html"}},
      {"*", {".", "..", "a.dll", "B.OCX", "c.exe", "d.com", "e", "f.txt", "g.dll.bak", "page.html"}},
      {"*.dll;*.ocx", {"a.dll", "B.OCX"}},
      {" *.exe ; *.com ", {"c.exe", "d.com"}},
      {"?.dll", {"a.dll"}},
      {"e?", {"e"}},
      {"*.htm", {"page.html"}},
      {"*.", {".", "..", "e"}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(namesOf(files_->find(std::string("C:\\WINNT\\m\\") + c.mask)), c.names) << c.mask;
  WinError error = kErrorSuccess;
  // With no match in an existing folder the error is file not found; with a missing folder it is
  // path not found.
  EXPECT_TRUE(files_->find("C:\\WINNT\\m\\*.zip", &error).empty());
  EXPECT_EQ(error, kErrorFileNotFound);
  EXPECT_TRUE(files_->find("C:\\WINNT\\none\\*.*", &error).empty());
  EXPECT_EQ(error, kErrorPathNotFound);
}

TEST_F(FilesMachine, FindListsInNameOrderIgnoringCaseWithFoldersAndHiddenFiles) {
  put("WINNT/t/beta.dll");
  put("WINNT/t/Alpha.dll");
  put("WINNT/t/_under.dll");
  fs::create_directories(host("C", "WINNT/t/Gamma"));
  put("WINNT/t/hidden.dll");
  ASSERT_EQ(files_->setAttributes("C:\\WINNT\\t\\hidden.dll", kAttrHidden | kAttrSystem), kErrorSuccess);
  const auto found = files_->find("C:\\WINNT\\t\\*.*");
  // The order compares upper-cased names: "_" (0x5F) sorts after "H" (0x48), though it would come
  // before "h" when compared in lower case.
  EXPECT_EQ(namesOf(found), (std::vector<std::string>{".", "..", "Alpha.dll", "beta.dll", "Gamma",
                                                      "hidden.dll", "_under.dll"}));
  EXPECT_EQ(found[0].attributes & kAttrDirectory, kAttrDirectory);
  EXPECT_EQ(found[4].attributes, kAttrDirectory);
  // setAttributes sets the word to exactly what it is given, so the hidden file has no archive
  // mark.
  EXPECT_EQ(found[5].attributes, kAttrHidden | kAttrSystem);
  // listFiles leaves out folders and the two dot entries, and listFolders leaves out files and the
  // dots.
  EXPECT_EQ(namesOf(files_->listFiles("C:\\WINNT\\t", "*.dll")),
            (std::vector<std::string>{"Alpha.dll", "beta.dll", "hidden.dll", "_under.dll"}));
  EXPECT_EQ(namesOf(files_->listFolders("C:\\WINNT\\t")), std::vector<std::string>{"Gamma"});
}

// NTFS compression is the file system's: the stored word may carry it, SetFileAttributes keeps it.
TEST_F(FilesMachine, TheCompressedBitIsReadAndKeptButNeverSet) {
  put("WINNT/packed.dll");
  put("WINNT/plain.dll");
  const std::string word = "0x820";
  // The attribute word is stored on the host as hexadecimal text in the user.DOSATTRIB extended
  // attribute.
  ASSERT_EQ(::setxattr(host("C", "WINNT/packed.dll").c_str(), "user.DOSATTRIB", word.data(), word.size(), 0),
            0);
  EXPECT_EQ(files_->attributes("C:\\WINNT\\packed.dll"), 0x820u);
  ASSERT_EQ(files_->setAttributes("C:\\WINNT\\packed.dll", kAttrReadOnly), kErrorSuccess);
  // Setting read-only keeps the stored 0x800: 0x800 | 0x1 gives 0x801.
  EXPECT_EQ(files_->attributes("C:\\WINNT\\packed.dll"), 0x801u);
  ASSERT_EQ(files_->setAttributes("C:\\WINNT\\plain.dll", kAttrArchive | 0x800), kErrorSuccess);
  // Asking for 0x800 on a file that lacks it is ignored, so only the archive mark is set.
  EXPECT_EQ(files_->attributes("C:\\WINNT\\plain.dll"), kAttrArchive);
}

TEST_F(FilesMachine, FolderQueriesFindDotInAnEmptyFolderButNotForFiles) {
  fs::create_directories(host("C", "WINNT/Empty"));
  put("WINNT/file.txt");
  EXPECT_EQ(namesOf(files_->find("C:\\WINNT\\Empty\\*.*")), (std::vector<std::string>{".", ".."}));
  // A mask under a file finds nothing at all, not even ".".
  EXPECT_TRUE(files_->find("C:\\WINNT\\file.txt\\*.*").empty());
  EXPECT_FALSE(files_->find("C:\\*.*").empty());
  EXPECT_EQ(namesOf(files_->find("C:\\*.*")),
            std::vector<std::string>{"WINNT"});  // a root has no "." or ".."
}

// A read-only file refuses writes, deletion, a move away, and being the target of a copy or a
// replacing move; the host content stays "old".
TEST_F(FilesMachine, ReadOnlyFilesRefuseChangesWithAccessDenied) {
  put("WINNT/ro.dll", "old");
  ASSERT_EQ(files_->setAttributes("C:\\WINNT\\ro.dll", kAttrReadOnly), kErrorSuccess);
  put("WINNT/other.dll", "new");
  EXPECT_EQ(files_->writeFile("C:\\WINNT\\ro.dll", "x"), kErrorAccessDenied);
  EXPECT_EQ(files_->deleteFile("C:\\WINNT\\ro.dll"), kErrorAccessDenied);
  EXPECT_EQ(files_->moveFile("C:\\WINNT\\ro.dll", "C:\\WINNT\\renamed.dll"), kErrorAccessDenied);
  EXPECT_EQ(files_->copyFile("C:\\WINNT\\other.dll", "C:\\WINNT\\ro.dll"), kErrorAccessDenied);
  EXPECT_EQ(files_->moveFile("C:\\WINNT\\other.dll", "C:\\WINNT\\ro.dll", true), kErrorAccessDenied);
  EXPECT_EQ(contentOf(host("C", "WINNT/ro.dll")), "old");
  ASSERT_EQ(files_->setAttributes("C:\\WINNT\\ro.dll", kAttrNormal), kErrorSuccess);
  EXPECT_EQ(files_->attributes("C:\\WINNT\\ro.dll"), kAttrNormal);
  EXPECT_EQ(files_->deleteFile("C:\\WINNT\\ro.dll"), kErrorSuccess);
  // Once the file is deleted, attributes returns kInvalidAttributes.
  EXPECT_EQ(files_->attributes("C:\\WINNT\\ro.dll"), kInvalidAttributes);
}

TEST_F(FilesMachine, LoadedFilesAreInUse) {
  put("WINNT/system32/loaded.dll", "v1");
  put("WINNT/system32/free.dll", "v2");
  // Process 100 lists the DLL among its modules in other case; inUse still matches it.
  processes_.add(
      {100, "C:\\WINNT\\explorer.exe", {"C:\\WINNT\\explorer.exe", "c:\\winnt\\SYSTEM32\\LOADED.DLL"}});
  EXPECT_TRUE(files_->inUse("C:\\WINNT\\system32\\loaded.dll"));
  EXPECT_EQ(files_->writeFile("C:\\WINNT\\system32\\loaded.dll", "v3"), kErrorSharingViolation);
  EXPECT_EQ(files_->deleteFile("C:\\WINNT\\system32\\loaded.dll"), kErrorSharingViolation);
  EXPECT_EQ(files_->moveFile("C:\\WINNT\\system32\\loaded.dll", "C:\\WINNT\\x.dll"), kErrorSharingViolation);
  EXPECT_EQ(files_->copyFile("C:\\WINNT\\system32\\free.dll", "C:\\WINNT\\system32\\loaded.dll"),
            kErrorSharingViolation);
  std::string data;
  // Reading a file in use, and copying from it, still succeed; only changes to it are refused.
  EXPECT_EQ(files_->readFile("C:\\WINNT\\system32\\loaded.dll", data), kErrorSuccess);
  EXPECT_EQ(data, "v1");
  EXPECT_EQ(files_->copyFile("C:\\WINNT\\system32\\loaded.dll", "C:\\WINNT\\copy.dll"), kErrorSuccess);
}

TEST_F(FilesMachine, CopyKeepsAttributesAndLastWriteTime) {
  put("WINNT/src.dll", "payload");
  const FileTime when = fileTimeFromLocal({2001, 8, 0, 23, 12, 0, 0, 0});
  ASSERT_EQ(files_->setTimes("C:\\WINNT\\src.dll", std::nullopt, std::nullopt, when), kErrorSuccess);
  ASSERT_EQ(files_->setAttributes("C:\\WINNT\\src.dll", kAttrReadOnly | kAttrArchive), kErrorSuccess);
  ASSERT_EQ(files_->copyFile("C:\\WINNT\\src.dll", "C:\\WINNT\\system32\\dst.dll"), kErrorSuccess);
  const auto d = files_->stat("C:\\WINNT\\system32\\dst.dll");
  ASSERT_TRUE(d);
  EXPECT_EQ(d->attributes, kAttrReadOnly | kAttrArchive);
  EXPECT_EQ(d->lastWriteTime, when);
  // Seven bytes of "payload" copied.
  EXPECT_EQ(d->size, 7u);
  // With the third argument true, an existing target is refused with file exists.
  EXPECT_EQ(files_->copyFile("C:\\WINNT\\src.dll", "C:\\WINNT\\system32\\dst.dll", true), kErrorFileExists);
  EXPECT_EQ(files_->copyFile("C:\\WINNT\\none.dll", "C:\\WINNT\\x.dll"), kErrorFileNotFound);
  EXPECT_EQ(files_->copyFile("C:\\WINNT\\src.dll", "C:\\nowhere\\x.dll"), kErrorPathNotFound);
}

TEST_F(FilesMachine, TimesAndAttributesReadBackAsSet) {
  put("WINNT/t.txt");
  // A new file carries only the archive mark; a folder carries only the folder bit.
  EXPECT_EQ(files_->attributes("C:\\WINNT\\t.txt"), kAttrArchive);
  EXPECT_EQ(files_->attributes("C:\\WINNT"), kAttrDirectory);
  const FileTime created = fileTimeFromLocal({1999, 12, 0, 31, 23, 59, 58, 0});
  const FileTime accessed = fileTimeFromLocal({2000, 1, 0, 2, 3, 4, 5, 0});
  // std::nullopt leaves the last write time as it was, while the other two times are set.
  ASSERT_EQ(files_->setTimes("C:\\WINNT\\t.txt", created, accessed, std::nullopt), kErrorSuccess);
  const auto d = files_->stat("C:\\WINNT\\t.txt");
  ASSERT_TRUE(d);
  EXPECT_EQ(d->creationTime, created);
  EXPECT_EQ(d->lastAccessTime, accessed);
  // Converting back to local time gives the fields that were set.
  const auto local = localTimeOf(d->creationTime);
  EXPECT_EQ(local.year, 1999);
  EXPECT_EQ(local.hour, 23);
  EXPECT_EQ(local.second, 58);
  EXPECT_EQ(files_->setTimes("C:\\WINNT\\none.txt", created, std::nullopt, std::nullopt), kErrorFileNotFound);
}

TEST_F(FilesMachine, MovesRenamesAndFolders) {
  put("WINNT/a.txt", "A");
  put("WINNT/b.txt", "B");
  // Without replace, an existing target refuses the move.
  EXPECT_EQ(files_->moveFile("C:\\WINNT\\a.txt", "C:\\WINNT\\b.txt"), kErrorAlreadyExists);
  // Renaming to the same name in other case is allowed, and the listing then shows the new case.
  EXPECT_EQ(files_->moveFile("C:\\WINNT\\a.txt", "C:\\WINNT\\A.TXT"), kErrorSuccess);
  EXPECT_EQ(namesOf(files_->find("C:\\WINNT\\?.txt")), (std::vector<std::string>{"A.TXT", "b.txt"}));
  // Moving across drives leaves the content on E: and removes the source from C:.
  EXPECT_EQ(files_->moveFile("C:\\WINNT\\A.TXT", "E:\\moved.txt"), kErrorSuccess);
  EXPECT_EQ(contentOf(host("E", "moved.txt")), "A");
  EXPECT_FALSE(fs::exists(host("C", "WINNT/A.TXT")));
  EXPECT_EQ(files_->moveFile("C:\\WINNT\\b.txt", "E:\\moved.txt", true), kErrorSuccess);
  EXPECT_EQ(contentOf(host("E", "moved.txt")), "B");
  // Replacing on the same drive leaves the one file with the mover's content and nothing beside it.
  put("WINNT/c.txt", "C");
  put("WINNT/d.txt", "a longer text");
  EXPECT_EQ(files_->moveFile("C:\\WINNT\\c.txt", "C:\\WINNT\\d.txt", true), kErrorSuccess);
  EXPECT_EQ(contentOf(host("C", "WINNT/d.txt")), "C");
  EXPECT_EQ(namesOf(files_->find("C:\\WINNT\\?.txt")), (std::vector<std::string>{"d.txt"}));

  EXPECT_EQ(files_->createDirectory("C:\\WINNT\\New"), kErrorSuccess);
  // Folder names compare case-blind, so "new" already exists.
  EXPECT_EQ(files_->createDirectory("C:\\WINNT\\new"), kErrorAlreadyExists);
  EXPECT_EQ(files_->createDirectory("C:\\none\\New"), kErrorPathNotFound);
  put("WINNT/New/in.txt");
  EXPECT_EQ(files_->removeDirectory("C:\\WINNT\\New"), kErrorDirNotEmpty);
  // A folder cannot be moved across drives; error 17 comes back.
  EXPECT_EQ(files_->moveFile("C:\\WINNT\\New", "E:\\New"), 17u);
  EXPECT_EQ(files_->deleteFile("C:\\WINNT\\New\\in.txt"), kErrorSuccess);
  EXPECT_EQ(files_->removeDirectory("C:\\WINNT\\New"), kErrorSuccess);
  // Removing a folder that is gone gives file not found.
  EXPECT_EQ(files_->removeDirectory("C:\\WINNT\\New"), kErrorFileNotFound);
  // deleteFile refuses folders.
  EXPECT_EQ(files_->deleteFile("C:\\WINNT"), kErrorAccessDenied);
}

TEST_F(FilesMachine, WritingCreatesAppendsAndRefusesFolders) {
  EXPECT_EQ(files_->writeFile("C:\\WINNT\\log.txt", "one"), kErrorSuccess);
  // Appending by another case of the name adds to the same host file.
  EXPECT_EQ(files_->writeFile("C:\\WINNT\\LOG.TXT", "two", true), kErrorSuccess);
  EXPECT_EQ(contentOf(host("C", "WINNT/log.txt")), "onetwo");
  EXPECT_EQ(files_->writeFile("C:\\WINNT", "x"), kErrorAccessDenied);
  EXPECT_EQ(files_->writeFile("C:\\none\\x.txt", "x"), kErrorPathNotFound);
  // "|" is forbidden in Windows names, so the write is refused before anything is created.
  EXPECT_EQ(files_->writeFile("C:\\WINNT\\a|b.txt", "x"), kErrorInvalidName);
  // A change sets the archive mark again.
  ASSERT_EQ(files_->setAttributes("C:\\WINNT\\log.txt", kAttrHidden), kErrorSuccess);
  ASSERT_EQ(files_->writeFile("C:\\WINNT\\log.txt", "three"), kErrorSuccess);
  EXPECT_EQ(files_->attributes("C:\\WINNT\\log.txt"), kAttrHidden | kAttrArchive);
  // A shorter text replaces all of a longer one.
  ASSERT_EQ(files_->writeFile("C:\\WINNT\\log.txt", "4"), kErrorSuccess);
  EXPECT_EQ(contentOf(host("C", "WINNT/log.txt")), "4");
}

TEST_F(FilesMachine, MakeSureDirectoryPathExistsStopsAtTheLastSeparator) {
  // Only the folders before the last backslash are made; "file.cab" is not created.
  EXPECT_TRUE(files_->makeSureDirectoryPathExists("C:\\Program Files\\Corvalis\\Temp\\file.cab"));
  EXPECT_TRUE(fs::is_directory(host("C", "Program Files/Corvalis/Temp")));
  EXPECT_FALSE(fs::exists(host("C", "Program Files/Corvalis/Temp/file.cab")));
  EXPECT_TRUE(files_->makeSureDirectoryPathExists("C:\\A\\B\\"));
  EXPECT_TRUE(fs::is_directory(host("C", "A/B")));
  put("WINNT/plain");
  // A file standing where a folder is needed makes it fail.
  EXPECT_FALSE(files_->makeSureDirectoryPathExists("C:\\WINNT\\plain\\sub\\"));
}

TEST_F(FilesMachine, SearchTreeFindsTheFirstMatchInNameOrder) {
  put("WINNT/system32/zeta/target.dll", "deep");
  put("WINNT/alpha/Target.DLL", "first");
  put("WINNT/system32/other.dll");
  // "alpha" sorts before "system32", so its Target.DLL is found first.
  EXPECT_EQ(files_->searchTreeForFile("C:\\WINNT", "target.dll").value_or("?"),
            "C:\\WINNT\\alpha\\Target.DLL");
  EXPECT_EQ(files_->searchTreeForFile("C:\\WINNT\\system32", "TARGET.DLL").value_or("?"),
            "C:\\WINNT\\system32\\zeta\\target.dll");
  put("WINNT/system32/target.dll", "root first");
  // The file directly in system32 now wins; it also comes before "zeta" in name order.
  EXPECT_EQ(files_->searchTreeForFile("C:\\WINNT\\system32", "target.dll").value_or("?"),
            "C:\\WINNT\\system32\\target.dll");
  EXPECT_FALSE(files_->searchTreeForFile("C:\\", "nothing.dll"));
}

TEST_F(FilesMachine, DrivesReportKindSpaceAndVolume) {
  EXPECT_EQ(files_->driveType("C:\\"), DriveKind::Fixed);
  EXPECT_EQ(files_->driveType("D:\\"), DriveKind::CdRom);
  // A letter with no drive gives NoRootDir.
  EXPECT_EQ(files_->driveType("Q:\\"), DriveKind::NoRootDir);
  EXPECT_EQ(files_->logicalDrives(), (std::vector<std::string>{"C:\\", "D:\\", "E:\\"}));

  const auto e = files_->diskFreeSpace("E:\\");
  ASSERT_TRUE(e);
  EXPECT_EQ(e->totalFreeBytes, 5000000u);
  EXPECT_EQ(e->freeBytesToCaller, 5000000u);
  // Clusters are whole 4096-byte units: 5000000 / 4096 gives 1220.
  EXPECT_EQ(e->freeClusters, 5000000u / 4096u);
  const auto c = files_->diskFreeSpace("C:\\WINNT");
  ASSERT_TRUE(c);
  // C: has no free= figure here, so only a positive total is checked.
  EXPECT_GT(c->totalBytes, 0u);

  const auto v = files_->volumeInformation("C:\\");
  ASSERT_TRUE(v);
  EXPECT_EQ(v->fileSystem, "NTFS");
  EXPECT_EQ(v->label, "SYSTEM");
  EXPECT_EQ(v->serial, 0x1234abcdu);
}

TEST_F(FilesMachine, CdromWithoutDiscIsNotReady) {
  WinError error = kErrorSuccess;
  // A CD-ROM drive with no host files yet reports not ready to each query, reads and listings
  // included.
  EXPECT_FALSE(files_->volumeInformation("D:\\", &error));
  EXPECT_EQ(error, kErrorNotReady);
  EXPECT_FALSE(files_->diskFreeSpace("D:\\", &error));
  EXPECT_EQ(error, kErrorNotReady);
  std::string data;
  EXPECT_EQ(files_->readFile("D:\\setup.exe", data), kErrorNotReady);
  EXPECT_TRUE(files_->find("D:\\*.*", &error).empty());
  EXPECT_EQ(error, kErrorNotReady);
  // Putting a file on D: makes the disc present, and the volume then reports CDFS.
  put("I386/WINNT32.EXE", "disc", "D");
  EXPECT_EQ(files_->readFile("D:\\i386\\winnt32.exe", data), kErrorSuccess);
  EXPECT_EQ(files_->volumeInformation("D:\\")->fileSystem, "CDFS");
}

TEST_F(FilesMachine, RelativePathsFollowTheCurrentFolder) {
  put("WINNT/system32/x.dll", "x");
  files_->setCurrentFolder("C:\\WINNT\\system32");
  EXPECT_EQ(files_->currentFolder(), "C:\\WINNT\\system32");
  std::string data;
  EXPECT_EQ(files_->readFile("x.dll", data), kErrorSuccess);
  // fullPathName joins relative paths to the current folder and resolves "..", whether or not the
  // file exists.
  EXPECT_EQ(files_->fullPathName("..\\win.ini"), "C:\\WINNT\\win.ini");
  EXPECT_EQ(files_->windowsPathOf(host("C", "WINNT/system32/x.dll")).value_or("?"),
            "C:\\WINNT\\system32\\x.dll");
  // A host path outside every drive has no Windows path.
  EXPECT_FALSE(files_->windowsPathOf(folder_ / "machine.ini"));
}

TEST_F(FilesMachine, HostNamesConvertBetweenUtf8AndAnsi) {
  put("WINNT/caf\xC3\xA9.txt", "utf8");      // "café" on the host
  put("WINNT/\xE2\x98\x83.txt", "snowman");  // no Windows-1252 form: "?"
  const auto found = files_->find("C:\\WINNT\\*.txt");
  // Names listed as ANSI: UTF-8 "é" becomes 0xE9 and the snowman becomes "?". "?" (0x3F) sorts
  // before "C".
  EXPECT_EQ(namesOf(found), (std::vector<std::string>{"?.txt", "caf\xE9.txt"}));
  std::string data;
  // An upper-case ANSI É finds the lower-case UTF-8 host name.
  ASSERT_EQ(files_->readFile("C:\\WINNT\\CAF\xC9.TXT", data), kErrorSuccess);
  EXPECT_EQ(data, "utf8");
  ASSERT_EQ(files_->writeFile("C:\\WINNT\\na\xEFve.txt", "ansi"), kErrorSuccess);
  // A new ANSI name is stored on the host as UTF-8.
  EXPECT_EQ(contentOf(host("C", "WINNT/na\xC3\xAFve.txt")), "ansi");
}

}  // namespace
}  // namespace corvalis::platform
