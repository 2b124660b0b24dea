#pragma once
// The key tree of the registry editor's window as a tree view keeps it: "My Computer" with the
// roots below it, each key's subkeys read when it is first opened and shown in name order, which keys
// are open, and the selected key. It answers the keys a tree view answers: Left closes an open key or
// goes to its parent, Right opens a closed key or goes to its first subkey, Up and Down move through
// the keys shown, Home and End to the first and last, and typed characters select the next key shown
// whose name begins with them (characters typed in quick succession make one prefix).
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "platform/registry.h"
#include "tools/regedit/keystrokes_text.h"

namespace corvalis::tools {

class EditorTree {
 public:
  using Clock = std::chrono::steady_clock;
  // Characters typed further apart than this start a new prefix.
  static constexpr std::chrono::milliseconds kTypingPause{1500};

  struct Node {
    std::string name;
    Node* parent = nullptr;
    platform::HKey root = 0;  // 0 for "My Computer"
    std::string subKey;       // the key's path below its root
    bool read = false;        // the subkeys have been read
    bool open = false;
    std::vector<std::unique_ptr<Node>> children;
  };

  // Starts with "My Computer" open and selected.
  explicit EditorTree(platform::Registry& registry);

  const Node& top() const { return top_; }
  Node* selected() const { return selected_; }
  // "My Computer\HKEY_CLASSES_ROOT\.txt", as the editor remembers its last key.
  std::string PathOf(const Node& node) const;
  // The keys shown, in order: every child of an open key below it.
  std::vector<Node*> Shown();

  void Select(Node& node);
  void SetOpen(Node& node, bool open);
  // Reads a node's subkeys again (after a change).
  void Refresh(Node& node);
  // Whether the key has subkeys (read when needed).
  bool HasChildren(Node& node);
  // The same without reading them all: whether a tree view shows the key as one that opens.
  bool MayOpen(const Node& node) const;

  void Press(const Keystroke& key, Clock::time_point at = Clock::now());

 private:
  void ReadChildren(Node& node);
  void TypeCharacter(char c, Clock::time_point at);

  platform::Registry& registry_;
  Node top_;
  Node* selected_;
  std::string typed_;
  Clock::time_point lastTyped_{};
};

}  // namespace corvalis::tools
