#pragma once
// A file that appears at its destination only when it is complete: the data goes to a temporary file
// beside the destination, which replaces the destination in one rename. A failed or abandoned write
// leaves the destination as it was and removes the temporary file.
#include <filesystem>
#include <string>

namespace corvalis::cabinet {

class OutputFile {
 public:
  explicit OutputFile(std::filesystem::path destination);
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Creates the temporary file; false with the reason when the destination's folder refuses it.
  [[nodiscard]] bool create(std::string& error);
  // Where the data is written until commit().
  const std::filesystem::path& temporaryPath() const { return temporary_; }
  // Moves the finished file onto the destination.
  [[nodiscard]] bool commit(std::string& error);

 private:
  std::filesystem::path destination_;
  std::filesystem::path temporary_;
  bool committed_ = false;
};

}  // namespace corvalis::cabinet
