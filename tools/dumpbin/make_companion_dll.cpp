// Writes mspdb60.dll, the companion file the dumper must find beside itself: a small PE DLL with a
// version resource, exporting nothing the dumper needs (its presence is the whole check).
#include <iostream>

#include "pe/builder.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: make_companion_dll OUTPUT\n";
    return 2;
  }
  corvalis::pe::ImageSpec spec;
  spec.dll = true;
  spec.exportName = "MSPDB60.dll";
  spec.exports = {{"PDBOpen", std::nullopt, ""}, {"PDBClose", std::nullopt, ""}};
  spec.imports = {{"KERNEL32.dll", {{"GetLastError", 0, std::nullopt}}}};
  spec.version = corvalis::pe::makeVersionInfo({6, 0, 8168, 0}, corvalis::pe::kFileTypeDll, "Corvalis",
                                               "Program database companion of the dumper", "MSPDB60.DLL");
  if (!corvalis::pe::writeImage(spec, argv[1])) {
    std::cerr << "make_companion_dll: cannot write " << argv[1] << "\n";
    return 1;
  }
  return 0;
}
