#pragma once
// The Windows folder tree (or any tree) of the machine read once, for many look-ups of file names in
// the order the tree search of the image help library finds them: a folder's own files before those
// of its subfolders, the subfolders in name order, the first match winning. A listing of modules looks
// up every name its dumps give; one walk of the tree instead of one per name.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/file_system.h"

namespace corvalis::depends {

class TreeIndex {
 public:
  // Walks the tree below `root` (nothing when it is no folder).
  TreeIndex(const platform::FileSystem& files, std::string_view root);

  // The full path of the first file of that name or 8.3 alias; nullopt when the tree holds none.
  std::optional<std::string> find(std::string_view name) const;
  std::size_t files() const { return names_.size(); }

 private:
  struct Place {
    std::size_t folder;  // in walk order
    std::string path;
  };
  void add(std::unordered_map<std::string, Place>& map, const std::string& key, std::size_t folder,
           const std::string& path);
  // Upper-case long names and aliases; within one folder a long name wins over an alias.
  std::unordered_map<std::string, Place> names_;
  std::unordered_map<std::string, Place> aliases_;
};

}  // namespace corvalis::depends
