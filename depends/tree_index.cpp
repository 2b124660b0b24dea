/*
 * Builds, from one recursive walk of a folder tree, two upper-case maps: one keyed by long file
 * name and one keyed by 8.3 alias. Each entry records the file's path and the walk-order number of
 * its folder. The walk stores a folder's files before it descends into its subfolders, and add
 * keeps the first path stored for a key, so later duplicates never replace it. find looks in both
 * maps and, when both hold the name, returns the entry from the earlier folder.
 */
#include "depends/tree_index.h"

#include <sys/stat.h>

#include <functional>
#include <set>
#include <utility>
#include <vector>

#include "codepage/codepage.h"

namespace corvalis::depends {
namespace {

// As deep as the tree search goes; links are followed, so a tree could otherwise have no bottom.
constexpr int kMaxDepth = 64;

}  // namespace

TreeIndex::TreeIndex(const platform::FileSystem& files, std::string_view root) {
  // Holds the device and inode pair of each walked folder, so a folder reached again through a
  // link is skipped.
  std::set<std::pair<dev_t, ino_t>> seen;
  std::size_t folderCount = 0;
  std::function<void(const std::string&, int)> walk = [&](const std::string& folder, int depth) {
    if (depth > kMaxDepth) return;
    // A folder reached twice through links is walked once, as the search does.
    struct stat st {};
    const platform::ResolvedPath resolved = files.resolve(folder);
    // Roots that are missing, are not folders, or cannot be stat'ed add nothing.
    if (!resolved.exists || !resolved.isFolder || ::stat(resolved.host.c_str(), &st) != 0) return;
    if (!seen.insert({st.st_dev, st.st_ino}).second) return;
    const std::string prefix = folder.back() == '\\' ? folder : folder + "\\";
    const std::vector<platform::FindData> entries = files.find(prefix + "*", nullptr);
    // The number is taken before recursing, so folders are numbered in visit order: the root is 0
    // and its first walked subfolder is 1.
    const std::size_t here = folderCount++;
    for (const platform::FindData& e : entries) {
      if (e.attributes & platform::kAttrDirectory) continue;
      add(names_, codepage::ansiUpper(e.name), here, prefix + e.name);
      if (!e.shortName.empty()) add(aliases_, codepage::ansiUpper(e.shortName), here, prefix + e.name);
    }
    // A second pass over the entries descends into subfolders only after every file of this folder
    // has been added.
    for (const platform::FindData& e : entries) {
      if (!(e.attributes & platform::kAttrDirectory) || e.name == "." || e.name == "..") continue;
      walk(prefix + e.name, depth + 1);
    }
  };
  // An empty root skips the walk, leaving both maps empty.
  if (!root.empty()) walk(std::string(root), 0);
}

void TreeIndex::add(std::unordered_map<std::string, Place>& map, const std::string& key, std::size_t folder,
                    const std::string& path) {
  // emplace leaves an existing key untouched, so the first path added under a name is the one
  // kept.
  map.emplace(key, Place{folder, path});
}

std::optional<std::string> TreeIndex::find(std::string_view name) const {
  const std::string key = codepage::ansiUpper(name);
  const auto byName = names_.find(key);
  const auto byAlias = aliases_.find(key);
  if (byName == names_.end() && byAlias == aliases_.end()) return std::nullopt;
  if (byAlias == aliases_.end()) return byName->second.path;
  if (byName == names_.end()) return byAlias->second.path;
  // The strict less-than gives a tie to the long name; for example, an alias in folder 0 and a
  // long name in folder 3 return the alias path.
  return byAlias->second.folder < byName->second.folder ? byAlias->second.path : byName->second.path;
}

}  // namespace corvalis::depends
