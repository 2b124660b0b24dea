#pragma once
// A temporary machine with the file information's registry entries and files.
#include <sys/xattr.h>

#include <string>
#include <string_view>

#include "pe/builder.h"
#include "pe/icon_resource.h"
#include "platform/registry.h"
#include "testkit/temp_machine.h"

namespace corvalis::fileinfo::test {

struct FileInfoMachine {
  testkit::TempMachine machine;

  platform::Platform& platform() { return machine.platform(); }

  void setDefault(platform::HKey root, std::string_view key, std::string_view value) {
    auto& reg = machine.platform().registry();
    platform::HKey h = 0;
    ASSERT_EQ(reg.createKey(root, key, h), platform::kErrorSuccess);
    platform::RegKeyHandle handle(reg, h);
    const std::string data = std::string(value) + '\0';
    ASSERT_EQ(reg.setValue(h, "", platform::kRegSz, data), platform::kErrorSuccess);
  }
  void setText(platform::HKey root, std::string_view key, std::string_view name, std::string_view value) {
    auto& reg = machine.platform().registry();
    platform::HKey h = 0;
    ASSERT_EQ(reg.createKey(root, key, h), platform::kErrorSuccess);
    platform::RegKeyHandle handle(reg, h);
    const std::string data = std::string(value) + '\0';
    ASSERT_EQ(reg.setValue(h, name, platform::kRegSz, data), platform::kErrorSuccess);
  }
  // An extension registered with a type name and, when given, a DefaultIcon.
  void registerType(std::string_view extension, std::string_view mainKey, std::string_view typeName,
                    std::string_view defaultIcon = "") {
    setDefault(platform::kHKeyClassesRoot, "." + std::string(extension), mainKey);
    setDefault(platform::kHKeyClassesRoot, mainKey, typeName);
    if (!defaultIcon.empty())
      setDefault(platform::kHKeyClassesRoot, std::string(mainKey) + "\\DefaultIcon", defaultIcon);
  }
  // Stores the attribute word as the machine keeps it, bits the program cannot set included (a
  // compressed file on an NTFS drive).
  void storeAttributeWord(std::string_view path, std::uint32_t word) {
    const std::string text = "0x" + [word] {
      char hex[16];
      std::snprintf(hex, sizeof hex, "%x", word);
      return std::string(hex);
    }();
    ASSERT_EQ(::setxattr(machine.host(path).c_str(), "user.DOSATTRIB", text.data(), text.size(), 0), 0);
  }
};

// A DLL with a version resource and, when asked, an icon of the given colour.
inline std::string dllWithIcon(std::uint32_t argb, std::uint16_t groupId = 1, std::uint64_t filler = 0) {
  pe::ImageSpec spec;
  spec.dll = true;
  spec.version = pe::makeVersionInfo({5, 0, 2195, 6717}, pe::kFileTypeDll, "Maker", "A library", "x.dll");
  const pe::BuiltIcon icon = pe::buildIcon(1, 32, argb);
  spec.resources.push_back({pe::kResourceIcon, 1, 0x0409, icon.picture});
  spec.resources.push_back({pe::kResourceGroupIcon, groupId, 0x0409, icon.group});
  spec.fillerSize = filler;
  return pe::buildImage(spec);
}

}  // namespace corvalis::fileinfo::test
