#pragma once
// The open-file dialog over the machine's drives: a drive list, the current folder's subfolders and
// the files that match the chosen filter, and a name box. Everything it lists comes from the
// machine's FileSystem, so the user can only ever pick a file of the machine.
#include <QDialog>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/file_system.h"
#include "ui/dialogs.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;

namespace corvalis::qt {

// "Programs (*.exe)|*.exe|All Files (*.*)|*.*" -> (description, mask) pairs; "All Files" when empty.
std::vector<std::pair<std::string, std::string>> parseFileFilter(std::string_view filter);

class MachineFileDialog : public QDialog {
 public:
  MachineFileDialog(const platform::FileSystem& files, const ui::OpenFileRequest& request,
                    QWidget* parent = nullptr);

  // The Windows path and title of the accepted file.
  std::optional<ui::OpenFileResult> chosen() const { return chosen_; }
  // The folder shown, as a Windows path.
  const std::string& folder() const { return folder_; }

 private:
  void showFolder(const std::string& folder);
  void acceptName();

  const platform::FileSystem& files_;
  std::vector<std::pair<std::string, std::string>> filters_;
  std::string folder_;
  std::optional<ui::OpenFileResult> chosen_;
  QComboBox* drives_ = nullptr;
  QComboBox* types_ = nullptr;
  QLabel* folderLabel_ = nullptr;
  QListWidget* entries_ = nullptr;
  QLineEdit* name_ = nullptr;
};

}  // namespace corvalis::qt
