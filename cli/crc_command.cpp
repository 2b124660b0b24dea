/*
 * Runs `corvalis crc`. It starts a Corvant session whose ChosenFile dialogs answer the open-file
 * dialog with PATH, and drives the CRC tab by setting Check3 and clicking Label8. The outcome is
 * read back from Label9's caption, mapped to exit codes 0 or 1, and the caption is printed. Usage
 * problems, a missing saved CRC file, or a session that ended give 2.
 */
#include "cli/crc_command.h"

#include <memory>
#include <ostream>
#include <string>

#include "app/session.h"
#include "cli/answer_all.h"
#include "cli/chosen_file.h"
#include "cli/started_program.h"
#include "cli/text_edge.h"
#include "crc/crc_run.h"
#include "crc/crc_tab.h"
#include "crc/system_crcs.h"

namespace corvalis::cli {
namespace {

struct CrcOptions {
  std::string action;  // save, verify, file
  std::string path;    // file: the machine's file
  AnswerFlags answerAll;
};

// Check3_Click fires only when the value actually changes, as a user's click on the box would.
void setCheck3(app::Form1& form, int value) {
  if (form.Check3.Value == value) return;
  form.Check3.Value = value;
  form.Check3_Click();
}

void printChangedFiles(app::Form1& form, std::ostream& out) {
  out << form.Label1[app::Label1Index::kColumn1].Caption.get() << '\t'
      << form.Label1[app::Label1Index::kColumn2].Caption.get() << '\t'
      << form.Label1[app::Label1Index::kColumn3].Caption.get() << "\n";
  for (const std::string& row : form.List5[app::List5Index::kChangedFiles].Items()) out << row << "\n";
}

int save(app::Form1& form) {
  // Check3 at 1 before the click makes it save; verify clears it to 0.
  setCheck3(form, 1);
  form.Label8_Click(app::Label8Index::kCheckSystemFiles);
  // Only the exact finished-saving caption counts as success.
  return form.Label9.Caption.get() == crc::kFinishedSaving ? kExitOk : kExitFailed;
}

int verify(app::Form1& form, CliContext& context) {
  auto& sys = form.sys();
  // Verifying with no saved CRC file is refused with exit 2 before any click.
  if (!sys.FileExists(sys.AppFolder + crc::kCrcSfc)) {
    context.err << "corvalis: no CRCs saved on this machine; run corvalis crc save first\n";
    return kExitUsage;
  }
  setCheck3(form, 0);
  // Clearing the list first means only this run's mismatches are printed.
  form.List5[app::List5Index::kChangedFiles].Clear();
  form.Label8_Click(app::Label8Index::kCheckSystemFiles);
  // A mismatch prints the rows and exits 1. Any caption other than kAllCrcsMatch also exits 1.
  if (form.Label9.Caption.get() == crc::kCrcsNotMatching) {
    printChangedFiles(form, context.out);
    return kExitFailed;
  }
  return form.Label9.Caption.get() == crc::kAllCrcsMatch ? kExitOk : kExitFailed;
}

int checkFile(app::Form1& form) {
  // Cleared so that text left from an earlier action cannot pass as this check's result.
  form.Label9.Caption = "";
  form.Label8_Click(app::Label8Index::kCheckAFile);
  const std::string status = form.Label9.Caption.get();
  const auto endsWith = [&status](std::string_view tail) {
    return status.size() >= tail.size() &&
           status.compare(status.size() - tail.size(), tail.size(), tail) == 0;
  };
  // For example, a status of "KERNEL32.DLL CRC updated" gives 0, and any other ending gives 1.
  return endsWith(" CRC saved") || endsWith(" CRC has not changed!") || endsWith(" CRC updated")
             ? kExitOk
             : kExitFailed;
}

int run(const CrcOptions& o, CliContext& context, const GlobalOptions& global) {
  // Refused before the session starts, so no question is left to take its default unasked.
  if (!questionsCanBeAnswered(o.answerAll, context, "crc")) return kExitUsage;
  std::unique_ptr<ui::Dialogs> own = answerAllFor(o.answerAll, context.err);
  ChosenFile dialogs(o.path, own ? *own : context.dialogs());
  ui::NoEvents events;
  auto session = startCorvant(context, global, dialogs, events);
  if (!session) return kExitUsage;
  app::Form1& form = session->form();
  crc::CrcTab tab(form);
  int code = kExitUsage;
  if (o.action == "save")
    code = save(form);
  else if (o.action == "verify")
    code = verify(form, context);
  else
    code = checkFile(form);
  // An ended session gives 2, whatever the action returned.
  if (session->ended()) return kExitUsage;
  // The status caption is printed on every path that reaches here, after verify's rows.
  context.out << form.Label9.Caption.get() << "\n";
  return code;
}

}  // namespace

void addCrcCommand(CLI::App& app, CliContext& context, const GlobalOptions& global, int& exitCode) {
  auto o = std::make_shared<CrcOptions>();
  auto* command = app.add_subcommand(
      "crc",
      "The CRC checker without a window: save or verify the system folder's CRCs, or check one file (exit "
      "0 saved or matching, 1 changed or not done, 2 error)");
  command->add_option("action", o->action, "save, verify, or file PATH")
      ->required()
      ->check(CLI::IsMember({"save", "verify", "file"}));
  windowsText(command->add_option("path", o->path, "file: the Windows path of the file on the machine"));
  addAnswerFlags(*command, o->answerAll, "every question");
  command->callback([&context, &global, &exitCode, o] {
    // The two sides differ exactly when the pairing is right. "file" with no PATH gives true ==
    // true, and "save" with a PATH gives false == false; both are rejected.
    if ((o->action == "file") == o->path.empty()) {
      context.err << "corvalis crc: a PATH goes with file, and only with file\n";
      exitCode = kExitUsage;
      return;
    }
    exitCode = run(*o, context, global);
  });
}

}  // namespace corvalis::cli
