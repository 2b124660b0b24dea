#pragma once
// A branch read key by key through the Win32-shaped calls (enumValue, enumKey, openKey), which is
// what Registry::readTree must give at once, for both stores' tests.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/registry.h"

namespace corvalis::platform {

// Values by name, type and size: a failure should not print megabytes of data.
inline void PrintTo(const RegTreeValue& value, std::ostream* out) {
  *out << value.name << ":" << value.type << ":" << value.data.size() << " bytes";
}
inline void PrintTo(const RegTreeKey& key, std::ostream* out) {
  *out << "[" << key.path << "]";
  for (const auto& value : key.values) {
    *out << " ";
    PrintTo(value, out);
  }
}

inline void readKeyByKey(Registry& reg, HKey key, const std::string& path, std::vector<RegTreeKey>& keys) {
  RegTreeKey entry{path, {}};
  RegTreeValue value;
  for (std::uint32_t i = 0; reg.enumValue(key, i, value.name, &value.type, &value.data) == kErrorSuccess; ++i)
    entry.values.push_back(value);
  keys.push_back(std::move(entry));
  std::string name;
  for (std::uint32_t i = 0; reg.enumKey(key, i, name) == kErrorSuccess; ++i) {
    HKey child = 0;
    ASSERT_EQ(reg.openKey(key, name, child), kErrorSuccess) << path << "\\" << name;
    RegKeyHandle hold(reg, child);
    readKeyByKey(reg, child, path.empty() ? name : path + "\\" + name, keys);
  }
}

inline std::vector<RegTreeKey> readKeyByKey(Registry& reg, HKey root, std::string_view subKey) {
  std::vector<RegTreeKey> keys;
  HKey key = 0;
  EXPECT_EQ(reg.openKey(root, subKey, key), kErrorSuccess) << subKey;
  if (key == 0) return keys;
  RegKeyHandle hold(reg, key);
  readKeyByKey(reg, key, "", keys);
  return keys;
}

inline std::vector<std::string> pathsOf(const std::vector<RegTreeKey>& keys) {
  std::vector<std::string> paths;
  for (const auto& key : keys) paths.push_back(key.path);
  return paths;
}

}  // namespace corvalis::platform
