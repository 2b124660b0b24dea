/*
 * Implements the reg query, reg set and reg delete commands on the registry of the machine in use.
 * Each subcommand's callback hands its parsed arguments to query, set or remove, which split the
 * key text into a root and a subkey through nameKey and then call the platform Registry. showData
 * turns stored bytes into reg.exe-style text, and encodeData turns --data text into stored bytes;
 * both use a literal "\0" to separate multi-string values. set validates the type and the data
 * before it touches the machine. Errors go to the context's error stream: bad arguments or no
 * machine give kExitUsage, and registry errors give kExitFailed.
 */
#include "cli/reg_commands.h"

#include <cstdio>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "cli/error_words.h"
#include "cli/text_edge.h"
#include "codepage/codepage.h"
#include "platform/registry.h"

namespace corvalis::cli {
using namespace corvalis::platform;

namespace {

// One row of the table that maps a registry type number to the name printed for it.
struct TypeName {
  std::uint32_t type;
  const char* name;
};
// Both typeName and typeFromName search this table. A type missing from it is printed by number
// and cannot be named on the command line.
constexpr TypeName kTypeNames[] = {
    {kRegNone, "REG_NONE"},
    {kRegSz, "REG_SZ"},
    {kRegExpandSz, "REG_EXPAND_SZ"},
    {kRegBinary, "REG_BINARY"},
    {kRegDword, "REG_DWORD"},
    {kRegDwordBigEndian, "REG_DWORD_BIG_ENDIAN"},
    {kRegLink, "REG_LINK"},
    {kRegMultiSz, "REG_MULTI_SZ"},
    {kRegResourceList, "REG_RESOURCE_LIST"},
    {kRegFullResourceDescriptor, "REG_FULL_RESOURCE_DESCRIPTOR"},
    {kRegResourceRequirementsList, "REG_RESOURCE_REQUIREMENTS_LIST"},
};

std::string typeName(std::uint32_t type) {
  for (const auto& t : kTypeNames)
    if (t.type == type) return t.name;
  // An unknown type still gets a label, e.g. type 42 prints as REG_TYPE_42.
  return "REG_TYPE_" + std::to_string(type);
}

std::optional<std::uint32_t> typeFromName(const std::string& name) {
  for (const auto& t : kTypeNames)
    if (codepage::ansiEqualNoCase(name, t.name)) return t.type;
  return std::nullopt;
}

// Two upper-case hex digits per byte, high nibble first, with no separators: bytes 0x0A 0xFF give
// "0AFF". Empty data gives an empty string.
std::string hexBytes(std::string_view data) {
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : data) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

// The data as reg.exe shows it: strings without their terminator, DWORDs in hex, MULTI_SZ strings
// joined by "\0", everything else as hex bytes.
std::string showData(std::uint32_t type, const std::string& data) {
  switch (type) {
    case kRegSz:
    case kRegExpandSz:
      // Cuts at the first NUL; data without one is shown whole.
      return data.substr(0, data.find('\0'));
    case kRegDword:
      // Only data of exactly four bytes is read as a number; a DWORD of any other length is shown
      // as hex bytes.
      if (data.size() == 4) {
        const auto* b = reinterpret_cast<const unsigned char*>(data.data());
        char text[16];
        // The bytes are little-endian, so 10 27 00 00 prints as 0x2710. The top byte is cast to
        // unsigned before the shift by 24.
        std::snprintf(text, sizeof text, "0x%x",
                      b[0] | b[1] << 8 | b[2] << 16 | static_cast<unsigned>(b[3]) << 24);
        return text;
      }
      return hexBytes(data);
    case kRegMultiSz: {
      std::string out;
      std::string_view rest(data);
      // An empty string (two NULs in a row) ends the list, so strings after it are not shown. E.g.
      // "a", NUL, "b", NUL, NUL prints as a\0b, with a literal backslash and zero.
      while (!rest.empty() && rest.front() != '\0') {
        const auto end = rest.find('\0');
        if (!out.empty()) out += "\\0";
        out += rest.substr(0, end);
        // A last string without a terminator is still shown, and the loop stops because nothing
        // follows it.
        if (end == std::string_view::npos) break;
        rest.remove_prefix(end + 1);
      }
      return out;
    }
    default:
      return hexBytes(data);
  }
}

// Parses the --data text for a type into the bytes Windows stores.
bool encodeData(std::uint32_t type, const std::string& text, std::string& bytes, std::string& error) {
  switch (type) {
    case kRegSz:
    case kRegExpandSz:
      // The stored form keeps one NUL terminator, which showData cuts off again.
      bytes = text + '\0';
      return true;
    case kRegDword: {
      char* end = nullptr;
      // Base 0 lets strtoull take decimal, 0x-prefixed hex and 0-prefixed octal. A minus sign
      // wraps to a huge value, which the range check below rejects.
      const unsigned long long v = std::strtoull(text.c_str(), &end, 0);
      // Rejects empty text, characters after the number and anything above 32 bits; e.g. "0x1G"
      // fails because end points at the G.
      if (text.empty() || *end != '\0' || v > 0xFFFFFFFFull) {
        error = "REG_DWORD data is a number from 0 to 4294967295 (decimal or 0x...)";
        return false;
      }
      bytes.clear();
      // Lowest byte first, as showData reads it back: 300 becomes 2C 01 00 00.
      for (int i = 0; i < 4; ++i) bytes += static_cast<char>((v >> (8 * i)) & 0xFF);
      return true;
    }
    case kRegMultiSz: {
      // Strings apart by "\0", as reg.exe takes them.
      bytes.clear();
      // Each piece between literal backslash-zero pairs becomes one string with its own NUL.
      // "a\0b" gives a, NUL, b, NUL, then the closing NUL; empty text gives one empty string, so
      // two NULs.
      std::string::size_type start = 0;
      while (start <= text.size()) {
        const auto sep = text.find("\\0", start);
        bytes += text.substr(start, sep == std::string::npos ? std::string::npos : sep - start);
        bytes += '\0';
        if (sep == std::string::npos) break;
        start = sep + 2;
      }
      // The list ends with an extra NUL after the last string's own.
      bytes += '\0';
      return true;
    }
    default: {
      // The data must be whole pairs of hex digits. Empty text passes and stores no bytes.
      if (text.size() % 2 != 0 || text.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) {
        error = "data of this type is hexadecimal bytes, e.g. 0A0B00";
        return false;
      }
      bytes.clear();
      // Each pair is read in base 16, so "0A0B00" gives the three bytes 0A, 0B, 00.
      for (std::size_t i = 0; i < text.size(); i += 2)
        bytes += static_cast<char>(std::stoi(text.substr(i, 2), nullptr, 16));
      return true;
    }
  }
}

// "HKLM\Software\X" into the root handle and the rest.
bool splitKey(const std::string& key, HKey& root, std::string& subKey, std::ostream& err) {
  // Without a backslash the whole text is the root's name and the subkey is empty, so "HKLM" names
  // the root itself.
  const auto slash = key.find('\\');
  const auto found = rootFromName(key.substr(0, slash));
  if (!found) {
    err << "corvalis: " << key << ": a key starts with a root such as HKEY_LOCAL_MACHINE or HKLM\n";
    return false;
  }
  root = *found;
  subKey = slash == std::string::npos ? "" : key.substr(slash + 1);
  return true;
}

// The empty name is the key's default value, shown as (Default).
std::string valueLabel(const std::string& name) { return name.empty() ? "(Default)" : name; }

std::string valueErrorWords(WinError error, const std::string& name, const Registry& registry) {
  // A missing value gets its own words instead of the registry's error text.
  if (error == kErrorFileNotFound) return "no value " + valueLabel(name);
  return valueLabel(name) + ": " + registryErrorWords(error, registry);
}

// The value a command-line name stands for: "@" is the key's default value, whose name is empty.
std::string valueNamed(const std::string& text) { return text == "@" ? "" : text; }

// A key named on the command line: the machine's registry, the root and the path under it.
struct NamedKey {
  // Points at the platform's registry only after nameKey succeeds.
  Registry* registry = nullptr;
  HKey root = 0;
  std::string subKey;
};

// kExitOk, or the exit code after saying why the machine or the key's name is no good.
int nameKey(CliContext& context, const std::string& keyText, NamedKey& named) {
  // No platform means there is no machine to work on, which counts as a usage error.
  auto* p = context.platform();
  if (!p) return kExitUsage;
  if (!splitKey(keyText, named.root, named.subKey, context.err)) return kExitUsage;
  named.registry = &p->registry();
  return kExitOk;
}

// Opens a key that must exist; nothing after saying it does not.
std::optional<RegKeyHandle> openExisting(CliContext& context, const std::string& keyText,
                                         const NamedKey& named) {
  HKey key = 0;
  const WinError rc = named.registry->openKey(named.root, named.subKey, key);
  if (rc == kErrorSuccess) return RegKeyHandle(*named.registry, key);
  context.err << "corvalis: " << keyText << ": " << registryErrorWords(rc, *named.registry) << "\n";
  return std::nullopt;
}

int query(CliContext& context, const std::string& keyText, const std::optional<std::string>& valueName) {
  NamedKey named;
  if (const int rc = nameKey(context, keyText, named); rc != kExitOk) return rc;
  const auto opened = openExisting(context, keyText, named);
  if (!opened) return kExitFailed;
  Registry& reg = *named.registry;
  // Every read below uses this key, which stays held as long as opened lives.
  const HKey key = opened->get();
  // Shown under the root as the user named it (HKEY_CURRENT_USER, not HKEY_USERS\<user>).
  const std::string path =
      std::string(rootName(named.root)) + (named.subKey.empty() ? "" : "\\" + named.subKey);
  // With a VALUE argument, only that value is printed under the key's path, with four spaces
  // between name, type and data.
  if (valueName) {
    const std::string name = valueNamed(*valueName);
    std::uint32_t type = 0;
    std::string data;
    // A missing value, or any other read error, fails the command with kExitFailed.
    if (const WinError rc = reg.queryValue(key, name, &type, &data); rc != kErrorSuccess) {
      context.err << "corvalis: " << keyText << ": " << valueErrorWords(rc, name, reg) << "\n";
      return kExitFailed;
    }
    context.out << path << "\n    " << valueLabel(name) << "    " << typeName(type) << "    "
                << showData(type, data) << "\n";
    return kExitOk;
  }
  context.out << path << "\n";
  // Both loops reuse name, data and type; each enum call fills them for one index.
  std::string name, data;
  std::uint32_t type = 0;
  // Values come first, read by index from zero until the registry returns anything but success.
  for (std::uint32_t i = 0; reg.enumValue(key, i, name, &type, &data) == kErrorSuccess; ++i)
    context.out << "    " << valueLabel(name) << "    " << typeName(type) << "    " << showData(type, data)
                << "\n";
  // Subkeys follow the values, each printed as a full path under the shown root.
  for (std::uint32_t i = 0; reg.enumKey(key, i, name) == kErrorSuccess; ++i)
    context.out << path << "\\" << name << "\n";
  return kExitOk;
}

int set(CliContext& context, const std::string& keyText, const std::string& valueName,
        const std::string& typeText, const std::string& dataText) {
  // The type and the data are checked first, so bad arguments end with kExitUsage before any key
  // is created.
  const auto type = typeFromName(typeText);
  if (!type) {
    context.err << "corvalis: unknown type " << typeText
                << " (REG_SZ, REG_EXPAND_SZ, REG_DWORD, REG_BINARY, ...)\n";
    return kExitUsage;
  }
  std::string bytes, error;
  if (!encodeData(*type, dataText, bytes, error)) {
    context.err << "corvalis: " << error << "\n";
    return kExitUsage;
  }
  NamedKey named;
  if (const int rc = nameKey(context, keyText, named); rc != kExitOk) return rc;
  Registry& reg = *named.registry;
  HKey key = 0;
  // The key is opened or created, so set works on a key that does not exist yet.
  if (const auto rc = reg.createKey(named.root, named.subKey, key); rc != kErrorSuccess) {
    context.err << "corvalis: " << keyText << ": cannot create the key: " << registryErrorWords(rc, reg)
                << "\n";
    return kExitFailed;
  }
  RegKeyHandle handle(reg, key);
  if (const auto rc = reg.setValue(key, valueNamed(valueName), *type, bytes); rc != kErrorSuccess) {
    context.err << "corvalis: " << keyText << ": cannot set " << valueLabel(valueNamed(valueName)) << ": ";
    // A denied write on a writable registry with an empty subkey means the value was aimed at the
    // root itself. On a read-only registry, the registry's own words are printed instead.
    if (rc == kErrorAccessDenied && !reg.readOnly() && named.subKey.empty())
      context.err << "a value cannot be set on the root key " << rootName(named.root) << " itself\n";
    else
      context.err << registryErrorWords(rc, reg) << "\n";
    return kExitFailed;
  }
  return kExitOk;
}

int remove(CliContext& context, const std::string& keyText, const std::optional<std::string>& valueName) {
  NamedKey named;
  if (const int rc = nameKey(context, keyText, named); rc != kExitOk) return rc;
  Registry& reg = *named.registry;
  if (!valueName) {
    // Without a VALUE the key is deleted with all its subkeys, so a root key is refused before the
    // registry is asked.
    if (named.subKey.empty()) {
      context.err << "corvalis: a root key cannot be deleted\n";
      return kExitUsage;
    }
    if (const auto rc = reg.deleteTree(named.root, named.subKey); rc != kErrorSuccess) {
      context.err << "corvalis: " << keyText << ": cannot delete: " << registryErrorWords(rc, reg) << "\n";
      return kExitFailed;
    }
    return kExitOk;
  }
  // Deleting a value needs the key to exist; openExisting prints the error when it does not.
  const auto opened = openExisting(context, keyText, named);
  if (!opened) return kExitFailed;
  if (const auto rc = reg.deleteValue(opened->get(), valueNamed(*valueName)); rc != kErrorSuccess) {
    context.err << "corvalis: " << keyText << ": " << valueErrorWords(rc, valueNamed(*valueName), reg)
                << "\n";
    return kExitFailed;
  }
  return kExitOk;
}

}  // namespace

void addRegCommands(CLI::App& app, CliContext& context, int& exitCode) {
  auto* reg =
      app.add_subcommand("reg", "Read and change the machine's registry (\"@\" names the default value)");
  // Exactly one of query, set or delete must follow reg.
  reg->require_subcommand(1);

  struct Args {
    std::string key;
    std::string value;
    std::string type = "REG_SZ";
    std::string data;
  };
  // One Args serves all three subcommands. CLI11 writes into its fields during parsing, after this
  // function has returned, so each callback shares ownership and keeps it alive.
  auto args = std::make_shared<Args>();

  auto* q = reg->add_subcommand("query", "Show a key's values and subkeys, or one value");
  windowsText(q->add_option("KEY", args->key, "Key, e.g. HKLM\\Software\\Microsoft")->required());
  auto* qValue = windowsText(q->add_option("VALUE", args->value, "Value name"));
  // count() tells an omitted VALUE from a given one: an omitted VALUE lists the whole key, while
  // "@" picks the default value.
  q->callback([&context, &exitCode, args, qValue] {
    exitCode = query(context, args->key, qValue->count() ? std::optional(args->value) : std::nullopt);
  });

  auto* s = reg->add_subcommand("set", "Set a value, creating the key when missing");
  windowsText(s->add_option("KEY", args->key, "Key")->required());
  windowsText(s->add_option("VALUE", args->value, "Value name")->required());
  // REG_SZ unless told; the data is always asked for: a value set without it would be an empty text the
  // user never meant.
  s->add_option("--type", args->type, "REG_SZ, REG_EXPAND_SZ, REG_DWORD, REG_BINARY, REG_MULTI_SZ, ...")
      ->capture_default_str();
  windowsText(
      s->add_option("--data", args->data, "The data: text, a number, hex bytes, or strings apart by \\0")
          ->required());
  s->callback([&context, &exitCode, args] {
    exitCode = set(context, args->key, args->value, args->type, args->data);
  });

  auto* d = reg->add_subcommand("delete", "Delete a value, or a key with all its subkeys");
  windowsText(d->add_option("KEY", args->key, "Key")->required());
  auto* dValue = windowsText(d->add_option("VALUE", args->value, "Value name"));
  // As with query, an omitted VALUE makes remove delete the key itself.
  d->callback([&context, &exitCode, args, dValue] {
    exitCode = remove(context, args->key, dValue->count() ? std::optional(args->value) : std::nullopt);
  });
}

}  // namespace corvalis::cli
