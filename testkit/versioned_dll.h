#pragma once
// A small DLL with a version resource, as the system folder's files are for the version checks.
#include <string>

#include "pe/builder.h"

namespace corvalis::testkit {

// {5, 0, 2195, 1} reads as "5.00.2195.1".
inline std::string versionedDll(pe::FixedFileInfo::Parts version) {
  pe::ImageSpec spec;
  spec.dll = true;
  spec.version = pe::makeVersionInfo(version, pe::kFileTypeDll, "Maker", "A library", "x.dll");
  return pe::buildImage(spec);
}

}  // namespace corvalis::testkit
