#pragma once
// The registry editor's window (Regedit.exe without arguments): the key tree on the left, the values
// of the selected key on the right, a double-click on a value edits it. Keystrokes in the SendKeys
// notation from the program that started the editor move through the tree as the user's keys do.
// The key selected last is kept as the editor's "LastKey" setting, as the editor always has.
#include <QMainWindow>
#include <map>
#include <string_view>

#include "platform/registry.h"
#include "tools/regedit/editor_tree.h"

class QTreeWidget;
class QTreeWidgetItem;
class QTableWidget;

namespace corvalis::tools {

// HKEY_CURRENT_USER key and value of the editor's last key.
inline constexpr const char* kRegeditSettingsKey =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Applets\\Regedit";
inline constexpr const char* kLastKeyValue = "LastKey";

class EditorWindow : public QMainWindow {
 public:
  explicit EditorWindow(platform::Registry& registry, QWidget* parent = nullptr);

  void ApplyKeystrokes(std::string_view text);
  EditorTree& tree() { return tree_; }

 private:
  void Sync();
  QTreeWidgetItem* ItemOf(EditorTree::Node& node);
  void ShowValues();
  void RememberLastKey();
  void EditValue(int row);

  platform::Registry& registry_;
  EditorTree tree_;
  QTreeWidget* keys_;
  QTableWidget* values_;
  std::map<const EditorTree::Node*, QTreeWidgetItem*> items_;
  std::map<const QTreeWidgetItem*, EditorTree::Node*> nodes_;
  bool syncing_ = false;
};

}  // namespace corvalis::tools
