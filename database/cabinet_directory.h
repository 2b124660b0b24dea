#pragma once
// What a cabinet (Lodata.cab) holds, read from its own header, folder and file entries and checked
// down to its data blocks without unpacking anything: a save replaces the last cabinet only with one
// that reads back whole, and a restore tells a file the cabinet lacks from a cabinet it cannot read.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"

namespace corvalis::database {

struct CabinetMember {
  std::string name;
  std::uint64_t size = 0;
};

struct CabinetDirectory {
  std::vector<CabinetMember> members;  // in stored order
  // Empty when the cabinet is whole: the header's size is the file's, every data block lies inside
  // the file with its checksum right, and each folder's blocks unpack to exactly its members' bytes.
  std::string problem;

  bool whole() const { return problem.empty(); }
  // The member of that name, ignoring case; nullptr when none.
  const CabinetMember* Find(std::string_view name) const;
};

CabinetDirectory ReadCabinetDirectory(std::string_view bytes);

// The cabinet file at that Windows path lists a member of that name. Extract.exe fails alike for a
// file the cabinet lacks and for a cabinet it cannot read; only the first is "not found".
bool CabinetFileLists(const platform::FileSystem& files, std::string_view cabinet, std::string_view name);

}  // namespace corvalis::database
