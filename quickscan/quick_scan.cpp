// QuickScan, the Activate of Form3: files added to or deleted from the system folder since the last
// file list (System.log and "FileCount"), a new list when the user wants it, then the files whose
// version names another Windows family, the files of length zero and the read-only files.
#include "quickscan/quick_scan.h"

#include <array>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "app/settings.h"
#include "codepage/codepage.h"
#include "database/database_paths.h"
#include "database/file_date.h"
#include "database/restore_deleted_file.h"
#include "database/sfc_file.h"
#include "database/system_log.h"
#include "platform/ini_document.h"
#include "quickscan/form3.h"

namespace corvalis::quickscan {
namespace {

using database::kKeyFileCount;
using database::kSectionContent;
using ui::MsgResult;

// The versions of the other Windows family's files.
constexpr std::array<const char*, 4> kForeignVersions{"4.00.0950", "4.00.3000", "4.00.1998", "4.00.2222"};

// Asked when added or deleted files were named, and also when the user declined to hear which
// ones.
constexpr const char* kUpdateQuestion = "Do you want to update this information?";
constexpr const char* kNoAddedListedQuestion =
    "The added files where not *.exe,*.Dll,*.ocx,*.vxd,*.sys,*.drv,*.enu files. Do you want to update this "
    "information?";
constexpr const char* kNoDeletedListedQuestion =
    "The deleted files where not *.exe,*.Dll,*.ocx,*.vxd,*.sys,*.drv,*.enu files. Do you want to update this "
    "information?";
constexpr const char* kNothingFound =
    "No system files where found that appear to be from a different Windows version. No zero byte or Read "
    "Only system files where found.";

// The whole string is compared, so only the four exact version strings count.
bool isForeignVersion(const std::string& version) {
  for (const char* v : kForeignVersions)
    if (version == v) return true;
  return false;
}

// The number at the start of a text, as the program reads a stored count; 0 when there is none.
long numberOf(const std::string& text) { return std::strtol(text.c_str(), nullptr, 10); }

// One run of the scan. listed_, all_ and found_ are filled by the passes in order and live only as
// long as this object, so every scan starts from nothing.
class Scan {
 public:
  explicit Scan(Form3& form)
      : form_(form),
        main_(form.main()),
        sys_(main_.sys()),
        dialogs_(main_.dialogs()),
        settings_(sys_.platform().registry()) {}

  // The file list must be read before the count is compared and before the passes walk it. The
  // read-only pass must follow the zero-byte pass, because it walks the all_ that pass fills. The
  // reading file is deleted only after every pass, so it is left on disk if the program ends
  // mid-run.
  ScanFindings Run() {
    refreshFolders();
    addHeaders();
    listSystemFiles();
    if (checkAddedOrDeleted()) writeNewFileList();
    checkVersions();
    checkZeroByteFiles();
    checkReadOnlyFiles();
    form_.Label2.Caption = "Finished Scanning";
    // Keeps "Finished Scanning" on screen for two seconds before the results appear.
    sys_.WaitSeconds(2);
    showResults();
    (void)sys_.platform().files().deleteFile(readingFile());
    return found_;
  }

  // The passes over every listed file, after the file list.
  ScanFindings RunFilePasses() {
    // Runs the same passes as Run, but without the headers, the added or deleted check, the new
    // file list, the results or deleting the reading file.
    refreshFolders();
    listSystemFiles();
    checkVersions();
    checkZeroByteFiles();
    checkReadOnlyFiles();
    return found_;
  }

 private:
  std::string systemPath(const std::string& name) const { return sys_.SystemFolder + "\\" + name; }
  std::string systemLog() const { return sys_.AppFolder + database::kSystemLog; }
  std::string readingFile() const { return sys_.AppFolder + database::kReadingFileTmp; }
  MsgResult ask(const std::string& question, int style = ui::kYesNo) {
    return dialogs_.messageBox(question, style, support::AppTitle);
  }
  // Processing events after each move lets the bar and title repaint during the long loops.
  void step(int position) {
    form_.Progress(position);
    main_.events().processEvents();
  }

  void refreshFolders() {
    sys_.LoadWindowsFolder();
    sys_.LoadSystemFolder();
    sys_.DetectWindowsVersion();
  }

  void addHeaders() {
    for (const char* line :
         {"_  The following files were complied for Windows 98 or Windows Millennium.",
          "_  They were not found in the Windows installation files as this version.",
          "_  They may be incompatible with your Windows version.", "_ They may be incompatible with your"})
      form_.List1.AddItem(line);
  }

  void listSystemFiles() {
    for (const auto& entry : sys_.platform().files().listFiles(sys_.SystemFolder, database::kSystemFileMask))
      listed_.push_back(entry.name);
    form_.ProgressBar1.Max = count();
    form_.ProgressBar1.Value = 0;
  }
  int count() const { return static_cast<int>(listed_.size()); }

  // True when a new file list is to be written.
  bool checkAddedOrDeleted() {
    const std::string fileCount = settings_.GetSetting(kSectionContent, kKeyFileCount);
    // Without a log or a stored count there is nothing to compare, so a new list is written
    // without asking. Otherwise only the counts are compared: a stored 120 with 125 listed goes to
    // checkAdded, 125 with 120 listed goes to checkDeleted, and equal counts end the check.
    if (!sys_.FileExists(systemLog()) || fileCount.empty()) return true;
    const long before = numberOf(fileCount);
    if (before == count()) return false;
    return before < count() ? checkAdded() : checkDeleted();
  }

  bool askUpdate(bool reported, const char* questionWhenNoneReported) {
    // When the counts differed but no name was reported, the question tells the user the differing
    // files were not of the listed kinds.
    return ask(reported ? kUpdateQuestion : questionWhenNoneReported) == MsgResult::Yes;
  }

  bool lastFileListMissing() {
    if (sys_.FileExists(systemLog())) return false;
    ask("Unable to locate the last File List. " + sys_.AppFolder + "\\System.log.", ui::kOkOnly);
    return true;
  }

  bool checkAdded() {
    // Declining the details skips the comparison and only asks whether to write a new list.
    if (ask("System files have been added to " + sys_.SystemFolder + " since your last Scan. Do you want " +
            support::AppTitle + " to tell you which file(s) have been added?") != MsgResult::Yes)
      return ask(kUpdateQuestion) == MsgResult::Yes;
    form_.Label2.Caption = "Finding Added Files";
    if (lastFileListMissing()) return true;
    std::unordered_set<std::string> before;
    // Both sides are uppercased, so a name that differs from the log only in case is not reported
    // as added.
    for (const std::string& line : database::ReadSystemLog(sys_.platform().files(), systemLog()))
      before.insert(codepage::ansiUpper(line));
    bool reported = false;
    for (int i = 0; i < count(); ++i) {
      step(i + 1);
      const std::string name = codepage::ansiUpper(listed_[static_cast<std::size_t>(i)]);
      if (before.count(name) != 0) continue;
      ask(name + " has been added to the System folder.", ui::kOkOnly);
      reported = true;
    }
    return askUpdate(reported, kNoAddedListedQuestion);
  }

  bool checkDeleted() {
    if (ask("System files have been deleted from " + sys_.SystemFolder +
            " since your last Scan. Do you want " + support::AppTitle +
            " to tell you which file(s) have been deleted?") != MsgResult::Yes)
      return ask(kUpdateQuestion) == MsgResult::Yes;
    if (lastFileListMissing()) return true;
    form_.Label2.Caption = "Finding Deleted Files";
    const std::vector<std::string> lines = database::ReadSystemLog(sys_.platform().files(), systemLog());
    bool reported = false;
    // This walks the log's names rather than the listed files, so the steps can pass the bar's
    // Max, and Progress then raises Max by 2 per call.
    for (std::size_t i = 0; i < lines.size(); ++i) {
      step(static_cast<int>(i) + 1);
      const std::string& name = lines[i];
      if (sys_.FileExists(systemPath(name))) continue;
      reported = true;
      // Stopping ends the walk but still asks whether to write a new list.
      if (!offerToReplace(name)) break;
    }
    return askUpdate(reported, kNoDeletedListedQuestion);
  }

  // False when the user stops the check of deleted files.
  bool offerToReplace(const std::string& name) {
    // Yes restores the file and No skips it, and both go on to the next name. Cancel asks for
    // confirmation; declining it shows the same file's question again.
    for (;;) {
      const MsgResult answer =
          ask(name + " has been deleted from the System folder. Do you want to replace this file?",
              ui::kYesNoCancel);
      if (answer == MsgResult::Yes) {
        Form3StatusSink status(form_);
        database::RestoreDeletedFile(main_, status, name);
        return true;
      }
      if (answer != MsgResult::Cancel) return true;
      if (ask(std::string("Are you sure you want ") + support::AppTitle +
              "to stop checking for deleted files?") == MsgResult::Yes)
        return false;
    }
  }

  void writeNewFileList() {
    // The count is stored before the log is written, and it is what the next scan compares with.
    settings_.SaveSetting(kSectionContent, kKeyFileCount, std::to_string(count()));
    form_.Label2.Caption = "Creating File List";
    for (int i = 0; i < count(); ++i) form_.Progress(i + 1);
    (void)database::WriteSystemLog(sys_.platform().files(), systemLog(), listed_);
  }

  // ~256.txt names each file before its version is read, so that a file whose reading ends the program
  // can be found and put on the skip list.
  void openReadingFile() {
    auto& files = sys_.platform().files();
    // If this header cannot be written, reading_ stays closed and the version pass writes no
    // names.
    if (files.writeFile(readingFile(), "Reading File:\r\n") != platform::kErrorSuccess) return;
    reading_.open(files.resolve(readingFile()).host, std::ios::binary | std::ios::app);
  }

  void loadSkipList() {
    std::string text;
    if (sys_.platform().files().readFile(sys_.AppFolder + "\\Readme.txt", text) == platform::kErrorSuccess)
      readme_ = platform::IniDocument::parse(text);
  }
  // A file is skipped only when its name under ByPass in Readme.txt has the value 1.
  bool skipped(const std::string& name) const { return readme_.get("ByPass", name).value_or("") == "1"; }

  // Only files with a foreign version are looked up in the installation record.
  bool installedInThisVersion(const std::string& name) {
    // The installation record is loaded once, at the first file with a foreign version, and kept
    // for the rest of the pass.
    if (!ofdata_)
      ofdata_ = database::SfcFile::Load(sys_.platform().files(), sys_.AppFolder + database::kOfdataSfc);
    const database::FileRecord* record = ofdata_->Find(name);
    // True when the record lists the file with one of the foreign versions, which keeps the file
    // off the results.
    return record != nullptr && isForeignVersion(record->version);
  }

  void checkVersions() {
    openReadingFile();
    loadSkipList();
    form_.Label2.Caption = "Scanning System Files";
    form_.ProgressBar1.Max = count();
    const database::FileDateReader fileDate(sys_);
    for (int i = 0; i < count(); ++i) {
      step(i + 1);
      const std::string& name = listed_[static_cast<std::size_t>(i)];
      if (skipped(name)) continue;
      // Flushing puts the name on disk before the version is read, so it is there if that read
      // ends the program.
      if (reading_) reading_ << name << "\r\n" << std::flush;
      const std::string version = sys_.FileVersionString(systemPath(name));
      if (!isForeignVersion(version)) continue;
      std::string upper = codepage::ansiUpper(name);
      if (upper == "COMMDLG.DLL" || upper == "SUPERVGA.DRV") continue;
      if (installedInThisVersion(name)) continue;
      // Names under 8 characters get three spaces: "ABC.DLL" (7 characters) becomes 10 before its
      // TABs.
      if (upper.size() < 8) upper += "   ";
      const std::string row = upper + "\t\tVersion:  " + version;
      // List1 also gets the file's date after two more TABs, while the main window's changed-files
      // list gets the row without it.
      form_.List1.AddItem(row + "\t\t" + fileDate(systemPath(name)));
      main_.List5[app::List5Index::kChangedFiles].AddItem(row);
      found_.foreignVersions = true;
    }
    // With no foreign versions, this removes the four header lines added by addHeaders, so later
    // sections start at the top.
    if (!found_.foreignVersions) form_.List1.Clear();
    reading_.close();
  }

  void checkZeroByteFiles() {
    form_.Label2.Caption = "Checking for zero byte files";
    all_ = sys_.platform().files().listFiles(sys_.SystemFolder, "*.*");
    // all_ is kept for the read-only pass, which reuses this Max and resets only the value.
    form_.ProgressBar1.Max = static_cast<int>(all_.size());
    form_.ProgressBar1.Value = 0;
    for (std::size_t i = 0; i < all_.size(); ++i) {
      step(static_cast<int>(i) + 1);
      if (all_[i].size != 0) continue;
      if (!found_.zeroByteFiles) {
        // A blank line goes between sections only when an earlier section was written. The header
        // is added only for the first zero-byte file.
        if (found_.foreignVersions) form_.List1.AddItem("");
        form_.List1.AddItem("_  The following files are zero byte files");
        form_.List1.AddItem("");
      }
      form_.List1.AddItem(all_[i].name);
      found_.zeroByteFiles = true;
    }
  }

  void checkReadOnlyFiles() {
    form_.Label2.Caption = "Checking for Read Only files";
    form_.ProgressBar1.Value = 0;
    for (std::size_t i = 0; i < all_.size(); ++i) {
      step(static_cast<int>(i) + 1);
      if (!IsPlainReadOnly(all_[i].attributes)) continue;
      const std::string lower = codepage::ansiLower(all_[i].name);
      // Compared in lowercase, so these two names are left out whatever their case.
      if (lower == "desktop.ini" || lower == "folder.htt") continue;
      if (!found_.readOnlyFiles) {
        if (found_.foreignVersions || found_.zeroByteFiles) form_.List1.AddItem("");
        form_.List1.AddItem("_  The following files are Read Only files");
        form_.List1.AddItem("");
      }
      form_.List1.AddItem(all_[i].name);
      form_.Command5.Caption = "Remove Read Only";
      found_.readOnlyFiles = true;
    }
  }

  void showResults() {
    // Any finding grows the window to the results height, moves it to kResultsTop and shows List1.
    // Command4 is shown only when zero-byte files were found.
    if (found_.any()) {
      form_.Height = kResultsHeight;
      form_.Top = kResultsTop;
      form_.List1.Visible = true;
      if (found_.zeroByteFiles) form_.Command4.Visible = true;
      return;
    }
    // With nothing found, the user is told, the main window's changed-files list is emptied, and
    // the main window returns while this one hides.
    ask(kNothingFound, ui::kOkOnly);
    main_.List5[app::List5Index::kChangedFiles].Clear();
    main_.Visible = true;
    form_.Hide();
  }

  Form3& form_;
  app::Form1& main_;
  support::System& sys_;
  ui::Dialogs& dialogs_;
  app::Settings settings_;
  std::vector<std::string> listed_;          // the system files of the seven extensions
  std::vector<platform::FindData> all_;      // every file of the system folder
  std::optional<database::SfcFile> ofdata_;  // read at the first foreign version
  platform::IniDocument readme_;
  std::ofstream reading_;
  ScanFindings found_;
};

}  // namespace

void Form3StatusSink::SetStatus(std::string_view text) { form_.Label2.Caption = std::string(text); }

void Form3StatusSink::SetBusy(bool busy) {
  form_.MousePointerShape = busy ? ui::MousePointer::Hourglass : ui::MousePointer::Default;
}

// A new Scan each time, so findings never carry over. List1 is emptied by Unload, not here.
void Form3::QuickScan() { findings_ = Scan(*this).Run(); }

// The file passes for a caller that shows no results; the findings are returned, not stored in the
// form.
ScanFindings RunFilePasses(Form3& form) { return Scan(form).RunFilePasses(); }

}  // namespace corvalis::quickscan
