/*
 * Builds an open-file dialog whose drive list, folder listing and type filter all come from the
 * machine's FileSystem. Every user action ends in one of two methods: showFolder refills the list
 * for a folder, and acceptName turns the name box into a chosen file or a new folder. folder_
 * holds the shown folder's Windows path, which type changes and relative names read back. The
 * constructor fills the drives and the types before its first showFolder, because showFolder reads
 * both.
 */
#include "qt/machine_file_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

#include "qt/ansi_text.h"
#include "ui/scripted_dialogs.h"

namespace corvalis::qt {

namespace {

// Item data roles: kIsFolderRole marks folder rows, ".." included, and kNameRole keeps the bare
// name without the brackets the row shows.
constexpr int kIsFolderRole = Qt::UserRole;
constexpr int kNameRole = Qt::UserRole + 1;

// Adds one backslash only when the folder lacks one: "C:\" + "a.txt" gives "C:\a.txt", and
// "C:\WINNT" + "x" gives "C:\WINNT\x".
std::string joinFolder(const std::string& folder, std::string_view name) {
  if (!folder.empty() && folder.back() == '\\') return folder + std::string(name);
  return folder + "\\" + std::string(name);
}

// A drive colon in second place (even "C:x") or a leading backslash counts as absolute; any other
// name is joined to the shown folder.
bool isAbsolute(std::string_view path) {
  return (path.size() >= 2 && path[1] == ':') || (!path.empty() && path.front() == '\\');
}

}  // namespace

// Splits at every '|' into alternating descriptions and masks: "A|*.a|B" gives A, *.a, B, and the
// pair loop drops the unpaired B.
std::vector<std::pair<std::string, std::string>> parseFileFilter(std::string_view filter) {
  std::vector<std::string> parts;
  while (!filter.empty()) {
    const auto bar = filter.find('|');
    parts.emplace_back(filter.substr(0, bar));
    if (bar == std::string_view::npos) break;
    filter.remove_prefix(bar + 1);
  }
  std::vector<std::pair<std::string, std::string>> out;
  // A description without its mask is left out, as the system's dialog ignores it.
  for (std::size_t i = 0; i + 1 < parts.size(); i += 2)
    if (!parts[i + 1].empty()) out.emplace_back(parts[i], parts[i + 1]);
  // The fallback keeps filters_ non-empty, which showFolder's clamp on filters_.size() - 1 needs.
  if (out.empty()) out.emplace_back("All Files (*.*)", "*.*");
  return out;
}

MachineFileDialog::MachineFileDialog(const platform::FileSystem& files, const ui::OpenFileRequest& request,
                                     QWidget* parent)
    : QDialog(parent), files_(files), filters_(parseFileFilter(request.filter)) {
  setWindowTitle(request.title.empty() ? QStringLiteral("Open") : fromAnsi(request.title));
  drives_ = new QComboBox(this);
  drives_->setObjectName("drives");
  for (const auto& root : files_.logicalDrives()) drives_->addItem(fromAnsi(root));
  folderLabel_ = new QLabel(this);
  folderLabel_->setObjectName("folder");
  entries_ = new QListWidget(this);
  entries_->setObjectName("entries");
  name_ = new QLineEdit(this);
  name_->setObjectName("fileName");
  types_ = new QComboBox(this);
  types_->setObjectName("fileTypes");
  for (const auto& [description, mask] : filters_) types_->addItem(fromAnsi(description));
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Open | QDialogButtonBox::Cancel, this);

  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("Drive:"), drives_);
  form->addRow(QStringLiteral("File name:"), name_);
  form->addRow(QStringLiteral("Files of type:"), types_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(folderLabel_);
  layout->addWidget(entries_);
  layout->addLayout(form);
  layout->addWidget(buttons);

  // Choosing a drive opens its root. Choosing a type relists the same folder with the new mask.
  // Activating an entry puts its name in the box and accepts it, so a folder opens and a file ends
  // the dialog.
  connect(drives_, &QComboBox::activated, this,
          [this](int index) { showFolder(toAnsi(drives_->itemText(index))); });
  connect(types_, &QComboBox::activated, this, [this](int) { showFolder(folder_); });
  connect(entries_, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
    name_->setText(item->data(kNameRole).toString());
    acceptName();
  });
  connect(entries_, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* item, QListWidgetItem*) {
    if (item && !item->data(kIsFolderRole).toBool()) name_->setText(item->data(kNameRole).toString());
  });
  connect(buttons, &QDialogButtonBox::accepted, this, [this] { acceptName(); });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  // If the start is not an existing folder, the first listed drive is used, or "C:\" when none is
  // listed. If that fails too, showFolder leaves the list empty.
  std::string start = request.initialFolder.empty() ? files_.currentFolder() : request.initialFolder;
  const auto resolved = files_.resolve(start);
  if (!resolved.exists || !resolved.isFolder)
    start = drives_->count() ? toAnsi(drives_->itemText(0)) : "C:\\";
  showFolder(start);
}

void MachineFileDialog::showFolder(const std::string& folder) {
  // A path that is no existing folder changes nothing: folder_ and the listing stay as they were.
  const auto resolved = files_.resolve(folder);
  if (!resolved.exists || !resolved.isFolder) return;
  folder_ = resolved.windowsPath;
  folderLabel_->setText(fromAnsi(folder_));
  // The first three characters, such as "C:\", select the matching drive entry; MatchFixedString
  // ignores case.
  const int drive = drives_->findText(fromAnsi(folder_.substr(0, 3)), Qt::MatchFixedString);
  if (drive >= 0) drives_->setCurrentIndex(drive);
  entries_->clear();
  const auto add = [this](const std::string& name, bool isFolder) {
    auto* item = new QListWidgetItem(isFolder ? "[" + fromAnsi(name) + "]" : fromAnsi(name), entries_);
    item->setData(kIsFolderRole, isFolder);
    item->setData(kNameRole, fromAnsi(name));
  };
  // ".." appears only below a root: "C:\WINNT" gets it and "C:\" does not. Folders come before
  // files.
  if (folder_.size() > 3) add("..", true);
  for (const auto& sub : files_.listFolders(folder_)) add(sub.name, true);
  // currentIndex is -1 with nothing chosen, so the index is clamped into filters_ from both sides.
  const auto type = static_cast<std::size_t>(std::max(0, types_->currentIndex()));
  const std::string& mask = filters_[std::min(type, filters_.size() - 1)].second;
  for (const auto& file : files_.listFiles(folder_, mask)) add(file.name, false);
}

void MachineFileDialog::acceptName() {
  const std::string name = toAnsi(name_->text().trimmed());
  if (name.empty()) return;
  const std::string path = files_.fullPathName(isAbsolute(name) ? name : joinFolder(folder_, name));
  const auto resolved = files_.resolve(path);
  // An existing folder opens in the dialog and clears the box; the dialog stays up.
  if (resolved.exists && resolved.isFolder) {
    name_->clear();
    showFolder(path);
    return;
  }
  // A name that does not exist is still accepted as the built path; windowsPath is used only for a
  // file that exists.
  const std::string chosen = resolved.exists ? resolved.windowsPath : path;
  chosen_ = ui::OpenFileResult{chosen, ui::fileTitleOf(chosen)};
  accept();
}

}  // namespace corvalis::qt
