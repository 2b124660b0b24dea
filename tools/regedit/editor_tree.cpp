/*
 * Keeps the registry editor's key tree as owned Node objects below a fixed "My Computer" node,
 * reading a key's subkeys from the registry only when they are first needed. ReadChildren fills a
 * node once, guarded by its read flag; Refresh clears the flag to read again, while HasChildren
 * and SetOpen call it lazily. Shown flattens the open part of the tree into display order, and
 * Press and TypeCharacter move selected_ through that list. Refresh and SetOpen pull the selection
 * up to a key whose branch is rebuilt or closed.
 */
#include "tools/regedit/editor_tree.h"

#include <algorithm>

#include "codepage/codepage.h"

namespace corvalis::tools {
namespace {

// The five roots in the order they appear below My Computer; each gets its root handle, so
// ReadChildren can open it with an empty subKey.
constexpr platform::HKey kRoots[] = {platform::kHKeyClassesRoot, platform::kHKeyCurrentUser,
                                     platform::kHKeyLocalMachine, platform::kHKeyUsers,
                                     platform::kHKeyCurrentConfig};

// Compares without regard to case, so typing "hk" matches HKEY_USERS; a prefix longer than the
// name never matches.
bool beginsWith(const std::string& name, const std::string& prefix) {
  return name.size() >= prefix.size() && codepage::ansiEqualNoCase(name.substr(0, prefix.size()), prefix);
}

}  // namespace

EditorTree::EditorTree(platform::Registry& registry) : registry_(registry), selected_(&top_) {
  top_.name = "My Computer";
  for (const platform::HKey root : kRoots) {
    auto node = std::make_unique<Node>();
    node->name = platform::rootName(root);
    node->parent = &top_;
    node->root = root;
    top_.children.push_back(std::move(node));
  }
  top_.read = true;
  top_.open = true;
}

// Prepends each ancestor's name with a backslash up to the top, so every path begins with "My
// Computer".
std::string EditorTree::PathOf(const Node& node) const {
  std::string path = node.name;
  for (const Node* up = node.parent; up != nullptr; up = up->parent) path = up->name + "\\" + path;
  return path;
}

// Read at most once per node: read is set before the key is opened, so a key that fails to open
// stays read with no children and is not retried until Refresh.
void EditorTree::ReadChildren(Node& node) {
  if (node.read || node.root == 0) return;
  node.read = true;
  platform::HKey key = 0;
  if (registry_.openKey(node.root, node.subKey, key) != platform::kErrorSuccess) return;
  platform::RegKeyHandle hold(registry_, key);
  std::vector<std::string> names;
  std::string name;
  // Indexes count up until enumKey fails, which ends the list both at its end and on any error.
  for (std::uint32_t i = 0; registry_.enumKey(key, i, name) == platform::kErrorSuccess; ++i)
    names.push_back(name);
  // Sorted without regard to case, so "abc" comes before "Abd".
  std::sort(names.begin(), names.end(),
            [](const std::string& a, const std::string& b) { return codepage::ansiCompareNoCase(a, b) < 0; });
  for (std::string& child : names) {
    auto added = std::make_unique<Node>();
    added->parent = &node;
    added->root = node.root;
    // A root's child gets its own name as subKey, e.g. HKEY_CURRENT_USER's child Software gets
    // "Software" and its child Classes gets "Software\Classes".
    added->subKey = node.subKey.empty() ? child : node.subKey + "\\" + child;
    added->name = std::move(child);
    node.children.push_back(std::move(added));
  }
}

// Only the selection's ancestors are checked, so a selection elsewhere stays; a selection inside
// the rebuilt branch would otherwise point at a destroyed child.
void EditorTree::Refresh(Node& node) {
  // The selection may lie below the node: it moves up to the node.
  for (Node* up = selected_; up != nullptr; up = up->parent)
    if (up == &node) selected_ = &node;
  // My Computer's children are the fixed roots and are never cleared.
  if (node.root == 0) return;
  node.children.clear();
  node.read = false;
  ReadChildren(node);
}

bool EditorTree::HasChildren(Node& node) {
  ReadChildren(node);
  return !node.children.empty();
}

// Asks only for subkey 0, so a key with many subkeys is not read in full; a key that cannot be
// opened shows as one that does not open.
bool EditorTree::MayOpen(const Node& node) const {
  if (node.read || node.root == 0) return !node.children.empty();
  platform::HKey key = 0;
  if (registry_.openKey(node.root, node.subKey, key) != platform::kErrorSuccess) return false;
  platform::RegKeyHandle hold(registry_, key);
  std::string first;
  return registry_.enumKey(key, 0, first) == platform::kErrorSuccess;
}

// Depth first in child order: each node comes before its subkeys, and the subkeys of closed keys
// are skipped.
std::vector<EditorTree::Node*> EditorTree::Shown() {
  std::vector<Node*> shown;
  const auto walk = [&shown](auto& self, Node& node) -> void {
    shown.push_back(&node);
    if (!node.open) return;
    for (auto& child : node.children) self(self, *child);
  };
  walk(walk, top_);
  return shown;
}

void EditorTree::Select(Node& node) {
  selected_ = &node;
  // The keys above a selected key are open, as a tree view shows a selection.
  for (Node* up = node.parent; up != nullptr; up = up->parent) SetOpen(*up, true);
}

void EditorTree::SetOpen(Node& node, bool open) {
  if (open) ReadChildren(node);
  // A key without subkeys cannot be open, so opening an empty key leaves it closed.
  node.open = open && !node.children.empty();
  if (node.open) return;
  // A selection inside a closed key moves to the key.
  for (Node* up = selected_->parent; up != nullptr; up = up->parent) {
    if (up == &node) {
      selected_ = &node;
      break;
    }
  }
}

void EditorTree::Press(const Keystroke& key, Clock::time_point at) {
  using Kind = Keystroke::Kind;
  if (key.control) return;
  Node& node = *selected_;
  const std::vector<Node*> shown = Shown();
  // Up and Down step through this list by index, which changes with every key opened or closed.
  const auto place = std::find(shown.begin(), shown.end(), &node) - shown.begin();
  switch (key.kind) {
    case Kind::Left:
      if (node.open)
        SetOpen(node, false);
      else if (node.parent != nullptr)
        selected_ = node.parent;
      break;
    case Kind::Right:
      if (!node.open && HasChildren(node))
        SetOpen(node, true);
      else if (node.open)
        selected_ = node.children.front().get();
      break;
    case Kind::Down:
      if (place + 1 < static_cast<std::ptrdiff_t>(shown.size()))
        selected_ = shown[static_cast<std::size_t>(place + 1)];
      break;
    case Kind::Up:
      if (place > 0) selected_ = shown[static_cast<std::size_t>(place - 1)];
      break;
    case Kind::Home:
      selected_ = shown.front();
      break;
    case Kind::End:
      selected_ = shown.back();
      break;
    // Returns before typed_.clear() so the prefix survives; every other key ends a typed prefix.
    case Kind::Character:
      TypeCharacter(key.character, at);
      return;
    default:
      break;
  }
  typed_.clear();
}

void EditorTree::TypeCharacter(char c, Clock::time_point at) {
  // With typed_ "so" and "f" typed within 1.5 s, typed_ becomes "sof" and the search starts at the
  // selection, which may still match; after a longer pause it becomes "f" and starts at the next
  // key.
  const bool continuing = !typed_.empty() && at - lastTyped_ <= kTypingPause;
  lastTyped_ = at;
  typed_ = continuing ? typed_ + c : std::string(1, c);
  const std::vector<Node*> shown = Shown();
  const std::size_t count = shown.size();
  const std::size_t current =
      static_cast<std::size_t>(std::find(shown.begin(), shown.end(), selected_) - shown.begin());
  // A new prefix looks from the key after the selection; a longer one from the selection itself.
  const std::size_t start = continuing ? current : current + 1;
  for (std::size_t n = 0; n < count; ++n) {
    // The modulo wraps the search, so past the last shown key it continues at My Computer and
    // reaches the current selection last.
    Node* candidate = shown[(start + n) % count];
    if (beginsWith(candidate->name, typed_)) {
      selected_ = candidate;
      return;
    }
  }
}

}  // namespace corvalis::tools
