#pragma once
// A registry store in a temporary folder, removed with the object.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/registry.h"

namespace corvalis::platform {

class TempRegistry {
 public:
  TempRegistry() {
    std::string pattern = (std::filesystem::temp_directory_path() / "corvalis_registry_XXXXXX").string();
    if (::mkdtemp(pattern.data()) != nullptr) folder_ = pattern;
    EXPECT_FALSE(folder_.empty()) << "no temporary folder";
  }
  ~TempRegistry() {
    if (!folder_.empty()) std::filesystem::remove_all(folder_);
  }
  TempRegistry(const TempRegistry&) = delete;
  TempRegistry& operator=(const TempRegistry&) = delete;

  const std::filesystem::path& folder() const { return folder_; }
  std::filesystem::path db() const { return folder_ / "registry.db"; }
  // Opens the store of this folder as another program would; fails the test when it cannot.
  std::unique_ptr<Registry> open(const std::string& user = "Administrator") const {
    std::string error;
    auto reg = Registry::open(db(), user, error);
    EXPECT_NE(reg, nullptr) << error;
    return reg;
  }

 private:
  std::filesystem::path folder_;
};

}  // namespace corvalis::platform
