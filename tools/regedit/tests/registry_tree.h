/*
 * Helpers for comparing registries in tests. readTree walks a key recursively through enumValue
 * and enumKey, recording each key's values in enumeration order. Each key is stored under its path
 * relative to the start: "" for the start itself, "\A\B" below it. Two registries then compare
 * with ==. setValue creates a key path and stores one value, failing the test on any error.
 * fillClasses fills HKCR with sample values.
 */
#pragma once
// A key tree read through the registry API, for comparing registries in tests.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "platform/registry.h"

namespace corvalis::tools::testing {

using Values = std::vector<std::tuple<std::string, std::uint32_t, std::string>>;  // name, type, bytes
using KeyTree = std::map<std::string, Values>;                                    // relative path -> values

// tree[path] is created before any value is read, so keys without values still count in
// comparisons. Each enumeration stops at the first index that does not return success. A child
// that fails to open is skipped, and RegKeyHandle closes each child after its recursion.
inline void readTree(platform::Registry& reg, platform::HKey key, const std::string& path, KeyTree& tree) {
  auto& values = tree[path];
  std::string name, data;
  std::uint32_t type = 0;
  for (std::uint32_t i = 0; reg.enumValue(key, i, name, &type, &data) == platform::kErrorSuccess; ++i)
    values.emplace_back(name, type, data);
  for (std::uint32_t i = 0; reg.enumKey(key, i, name) == platform::kErrorSuccess; ++i) {
    platform::HKey child = 0;
    if (reg.openKey(key, name, child) != platform::kErrorSuccess) continue;
    platform::RegKeyHandle hold(reg, child);
    readTree(reg, child, path + "\\" + name, tree);
  }
}

inline KeyTree readTree(platform::Registry& reg, platform::HKey root, const std::string& subKey) {
  KeyTree tree;
  platform::HKey key = 0;
  // A missing subKey yields an empty map with no "" entry, so it equals only another missing tree.
  if (reg.openKey(root, subKey, key) != platform::kErrorSuccess) return tree;
  platform::RegKeyHandle hold(reg, key);
  readTree(reg, key, "", tree);
  return tree;
}

inline void setValue(platform::Registry& reg, platform::HKey root, const std::string& subKey,
                     const std::string& name, std::uint32_t type, const std::string& data) {
  platform::HKey key = 0;
  // In a void helper, a failed ASSERT returns from this helper only; the calling test goes on.
  ASSERT_EQ(reg.createKey(root, subKey, key), platform::kErrorSuccess) << subKey;
  platform::RegKeyHandle hold(reg, key);
  ASSERT_EQ(reg.setValue(key, name, type, data), platform::kErrorSuccess) << subKey << " " << name;
}

// A few keys of HKEY_CLASSES_ROOT with every kind of value the export writes differently.
inline void fillClasses(platform::Registry& reg) {
  using namespace std::string_literals;
  // These values cover the cases the export writes differently. Raw holds 72 bytes: 10 characters
  // of '"Raw"=hex:' plus 215 of hex is far past one line, so it must fold. Short dword,
  // Unterminated and Line break force the hex(n) forms, and Empty is a binary value with no bytes.
  const auto hkcr = platform::kHKeyClassesRoot;
  setValue(reg, hkcr, ".txt", "", platform::kRegSz, "txtfile\0"s);
  setValue(reg, hkcr, ".txt", "Content Type", platform::kRegSz, "text/plain\0"s);
  setValue(reg, hkcr, "txtfile\\shell\\open\\command", "", platform::kRegExpandSz,
           "%SystemRoot%\\system32\\NOTEPAD.EXE %1\0"s);
  setValue(reg, hkcr, "txtfile", "EditFlags", platform::kRegDword, "\x00\x00\x01\x00"s);
  setValue(reg, hkcr, "txtfile", "Quote \"and\" \\back", platform::kRegSz, "C:\\x \"y\" caf\xe9\0"s);
  setValue(reg, hkcr, "txtfile", "Raw", platform::kRegBinary, std::string(70, '\xab') + "\x00\x01"s);
  setValue(reg, hkcr, "txtfile", "Multi", platform::kRegMultiSz, "one\0two\0\0"s);
  setValue(reg, hkcr, "txtfile", "Unterminated", platform::kRegSz, "abc"s);
  setValue(reg, hkcr, "txtfile", "Line break", platform::kRegSz, "a\r\nb\0"s);
  setValue(reg, hkcr, "txtfile", "Short dword", platform::kRegDword, "\x01\x02"s);
  setValue(reg, hkcr, "txtfile", "Empty", platform::kRegBinary, ""s);
  setValue(reg, hkcr, "CLSID\\{00000000-0000-0000-0000-000000000001}\\InprocServer32", "", platform::kRegSz,
           "x.dll\0"s);
  setValue(reg, hkcr, "Interface\\{00000000-0000-0000-0000-000000000002}", "", platform::kRegSz, "IThing\0"s);
}

}  // namespace corvalis::tools::testing
