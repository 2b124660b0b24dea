/*
 * Walks the import graph of a PE file and renders it as indented lines, together with a count of
 * what could not be resolved. Each module is loaded once into modules_, keyed by its upper-case
 * path, and found by name through one TreeIndex per non-empty root. Walk descends through normal
 * imports and then delay imports, checks each imported function against the exporter's exports and
 * follows forwarders. A module already on the current branch is marked (cycle), one walked earlier
 * is marked (see above), and a missing-below flag propagates up to every ancestor line.
 */
#include "depends/dependency_tree.h"

#include <algorithm>

#include "codepage/codepage.h"
#include "pe/byte_source.h"

namespace corvalis::depends {
namespace {

constexpr int kMaxForwarderHops = 8;
constexpr const char* kMissingBelow = "  [missing below]";

std::string indent(int depth) { return std::string(static_cast<std::size_t>(depth) * 2, ' '); }

}  // namespace

struct DependencyTree::Module {
  std::string path;
  bool isImage = false;
  pe::ImportTable imports;
  pe::ImportTable delayImports;
  pe::ExportTable exports;
  bool walked = false;
  bool missingBelow = false;
};

DependencyTree::DependencyTree(const platform::FileSystem& files, const std::vector<std::string>& roots)
    : files_(files) {
  for (const std::string& root : roots)
    if (!root.empty()) roots_.push_back(std::make_unique<TreeIndex>(files, root));
}

DependencyTree::~DependencyTree() = default;

DependencyTree::Module& DependencyTree::moduleAt(const std::string& path) {
  // Upper-cased keys make "c:\winnt\ntdll.dll" and "C:\WINNT\NTDLL.DLL" share one Module.
  std::unique_ptr<Module>& slot = modules_[codepage::ansiUpper(path)];
  if (slot) return *slot;
  // A file that cannot be read or parsed is still cached, with isImage false, so it is opened only
  // once and reported as NO PE IMAGE.
  slot = std::make_unique<Module>();
  slot->path = path;
  const auto host = files_.hostPathForReading(path);
  const auto source = host.empty() ? nullptr : pe::FileSource::open(host);
  if (!source) return *slot;
  auto image = pe::Image::open(*source);
  if (!image) return *slot;
  slot->isImage = true;
  slot->imports = image->imports();
  slot->delayImports = image->delayImports();
  slot->exports = image->exports();
  return *slot;
}

DependencyTree::Module* DependencyTree::moduleNamed(const std::string& name) {
  // The first root whose index finds the name wins, so earlier roots take precedence.
  for (const auto& root : roots_)
    if (auto path = root->find(name)) return &moduleAt(*path);
  return nullptr;
}

DependencyTreeText DependencyTree::Walk(const std::string& path) {
  // missing_ counts every NOT FOUND, NO PE IMAGE and NOT EXPORTED line of this walk and is reset
  // on each call.
  missing_ = 0;
  DependencyTreeText text;
  Module& root = moduleAt(path);
  if (!root.isImage) {
    text.lines.push_back(path + "  NO PE IMAGE");
    text.missing = 1;
    return text;
  }
  std::vector<std::string> branch{codepage::ansiUpper(path)};
  std::vector<std::string> children;
  const bool below = walkChildren(root, 1, branch, children);
  // The root line is written after its children because its missing-below suffix depends on them.
  text.lines.push_back(path + (below ? kMissingBelow : ""));
  text.lines.insert(text.lines.end(), children.begin(), children.end());
  text.missing = missing_;
  return text;
}

bool DependencyTree::walkChildren(Module& module, int depth, std::vector<std::string>& branch,
                                  std::vector<std::string>& out) {
  module.walked = true;
  bool below = false;
  for (const pe::ImportedModule& import : module.imports.modules)
    below = walkImport(import, false, depth, branch, out) || below;
  for (const pe::ImportedModule& import : module.delayImports.modules)
    below = walkImport(import, true, depth, branch, out) || below;
  module.missingBelow = below;
  return below;
}

bool DependencyTree::walkImport(const pe::ImportedModule& import, bool delayed, int depth,
                                std::vector<std::string>& branch, std::vector<std::string>& out) {
  const std::string pad = indent(depth);
  const std::string how = delayed ? "  (delay load)" : "";
  Module* exporter = moduleNamed(import.name);
  if (exporter == nullptr || !exporter->isImage) {
    ++missing_;
    out.push_back(pad + import.name + "  " + (exporter ? exporter->path + "  NO PE IMAGE" : "NOT FOUND") +
                  how);
    return true;
  }
  // The line's index is kept so that suffixes can be appended after the function lines and
  // children have been pushed.
  const std::size_t lineAt = out.size();
  out.push_back(pad + import.name + "  " + exporter->path + how);
  bool below = false;
  for (const pe::ImportedFunction& function : import.functions) {
    auto [text, found] = describeFunction(function, *exporter);
    out.push_back(pad + "  " + text);
    below = below || !found;
  }
  const std::string key = codepage::ansiUpper(exporter->path);
  // branch holds the upper-case paths from the root down to here. For example, when A imports B
  // and B imports A, B's import of A is found in branch and marked (cycle) without descending.
  if (std::find(branch.begin(), branch.end(), key) != branch.end()) {
    out[lineAt] += "  (cycle)";
  } else if (exporter->walked) {
    out[lineAt] += "  (see above)";
    // A module walked earlier is not expanded again, but its missing-below result still marks this
    // line.
    below = below || exporter->missingBelow;
  } else {
    branch.push_back(key);
    below = walkChildren(*exporter, depth + 1, branch, out) || below;
    branch.pop_back();
  }
  if (below) out[lineAt] += kMissingBelow;
  return below;
}

std::pair<std::string, bool> DependencyTree::describeFunction(const pe::ImportedFunction& function,
                                                              Module& exporter) {
  const pe::ExportedFunction* match = nullptr;
  for (const pe::ExportedFunction& e : exporter.exports.functions) {
    // Ordinal imports match by ordinal, and the others by exact, case-sensitive name.
    const bool same = function.ordinal ? e.ordinal == *function.ordinal : e.name == function.name;
    if (same) {
      match = &e;
      break;
    }
  }
  std::string text = function.ordinal ? std::to_string(*function.ordinal) : function.name;
  if (match == nullptr) {
    ++missing_;
    return {text + "  NOT EXPORTED", false};
  }
  // For example, ordinal 12 exported as "Foo" is shown as "12 = Foo".
  if (function.ordinal && !match->name.empty()) text += " = " + match->name;
  if (match->forwarder.empty()) return {text, true};
  auto [chain, found] = followForwarder(match->forwarder, 0);
  return {text + chain, found};
}

// "NTDLL.RtlAllocateHeap" or "NTDLL.#12": the function of another DLL that stands for this export.
std::pair<std::string, bool> DependencyTree::followForwarder(const std::string& forwarder, int hops) {
  std::string text = " -> " + forwarder;
  const std::size_t dot = forwarder.find('.');
  // A forwarder with no dot, or one reached after kMaxForwarderHops hops, is shown but counted as
  // found, which bounds a chain that loops.
  if (dot == std::string::npos || hops >= kMaxForwarderHops) return {text, true};
  Module* target = moduleNamed(forwarder.substr(0, dot) + ".dll");
  if (target == nullptr || !target->isImage) {
    ++missing_;
    return {text + "  NOT FOUND", false};
  }
  const std::string wanted = forwarder.substr(dot + 1);
  for (const pe::ExportedFunction& e : target->exports.functions) {
    // A '#' followed by more text matches by ordinal ("#12" against ordinal 12); a lone "#" is
    // compared as a name.
    const bool same = wanted.size() > 1 && wanted[0] == '#' ? std::to_string(e.ordinal) == wanted.substr(1)
                                                            : e.name == wanted;
    if (!same) continue;
    if (e.forwarder.empty()) return {text, true};
    auto [chain, found] = followForwarder(e.forwarder, hops + 1);
    return {text + chain, found};
  }
  ++missing_;
  return {text + "  NOT EXPORTED", false};
}

}  // namespace corvalis::depends
