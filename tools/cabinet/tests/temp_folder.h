/*
 * Gives each test a fresh host folder, made by mkdtemp under the system temporary directory and
 * removed with all it holds when the TempFolder is destroyed. Copying is deleted so that only one
 * object owns and removes the folder. write puts bytes into the folder, creating subfolders as
 * needed, and contents lists what is there. readAll reads a file whole, and sampleData makes
 * reproducible text-like or noise bytes from a seed.
 */
#pragma once
// A host folder for one test, removed with everything in it afterwards.
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace corvalis::cabinet::testing {

class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "cabinet-test-XXXXXX").string();
    // mkdtemp overwrites the six X characters in place, so it needs a writable buffer that ends in
    // a null byte.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    path_ = ::mkdtemp(name.data());
  }
  ~TempFolder() {
    std::error_code ignored;
    // The error_code form keeps the destructor from throwing if removal fails.
    std::filesystem::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

  std::filesystem::path write(std::string_view name, std::string_view data) const {
    const auto file = path_ / name;
    std::filesystem::create_directories(file.parent_path());
    // The temporary stream closes at the end of this statement, so the bytes are written before
    // the path is returned.
    std::ofstream(file, std::ios::binary).write(data.data(), static_cast<std::streamsize>(data.size()));
    return file;
  }

  // Names of everything below the folder, relative, sorted.
  std::vector<std::string> contents() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(path_))
      names.push_back(std::filesystem::relative(entry.path(), path_).string());
    // Sorted because the directory iterator gives no fixed order. Folders are listed as well as
    // files.
    std::sort(names.begin(), names.end());
    return names;
  }

 private:
  std::filesystem::path path_;
};

inline std::string readAll(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  // A missing file gives an empty string.
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Reproducible test data: text-like, repetitive or noise.
inline std::string sampleData(std::size_t size, unsigned seed, bool noise) {
  std::string data(size, '\0');
  // Each seed gives its own fixed sequence, so equal arguments always give equal bytes.
  unsigned state = seed * 2654435761u + 1;
  const std::string_view words[] = {"kernel32",   ".dll ", "Windows ", "\r\n",
                                    "system32\\", "0000",  "version "};
  std::size_t i = 0;
  while (i < size) {
    state = state * 1103515245u + 12345u;
    if (noise) {
      data[i++] = static_cast<char>(state >> 16);
      continue;
    }
    // Text-like data is a chain of the seven words, each picked by the upper bits of the state.
    // The last word is cut off at size.
    const std::string_view word = words[(state >> 16) % std::size(words)];
    for (std::size_t k = 0; k < word.size() && i < size; ++k) data[i++] = word[k];
  }
  return data;
}

}  // namespace corvalis::cabinet::testing
