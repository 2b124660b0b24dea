/*
 * Runs the properties command. It starts Corvant's session, turns PATH into a full Windows path on
 * the machine, and splits it at the last backslash into name and folder. An FFileInfo window then
 * fills itself through ShowProperties. printGeneral and printVersion read the window's captions
 * and boxes back in the order the pages show them. The Version page is printed only when its tab
 * is visible.
 */
#include "cli/properties_command.h"

#include <memory>
#include <ostream>
#include <string>

#include "app/session.h"
#include "cli/answer_all.h"
#include "cli/started_program.h"
#include "cli/text_edge.h"
#include "fileinfo/ffileinfo.h"

namespace corvalis::cli {
namespace {

using fileinfo::FFileInfo;

struct PropertiesOptions {
  std::string path;
  AnswerFlags answerAll;
};

void printGeneral(FFileInfo& form, std::ostream& out) {
  out << "General\n";
  out << "  " << form.txtFilename.Text.get() << "\n";
  // Each box pairs with the lblGeneral label at the same index, so this order must match the
  // labels. The label after the last box captions the attributes line.
  const std::vector<ui::TextBox*> boxes = {&form.txtType,     &form.txtLocation, &form.txtSize,
                                           &form.txtCompSize, &form.txtDosPath,  &form.txtDosName,
                                           &form.txtCreated,  &form.txtModified, &form.txtAccessed};
  for (std::size_t i = 0; i < boxes.size(); ++i)
    out << "  " << form.lblGeneral[static_cast<int>(i)].Caption.get() << " " << boxes[i]->Text.get() << "\n";
  std::string attributes;
  form.chkAttr.forEach([&attributes](ui::CheckBox& box) {
    // Only checked boxes (Value 1) are listed. '&' is removed from captions, so '&Hidden' prints
    // as Hidden, and the names are joined with ', '.
    if (box.Value != 1) return;
    std::string caption = box.Caption.get();
    std::erase(caption, '&');
    attributes += (attributes.empty() ? "" : ", ") + caption;
  });
  out << "  " << form.lblGeneral[static_cast<int>(boxes.size())].Caption.get() << " " << attributes << "\n";
}

void printVersion(FFileInfo& form, std::ostream& out) {
  out << "Version\n";
  const std::vector<ui::TextBox*> boxes = {&form.txtFileVer, &form.txtDescription, &form.txtCopyright};
  for (std::size_t i = 0; i < boxes.size(); ++i)
    out << "  " << form.lblVersion[static_cast<int>(i)].Caption.get() << " " << boxes[i]->Text.get() << "\n";
  // The other strings as the list shows them, each with the value a click on it shows.
  for (int i = 0; i < form.lstVerInfo.ListCount(); ++i) {
    // Selecting each line and calling the click handler makes txtVerInfo show that line's value,
    // as a real click would. The last line stays selected.
    form.lstVerInfo.ListIndex = i;
    form.lstVerInfo_Click();
    out << "  " << form.lstVerInfo.List(i) << ": " << asLines(form.txtVerInfo.Text.get()) << "\n";
  }
}

int run(const PropertiesOptions& o, CliContext& context, const GlobalOptions& global) {
  std::unique_ptr<ui::Dialogs> own = answerAllFor(o.answerAll, context.err);
  ui::NoEvents events;
  auto session = startCorvant(context, global, own ? *own : context.dialogs(), events);
  if (!session) return kExitUsage;
  support::System& sys = session->form().sys();
  const std::string full = sys.platform().files().fullPathName(o.path);
  const auto slash = full.rfind('\\');
  // For example, C:\WINNT\notepad.exe splits into notepad.exe and C:\WINNT. An empty result or one
  // without a backslash is a usage error.
  if (full.empty() || slash == std::string::npos) {
    context.err << "corvalis properties: " << o.path << " is no file path\n";
    return kExitUsage;
  }
  FFileInfo form(sys);
  form.ShowProperties(full.substr(slash + 1), full.substr(0, slash));
  // A missing FileInfo or a file that does not exist gives kExitFailed (1), which is kept apart
  // from start-up problems (2).
  if (form.FileInfo() == nullptr || !form.FileInfo()->FileExists()) {
    context.err << "corvalis properties: no file " << full << "\n";
    return kExitFailed;
  }
  context.out << form.Caption.get() << "\n";
  printGeneral(form, context.out);
  if (form.TabInfo.TabVisible(FFileInfo::kTabVersion)) printVersion(form, context.out);
  return kExitOk;
}

}  // namespace

void addPropertiesCommand(CLI::App& app, CliContext& context, const GlobalOptions& global, int& exitCode) {
  auto o = std::make_shared<PropertiesOptions>();
  auto* command = app.add_subcommand(
      "properties",
      "The Properties window of a file without a window: the General and Version fields as it shows "
      "them (exit 0 shown, 1 no such file, 2 error)");
  windowsText(
      command->add_option("path", o->path, "the Windows path of the file on the machine")->required());
  addAnswerFlags(*command, o->answerAll, "the start-up's questions");
  command->callback([&context, &global, &exitCode, o] { exitCode = run(*o, context, global); });
}

}  // namespace corvalis::cli
