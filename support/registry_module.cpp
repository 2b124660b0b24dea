// Reading, writing, testing and deleting registry keys and values by root code.
#include <string>

#include "support/system.h"

namespace corvalis::support {

using namespace corvalis::platform;

namespace {

// Windows' RegEnumKey buffer of the program holds 255 characters with the terminator.
constexpr std::size_t kKeyNameBuffer = 255;

}  // namespace

// Maps the root codes 1 to 6 onto the predefined roots; any other code yields 0, which the
// registry calls then receive as their root.
HKey System::rootOf(int rootCode) {
  switch (rootCode) {
    case kRootClassesRoot:
      return kHKeyClassesRoot;
    case kRootLocalMachine:
      return kHKeyLocalMachine;
    case kRootCurrentUser:
      return kHKeyCurrentUser;
    case kRootUsers:
      return kHKeyUsers;
    case kRootCurrentConfig:
      return kHKeyCurrentConfig;
    case kRootDynData:
      return kHKeyDynData;
    default:
      return 0;
  }
}

RegValue System::ReadRegValue(std::string_view key, std::string_view valueName, int rootCode,
                              std::string_view mode) {
  auto& reg = platform_.registry();
  HKey hKey = 0;
  const WinError opened = reg.openKey(rootOf(rootCode), key, hKey);
  // Only a missing key clears RegKeyOpened; LastRegValue is reset so that a caller reading it
  // afterwards sees the empty text.
  if (opened == kErrorFileNotFound) {
    RegKeyOpened = false;
    LastRegValue = RegValue();
    return LastRegValue;
  }
  // Any other failure still counts as an opened key; the value query then fails on it.
  RegKeyOpened = true;
  RegValue v;
  bool isString = false;
  // The query gets handle 0 when the key did not open, and only a handle that did open is closed
  // afterwards.
  const WinError code = QueryValueData(opened == kErrorSuccess ? hKey : 0, valueName, v, mode, &isString);
  if (opened == kErrorSuccess) reg.closeKey(hKey);
  if (code != kErrorSuccess) {
    LastRegValue = RegValue();
    return LastRegValue;
  }
  if (isString) {
    std::string text = v.text();
    // String data comes back with its stored terminator; one trailing NUL is dropped, so "abc\0"
    // becomes "abc", while data without one is kept whole.
    if (!text.empty() && text.back() == '\0') text.pop_back();
    v = RegValue(std::move(text));
  }
  LastRegValue = v;
  return v;
}

WinError System::QueryValueData(HKey key, std::string_view valueName, RegValue& value, std::string_view,
                                bool* isString) {
  // The outputs are reset first, so a failed query leaves the empty text and isString false.
  value = RegValue();
  if (isString) *isString = false;
  std::uint32_t type = 0;
  std::string data;
  const WinError code = platform_.registry().queryValue(key, valueName, &type, &data);
  if (code != kErrorSuccess) return code;
  // Set on success and not cleared here; RegKeyExists clears it at its start.
  RegValueFound = true;
  bool stringType = false;
  value = renderValueData(type, data, stringType);
  // REG_EXPAND_SZ text has its folder variables replaced through folderOfVariable; an empty text
  // is left as it is.
  if (type == kRegExpandSz && !value.text().empty())
    value = RegValue(
        expandFolderVariable(value.text(), [this](FolderVariable v) { return folderOfVariable(v); }));
  if (isString) *isString = stringType;
  return code;
}

std::string System::folderOfVariable(FolderVariable variable) {
  // SystemRoot needs no registry read, so it bypasses the depth count.
  if (variable == FolderVariable::SystemRoot) return WindowsFolder;
  // A folder value that names its own variable would expand without end; this deep the variable
  // gives nothing.
  if (expansionDepth_ >= 4) return {};
  // ShellFolderPath reads through ReadRegValue and can come back here when a folder value is
  // itself REG_EXPAND_SZ; the counter limits that nesting.
  ++expansionDepth_;
  std::string folder;
  switch (variable) {
    case FolderVariable::ProgramFiles:
      folder = ShellFolderPath("programfiles");
      break;
    case FolderVariable::CommonProgramFiles:
      folder = ShellFolderPath("commonfiles");
      break;
    case FolderVariable::UserAppData:
      folder = ShellFolderPath("appdata");
      break;
    case FolderVariable::SystemRoot:
      break;
  }
  --expansionDepth_;
  return folder;
}

WinError System::WriteRegValue(std::string_view key, std::string_view valueName, const RegValue& value,
                               int rootCode, std::uint32_t type) {
  auto& reg = platform_.registry();
  HKey hKey = 0;
  const WinError opened = reg.openKey(rootOf(rootCode), key, hKey);
  // Writing needs an existing key: one that does not open is not created, and its error is
  // returned.
  if (opened != kErrorSuccess) return opened;
  const WinError code = SetValueData(hKey, valueName, type, value);
  reg.closeKey(hKey);
  return code;
}

WinError System::SetValueData(HKey key, std::string_view valueName, std::uint32_t type,
                              const RegValue& value) {
  auto& reg = platform_.registry();
  if (type == kTypeString) {
    std::string data = value.text();
    data += '\0';
    return reg.setValue(key, valueName, kRegSz, data);
  }
  if (type == kTypeBinary) {
    const auto n = value.toLong();
    if (!n) return kErrorInvalidParameter;  // CLng refuses the value: nothing is written
    // The 32-bit result is stored low byte first: 258 becomes the bytes 02 01 00 00, and -1
    // becomes FF FF FF FF.
    const auto u = static_cast<std::uint32_t>(*n);
    const char bytes[4] = {static_cast<char>(u & 0xFF), static_cast<char>((u >> 8) & 0xFF),
                           static_cast<char>((u >> 16) & 0xFF), static_cast<char>((u >> 24) & 0xFF)};
    return reg.setValue(key, valueName, kRegBinary, std::string_view(bytes, 4));
  }
  // Any other type writes nothing and still reports success.
  return kErrorSuccess;
}

bool System::RegKeyExists(int rootCode, std::string_view key, std::string& valueName) {
  RegValueFound = false;
  std::string fullKey(key);
  if (key.empty()) {
    fullKey = RegBaseKey + RegSubKey;
    valueName = RegValueName;
  }
  auto& reg = platform_.registry();
  HKey hKey = 0;
  const WinError opened = reg.openKey(rootOf(rootCode), fullKey, hKey);
  // Only a missing key answers false; any other open failure goes on to the value test through
  // handle 0.
  if (opened == kErrorFileNotFound) return false;
  bool exists = true;
  if (!valueName.empty()) {
    std::uint32_t type = 0;
    std::string data;
    exists =
        reg.queryValue(opened == kErrorSuccess ? hKey : 0, valueName, &type, &data) != kErrorFileNotFound;
  }
  if (opened == kErrorSuccess) reg.closeKey(hKey);
  if (exists) RegValueFound = true;
  return exists;
}

bool System::RegKeyExists(int rootCode, std::string_view key, std::string_view valueName) {
  // The copy lets a read-only name reach the overload that may write RegValueName back into it.
  std::string name(valueName);
  return RegKeyExists(rootCode, key, name);
}

void System::EnumKeyAt(std::uint32_t index, HKey key) {
  std::string name;
  const WinError code = platform_.registry().enumKey(key, index, name);
  // An error other than no-more-items gives BAD_KEY before the name is looked at, and an empty
  // name counts as the end of the list.
  if (code != kErrorSuccess && code != kErrorNoMoreItems)
    EnumKeyName = "BAD_KEY";
  else if (code == kErrorNoMoreItems || name.empty())
    EnumKeyName = "NO_MORE_KEYS";
  else if (name.size() >= kKeyNameBuffer)
    EnumKeyName = "BAD_KEY";  // Windows answers ERROR_MORE_DATA for a name that does not fit
  else
    EnumKeyName = name;
}

void System::DeleteRegKey(std::string_view key, int rootCode) {
  auto& reg = platform_.registry();
  HKey hKey = 0;
  // The handle comes from createKey rather than openKey; when that fails, nothing is deleted.
  if (reg.createKey(rootOf(rootCode), key, hKey) != kErrorSuccess) return;
  // The program's routine reports nothing: a key that cannot be deleted stays.
  (void)reg.deleteKey(hKey, "");
  reg.closeKey(hKey);
}

void System::DeleteRegValue(std::string_view key, std::string_view valueName, int rootCode) {
  auto& reg = platform_.registry();
  HKey hKey = 0;
  if (reg.createKey(rootOf(rootCode), key, hKey) != kErrorSuccess) return;
  // The program's routine reports nothing: a value that cannot be deleted stays.
  (void)reg.deleteValue(hKey, valueName);
  reg.closeKey(hKey);
}

void System::DeleteRegTree(std::string_view key, int rootCode) {
  // Platform 2 is the NT family, which needs the subkeys removed first; WinPlatform is 0 until
  // DetectWindowsVersion runs, and then DeleteRegKey is used.
  if (WinPlatform == 2)
    DeleteRegTreeNT(key, rootCode);
  else
    DeleteRegKey(key, rootCode);  // the other family deletes the subkeys with the key
}

}  // namespace corvalis::support
