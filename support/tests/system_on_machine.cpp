/*
 * Writes a DLL image whose version resource holds the four given numbers. It goes at the host path
 * the machine maps the Windows path to, and the test fails if the image cannot be written.
 */
#include "support/tests/system_on_machine.h"

#include <gtest/gtest.h>

#include "pe/builder.h"

namespace corvalis::support::test {

void writeVersionedFile(testkit::TempMachine& machine, std::string_view windowsPath,
                        std::array<std::uint16_t, 4> version) {
  pe::ImageSpec spec;
  spec.dll = true;
  spec.version = pe::makeVersionInfo(version, pe::kFileTypeDll, "Test", "Test library", "test.dll");
  const auto host = machine.writeFile(windowsPath, "");
  ASSERT_TRUE(pe::writeImage(spec, host));
}

}  // namespace corvalis::support::test
