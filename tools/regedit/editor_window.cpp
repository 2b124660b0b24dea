/*
 * Puts an EditorTree on screen as a QTreeWidget beside a three-column table of the selected key's
 * values. Changes flow one way: widget signals and keystrokes update the tree, then Sync rebuilds
 * the widget from the tree, fills the table and writes the LastKey setting. syncing_ keeps the
 * signals the widget emits during Sync from feeding back into the tree. items_ and nodes_ map
 * nodes and widget items both ways and are kept in step as items are made and dropped. Editing a
 * value writes it to the registry and reloads the table.
 */
#include "tools/regedit/editor_window.h"

#include <QHeaderView>
#include <QInputDialog>
#include <QSplitter>
#include <QStatusBar>
#include <QTableWidget>
#include <QTreeWidget>
#include <cstdio>

#include "qt/ansi_text.h"

namespace corvalis::tools {
namespace {

// One value as enumValue returns it: its raw data bytes with the type code.
struct ValueRow {
  std::string name;
  std::uint32_t type = 0;
  std::string data;
};

// Codes 3, 4 and 7 appear as numbers here; any code not listed shows as REG_NONE.
const char* typeName(std::uint32_t type) {
  switch (type) {
    case platform::kRegSz:
      return "REG_SZ";
    case platform::kRegExpandSz:
      return "REG_EXPAND_SZ";
    case 3:
      return "REG_BINARY";
    case 4:
      return "REG_DWORD";
    case 7:
      return "REG_MULTI_SZ";
    default:
      return "REG_NONE";
  }
}

bool isText(std::uint32_t type) { return type == platform::kRegSz || type == platform::kRegExpandSz; }

// Stored strings carry their terminating zeros; they are stripped for display and editing and
// added back on saving.
std::string withoutTerminator(std::string data) {
  while (!data.empty() && data.back() == '\0') data.pop_back();
  return data;
}

std::string shownData(const ValueRow& row) {
  if (isText(row.type)) return withoutTerminator(row.data);
  // Four bytes are read low byte first, so bytes 01 00 00 00 show as "0x00000001 (1)"; a DWORD of
  // another length falls through to the hex dump.
  if (row.type == 4 && row.data.size() == 4) {
    std::uint32_t n = 0;
    for (int i = 3; i >= 0; --i)
      n = (n << 8) | static_cast<unsigned char>(row.data[static_cast<std::size_t>(i)]);
    char text[32];
    std::snprintf(text, sizeof text, "0x%08x (%u)", n, n);
    return text;
  }
  std::string hex;
  for (const char c : row.data) {
    char byte[4];
    std::snprintf(byte, sizeof byte, "%02x ", static_cast<unsigned char>(c));
    hex += byte;
  }
  // Bytes become lower-case hex pairs separated by blanks, e.g. "0a ff"; substr drops the trailing
  // blank.
  return hex.empty() ? "(zero-length binary value)" : hex.substr(0, hex.size() - 1);
}

}  // namespace

EditorWindow::EditorWindow(platform::Registry& registry, QWidget* parent)
    : QMainWindow(parent), registry_(registry), tree_(registry) {
  setWindowTitle(QStringLiteral("Registry Editor"));
  auto* split = new QSplitter(this);
  keys_ = new QTreeWidget(split);
  keys_->setHeaderHidden(true);
  keys_->setObjectName(QStringLiteral("keys"));
  values_ = new QTableWidget(0, 3, split);
  values_->setObjectName(QStringLiteral("values"));
  values_->setHorizontalHeaderLabels(
      {QStringLiteral("Name"), QStringLiteral("Type"), QStringLiteral("Data")});
  values_->horizontalHeader()->setStretchLastSection(true);
  values_->verticalHeader()->hide();
  values_->setSelectionBehavior(QAbstractItemView::SelectRows);
  values_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // The values pane takes twice the extra width the key tree takes.
  split->setStretchFactor(1, 2);
  setCentralWidget(split);
  resize(760, 520);

  connect(keys_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
    // setCurrentItem, setExpanded and addChildren emit these signals during Sync; without the
    // guard the tree would be changed by its own display and Sync would run again inside itself.
    if (syncing_ || item == nullptr) return;
    tree_.Select(*nodes_.at(item));
    Sync();
  });
  connect(keys_, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) {
    if (syncing_) return;
    tree_.SetOpen(*nodes_.at(item), true);
    Sync();
  });
  connect(keys_, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* item) {
    if (syncing_) return;
    tree_.SetOpen(*nodes_.at(item), false);
    Sync();
  });
  // The column is ignored; the row indexes the values table.
  connect(values_, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { EditValue(row); });
  Sync();
}

void EditorWindow::ApplyKeystrokes(std::string_view text) {
  // All keys reach the tree first and the widget is synced once, so a long keystroke string costs
  // one rebuild.
  for (const Keystroke& key : ReadKeystrokes(text)) tree_.Press(key);
  Sync();
}

QTreeWidgetItem* EditorWindow::ItemOf(EditorTree::Node& node) {
  if (auto found = items_.find(&node); found != items_.end()) return found->second;
  // Only the top node becomes a top-level item; others stay detached until Sync adds them under
  // their parent's item.
  QTreeWidgetItem* item = node.parent == nullptr ? new QTreeWidgetItem(keys_) : new QTreeWidgetItem();
  item->setText(0, qt::fromAnsi(node.name));
  // MayOpen lets an unread key show an expand arrow without reading all its subkeys; the indicator
  // is set only when the item is first made.
  item->setChildIndicatorPolicy(tree_.MayOpen(node) ? QTreeWidgetItem::ShowIndicator
                                                    : QTreeWidgetItem::DontShowIndicator);
  items_[&node] = item;
  nodes_[item] = &node;
  return item;
}

// The widget follows the tree: items for the keys read, open keys expanded, the selection current.
void EditorWindow::Sync() {
  syncing_ = true;
  const auto walk = [this](auto& self, EditorTree::Node& node) -> void {
    QTreeWidgetItem* item = ItemOf(node);
    // A read node's children are rebuilt only when its item's child count differs from the node's.
    if (node.read && item->childCount() != static_cast<int>(node.children.size())) {
      for (QTreeWidgetItem* old : item->takeChildren()) {
        // Dropped items leave both maps depth first before deletion, so neither map keeps a
        // deleted item or a node that Refresh has destroyed.
        const auto forget = [this](auto& again, QTreeWidgetItem* gone) -> void {
          for (int i = 0; i < gone->childCount(); ++i) again(again, gone->child(i));
          items_.erase(nodes_.at(gone));
          nodes_.erase(gone);
        };
        forget(forget, old);
        delete old;
      }
      QList<QTreeWidgetItem*> children;
      for (auto& child : node.children) children.append(ItemOf(*child));
      item->addChildren(children);
    }
    item->setExpanded(node.open);
    // Only open keys are walked, so items below closed keys are left as they are.
    if (node.open)
      for (auto& child : node.children) self(self, *child);
  };
  // top() is const, but ItemOf and the walk take a mutable Node.
  walk(walk, const_cast<EditorTree::Node&>(tree_.top()));
  // Made current while syncing_ is still set, so the currentItemChanged it emits is ignored.
  QTreeWidgetItem* current = ItemOf(*tree_.selected());
  keys_->setCurrentItem(current);
  keys_->scrollToItem(current);
  syncing_ = false;
  statusBar()->showMessage(qt::fromAnsi(tree_.PathOf(*tree_.selected())));
  ShowValues();
  RememberLastKey();
}

void EditorWindow::ShowValues() {
  values_->setRowCount(0);
  const EditorTree::Node& node = *tree_.selected();
  // My Computer has no key of its own, so its table stays empty.
  if (node.root == 0) return;
  platform::HKey key = 0;
  if (registry_.openKey(node.root, node.subKey, key) != platform::kErrorSuccess) return;
  platform::RegKeyHandle hold(registry_, key);
  std::vector<ValueRow> rows;
  ValueRow row;
  // row is reused across enumValue calls; each call fills its name, type and data before a copy is
  // pushed.
  for (std::uint32_t i = 0;
       registry_.enumValue(key, i, row.name, &row.type, &row.data) == platform::kErrorSuccess; ++i)
    rows.push_back(row);
  // A key with no unnamed value still lists "(Default)" as a REG_SZ without data.
  if (std::none_of(rows.begin(), rows.end(), [](const ValueRow& r) { return r.name.empty(); }))
    rows.insert(rows.begin(), ValueRow{"", platform::kRegSz, std::string()});
  values_->setRowCount(static_cast<int>(rows.size()));
  for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
    const ValueRow& r = rows[static_cast<std::size_t>(i)];
    auto* name = new QTableWidgetItem(r.name.empty() ? QStringLiteral("(Default)") : qt::fromAnsi(r.name));
    // The real name and type ride on the name cell, since the "(Default)" label cannot be read
    // back as the empty name.
    name->setData(Qt::UserRole, qt::fromAnsi(r.name));
    name->setData(Qt::UserRole + 1, r.type);
    values_->setItem(i, 0, name);
    values_->setItem(i, 1, new QTableWidgetItem(QString::fromLatin1(typeName(r.type))));
    // Only the default value without data shows as not set; any other empty value goes through
    // shownData.
    const bool unset = r.name.empty() && r.data.empty();
    values_->setItem(
        i, 2, new QTableWidgetItem(unset ? QStringLiteral("(value not set)") : qt::fromAnsi(shownData(r))));
  }
  values_->resizeColumnsToContents();
}

void EditorWindow::RememberLastKey() {
  platform::HKey key = 0;
  if (registry_.createKey(platform::kHKeyCurrentUser, kRegeditSettingsKey, key) != platform::kErrorSuccess)
    return;
  platform::RegKeyHandle hold(registry_, key);
  std::string path = tree_.PathOf(*tree_.selected());
  // Stored as REG_SZ with a terminating zero, as EditValue stores text.
  path.push_back('\0');
  (void)registry_.setValue(key, kLastKeyValue, platform::kRegSz, path);
}

// Text values are edited as text and keep their type; a DWORD as a number; others are shown only.
void EditorWindow::EditValue(int row) {
  const EditorTree::Node& node = *tree_.selected();
  QTableWidgetItem* nameItem = values_->item(row, 0);
  if (node.root == 0 || nameItem == nullptr) return;
  const std::string name = qt::toAnsi(nameItem->data(Qt::UserRole).toString());
  const auto type = nameItem->data(Qt::UserRole + 1).toUInt();
  // Only REG_SZ, REG_EXPAND_SZ and a DWORD (4) open a dialog; a double-click on any other value
  // does nothing.
  if (!isText(type) && type != 4) return;
  platform::HKey key = 0;
  if (registry_.openKey(node.root, node.subKey, key) != platform::kErrorSuccess) return;
  platform::RegKeyHandle hold(registry_, key);
  std::string data;
  (void)registry_.queryValue(key, name, nullptr, &data);
  const QString label = name.empty() ? QStringLiteral("(Default)") : qt::fromAnsi(name);
  bool ok = false;
  if (isText(type)) {
    const QString answer =
        QInputDialog::getText(this, QStringLiteral("Edit String"), label, QLineEdit::Normal,
                              qt::fromAnsi(withoutTerminator(data)), &ok);
    if (!ok) return;
    std::string stored = qt::toAnsi(answer);
    stored.push_back('\0');
    (void)registry_.setValue(key, name, type, stored);
  } else {
    // The DWORD dialog starts at 0, not at the current value, and takes signed input: -1 is stored
    // as 0xFFFFFFFF.
    const int answer = QInputDialog::getInt(this, QStringLiteral("Edit DWORD Value"), label, 0, INT32_MIN,
                                            INT32_MAX, 1, &ok);
    if (!ok) return;
    const auto n = static_cast<std::uint32_t>(answer);
    // Written low byte first, the order shownData reads back.
    const char bytes[4] = {static_cast<char>(n & 0xFF), static_cast<char>((n >> 8) & 0xFF),
                           static_cast<char>((n >> 16) & 0xFF), static_cast<char>((n >> 24) & 0xFF)};
    (void)registry_.setValue(key, name, type, std::string_view(bytes, 4));
  }
  // Only the table is reloaded, as a value edit leaves the key tree unchanged.
  ShowValues();
}

}  // namespace corvalis::tools
