/*
 * Runs the quickscan command. startAnswered starts Corvant with the answer flags and the answers
 * file. Clicking Scan Files then loads Form3 through QuickScanTab, and every line of Form3's
 * results list is printed.
 */
#include "cli/quickscan_command.h"

#include <memory>
#include <string>

#include "app/session.h"
#include "cli/answer_all.h"
#include "cli/started_program.h"
#include "quickscan/quick_scan_tab.h"

namespace corvalis::cli {
namespace {

struct QuickScanOptions {
  std::string answers;
  AnswerFlags answerAll;
};

int quickScan(const QuickScanOptions& o, CliContext& context, const GlobalOptions& global) {
  const auto run = startAnswered(context, global, o.answerAll, o.answers);
  if (!run) return kExitUsage;
  app::CorvantSession& session = *run->session;

  app::Form1& form = session.form();
  quickscan::QuickScanTab tab(form);
  form.Label4_Click(app::Label4Index::kScanFiles);
  // A program ended during start-up or the scan gives kExitUsage, and nothing is printed.
  if (session.ended()) return kExitUsage;
  quickscan::Form3& form3 = tab.form3();
  for (const std::string& line : form3.List1.Items()) context.out << line << "\n";
  // The list is printed before these checks, so its lines appear even when Form3 did not load. An
  // unloaded form and any finding both give kExitFailed.
  if (!form3.Loaded()) return kExitFailed;
  return form3.findings().any() ? kExitFailed : kExitOk;
}

}  // namespace

void addQuickScanCommand(CLI::App& app, CliContext& context, const GlobalOptions& global, int& exitCode) {
  auto o = std::make_shared<QuickScanOptions>();
  auto* command = app.add_subcommand(
      "quickscan",
      "Scan files without a window: added and deleted system files, versions of the other Windows family, "
      "zero-byte and read-only files; prints the results list (exit 0 nothing found, 1 files listed, 2 "
      "error)");
  auto* answers =
      command->add_option("--answers", o->answers, "Answers file: one answer a line, in the order asked");
  // The command's own --answers option is handed to addAnswerFlags along with the answer-all
  // flags.
  addAnswerFlags(*command, o->answerAll, "every question", answers);
  command->callback([&context, &global, &exitCode, o] { exitCode = quickScan(*o, context, global); });
}

}  // namespace corvalis::cli
