/*
 * Implements the machine subcommands. create writes a new machine folder from options, attach
 * builds one from a mounted Windows installation, info prints the machine in use, and restart runs
 * the platform's restart and can wait for the programs it started. create goes through describe,
 * which parses --windows and each --drive via parseDriveOption into a MachineDescription. It then
 * makes host folders for the drives, writes the description, opens the machine and builds its
 * skeleton, in that order. info and restart use the platform the context opens and return
 * kExitUsage when there is none. Each subcommand's options live in a shared_ptr held by its
 * callback, which writes the exit code through exitCode.
 */
#include "cli/machine_commands.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <ostream>
#include <sstream>

#include "cli/text_edge.h"
#include "platform/machine_setup.h"
#include "platform/restart.h"
#include "setup/attach.h"

namespace corvalis::cli {
namespace fs = std::filesystem;
using platform::Drive;
using platform::DriveKind;
using platform::MachineDescription;

namespace {

// The defaults describe an NT-family Windows 5.0.2195 machine for Administrator with only drive C;
// capture_default_str shows them in the help.
struct CreateOptions {
  std::string dir;
  std::string windows = "5.0.2195";
  int platformId = 2;
  std::string user = "Administrator";
  std::vector<std::string> drives;
};

// "C=fixed,NTFS,PATH" (PATH optional: drives/C inside the machine folder).
bool parseDriveOption(const std::string& text, Drive& drive, std::string& error) {
  const auto eq = text.find('=');
  // The '=' must be the second character, so the letter is exactly one alphabetic character.
  // 'D=cdrom,CDFS' passes, while 'DD=cdrom,CDFS' and '=cdrom' fail.
  if (eq != 1 || !std::isalpha(static_cast<unsigned char>(text[0]))) {
    error = "--drive takes LETTER=KIND,FILESYSTEM[,PATH], e.g. D=cdrom,CDFS";
    return false;
  }
  // The letter is upper-cased, so 'd=...' and 'D=...' fill the same map key.
  drive.letter = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
  std::vector<std::string> parts;
  std::stringstream in(text.substr(2));
  // The text after 'X=' is split on commas. getline yields no empty field after a trailing comma,
  // so 'D=cdrom,CDFS,' gives two parts.
  for (std::string part; std::getline(in, part, ',');) parts.push_back(part);
  if (parts.size() < 2 || parts.size() > 3) {
    error = "--drive takes LETTER=KIND,FILESYSTEM[,PATH], e.g. D=cdrom,CDFS";
    return false;
  }
  const auto kind = platform::driveKindFromWord(parts[0]);
  if (!kind) {
    error = "unknown drive kind '" + parts[0] + "' (fixed removable cdrom network ramdisk unavailable)";
    return false;
  }
  drive.kind = *kind;
  drive.fileSystem = parts[1];
  // Without PATH the host root is relative, for example drives/D for D; createMachine resolves
  // relative roots against the machine folder.
  drive.hostRoot = parts.size() == 3 ? fs::path(parts[2]) : fs::path("drives") / std::string(1, drive.letter);
  return true;
}

// Fills d from o and returns false with error set at the first bad value; d may already be partly
// filled when that happens.
bool describe(const CreateOptions& o, MachineDescription& d, std::string& error) {
  int major = 0, minor = 0, build = 0;
  // All three numbers are required: '5.1' fails and '5.1.2600' gives 5, 1 and 2600. Text after the
  // build number is ignored.
  if (std::sscanf(o.windows.c_str(), "%d.%d.%d", &major, &minor, &build) != 3) {
    error = "--windows takes major.minor.build, e.g. 5.0.2195";
    return false;
  }
  if (o.platformId != 1 && o.platformId != 2) {
    error = "--platform is 2 (NT family) or 1 (the 9x family)";
    return false;
  }
  d.platformId = o.platformId;
  d.major = major;
  d.minor = minor;
  d.build = build;
  d.user = o.user;
  // Where each family puts Windows: NT 4.0 and 2000 use C:\WINNT, XP and the 9x family C:\WINDOWS.
  const bool winnt = o.platformId == 2 && (major < 5 || (major == 5 && minor == 0));
  d.windowsFolder = winnt ? "C:\\WINNT" : "C:\\WINDOWS";
  d.systemFolder = d.windowsFolder + (o.platformId == 2 ? "\\system32" : "\\SYSTEM");
  // C is entered first, so --drive C=... replaces it. A letter given twice keeps the last one.
  d.drives['C'] = Drive{'C', DriveKind::Fixed, "NTFS", "drives/C", std::nullopt, "", 0};
  for (const auto& text : o.drives) {
    Drive drive;
    if (!parseDriveOption(text, drive, error)) return false;
    d.drives[drive.letter] = drive;
  }
  return true;
}

int createMachine(const CreateOptions& o, CliContext& context) {
  const fs::path dir = fs::absolute(o.dir);
  // The check comes before any folder is created or written, so an existing machine folder is left
  // untouched.
  if (fs::exists(dir / "machine.ini")) {
    context.err << "corvalis: " << hostText((dir / "machine.ini").string())
                << " exists already; a machine is kept\n";
    return kExitFailed;
  }
  MachineDescription d;
  std::string error;
  if (!describe(o, d, error)) {
    context.err << "corvalis: " << hostText(error) << "\n";
    return kExitUsage;
  }
  for (const auto& [letter, drive] : d.drives) {
    // Drives are made empty; a cdrom stays without a disc until files are put on it.
    if (drive.kind == DriveKind::CdRom || drive.kind == DriveKind::Removable) continue;
    std::error_code ec;
    // Absolute host roots are used as given and relative ones go under the machine folder. A
    // folder that already exists is not an error.
    fs::create_directories(drive.hostRoot.is_absolute() ? drive.hostRoot : dir / drive.hostRoot, ec);
    if (ec) {
      context.err << "corvalis: cannot create drive " << letter << ": " << hostText(ec.message()) << "\n";
      return kExitFailed;
    }
  }
  // The description is written first, then the folder is opened as a machine, then the skeleton is
  // built on it. A failure at a later step leaves the earlier steps' files in place.
  if (!platform::Machine::writeDescription(dir, d, error)) {
    context.err << "corvalis: " << hostText(error) << "\n";
    return kExitFailed;
  }
  auto machine = platform::Platform::open(dir, error);
  if (!machine || !platform::createMachineSkeleton(*machine, error)) {
    context.err << "corvalis: " << hostText(error) << "\n";
    return kExitFailed;
  }
  context.out << "Created machine " << hostText(dir.string()) << " (Windows " << o.windows << ")\n";
  return kExitOk;
}

struct AttachOptions {
  std::string dir;
  std::string windows;
  std::string source;
  std::string user;
};

int attachInstallation(const AttachOptions& o, CliContext& context) {
  setup::AttachRequest request;
  request.partition = o.windows;
  // --source is left unset when empty, while an empty --user is passed on as it is.
  if (!o.source.empty()) request.source = fs::path(o.source);
  request.user = o.user;
  std::string error;
  const auto installation = setup::readInstallation(request, error);
  if (!installation || !setup::attachMachine(o.dir, *installation, error)) {
    context.err << "corvalis: " << hostText(error) << "\n";
    return kExitFailed;
  }
  const auto& d = installation->description;
  // The service pack follows the build only when it is non-empty, for example '5.1.2600 Service
  // Pack 2'.
  context.out << "Attached machine " << hostText(fs::absolute(o.dir).string()) << ": Windows " << d.major
              << '.' << d.minor << '.' << d.build << (d.servicePack.empty() ? "" : " " + d.servicePack)
              << " in " << d.windowsFolder << ", user " << d.user << "\n";
  for (const auto& note : installation->notes) context.out << note << "\n";
  return kExitOk;
}

// Inserts a comma every three digits from the right. For 1234567, commas go in at index 4 and then
// index 1, giving 1,234,567. Numbers of three digits or fewer come back unchanged.
std::string groupDigits(std::uint64_t n) {
  std::string s = std::to_string(n);
  for (int i = static_cast<int>(s.size()) - 3; i > 0; i -= 3) s.insert(static_cast<std::size_t>(i), ",");
  return s;
}

// Returns kExitUsage when the context has no platform; otherwise it prints every field and returns
// kExitOk.
int machineInfo(CliContext& context) {
  auto* p = context.platform();
  if (!p) return kExitUsage;
  const auto& d = p->machine().description();
  auto& out = context.out;
  out << "Machine:        " << hostText(p->machine().folder().string()) << "\n";
  out << "Windows:        " << d.major << '.' << d.minor << '.' << d.build
      << (d.servicePack.empty() ? "" : " " + d.servicePack)
      << (d.platformId == 2 ? " (NT family)" : " (9x family)")
      << (d.offline ? ", an offline installation" : "") << "\n";
  out << "Windows folder: " << d.windowsFolder << "\n";
  out << "System folder:  " << d.systemFolder << "\n";
  out << "User:           " << d.user << (d.shutdownRight ? "" : " (no shutdown right)") << "\n";
  out << "AppFolder:      " << d.appFolder << "\n";
  // With no hives, the machine's own registry file is shown; otherwise each hive's key and host
  // file is listed instead.
  if (d.hives.empty()) {
    out << "Registry:       " << hostText(p->machine().registryPath().string()) << "\n";
  } else {
    out << "Registry:       the installation's hives\n";
    for (const auto& hive : d.hives) out << "  " << hive.key << "  " << hostText(hive.file.string()) << "\n";
  }
  out << "Drives:\n";
  for (const auto& [letter, drive] : p->machine().drives()) {
    const std::string root = std::string(1, letter) + ":\\";
    // A drive that returns no volume information is printed with '(no medium)'; free space is
    // printed only when it is known.
    const auto volume = p->files().volumeInformation(root);
    const auto space = p->files().diskFreeSpace(root);
    out << "  " << root << "  " << platform::driveKindWord(drive.kind) << "  "
        << (volume ? volume->fileSystem : std::string("(no medium)"));
    if (space) out << "  " << groupDigits(space->totalFreeBytes) << " bytes free";
    out << "  " << hostText(drive.hostRoot.string());
    if (drive.attributes == platform::AttributeStore::Ntfs3g)
      out << "  (attributes and short names from NTFS)";
    out << "\n";
  }
  return kExitOk;
}

int machineRestart(CliContext& context, bool waitForLogon) {
  auto* p = context.platform();
  if (!p) return kExitUsage;
  const auto report = platform::restartMachine(*p);
  for (const auto& line : report.lines) context.out << line << "\n";
  // Flushing makes the report visible before a possibly long wait for the started programs.
  context.out.flush();
  // The logon's programs (Protect among them) may ask questions; waiting lets a script see them end.
  if (waitForLogon)
    for (const std::uint32_t id : report.started) (void)p->launcher().waitFor(id, -1);
  // The exit code depends only on the report's failure count, whether or not the command waited.
  return report.failures == 0 ? kExitOk : kExitFailed;
}

}  // namespace

void addMachineCommands(CLI::App& app, CliContext& context, int& exitCode) {
  auto* machine = app.add_subcommand("machine", "Create, attach, describe and restart machines");
  // require_subcommand(1) makes 'corvalis machine' without a verb a parse error.
  machine->require_subcommand(1);

  auto options = std::make_shared<CreateOptions>();
  auto* create = machine->add_subcommand("create", "Create a new, empty machine in DIR");
  create->add_option("DIR", options->dir, "Folder of the new machine")->required();
  create->add_option("--windows", options->windows, "Windows version major.minor.build")
      ->capture_default_str();
  create->add_option("--platform", options->platformId, "2 NT family, 1 the 9x family")
      ->capture_default_str();
  create->add_option("--user", options->user, "The logged-on user")->capture_default_str();
  create->add_option("--drive", options->drives, "Another drive: LETTER=KIND,FILESYSTEM[,HOSTPATH]");
  create->callback([&context, &exitCode, options] { exitCode = createMachine(*options, context); });

  auto attach = std::make_shared<AttachOptions>();
  auto* attachCommand =
      machine->add_subcommand("attach", "Make a mounted Windows installation (drive C) a machine in DIR");
  attachCommand->add_option("DIR", attach->dir, "Folder of the new machine")->required();
  attachCommand->add_option("--windows", attach->windows, "The mounted Windows partition")->required();
  attachCommand->add_option("--source", attach->source, "A CD or folder of installation files: drive D");
  attachCommand->add_option("--user", attach->user, "The user whose profile to use (default: the newest)");
  attachCommand->callback([&context, &exitCode, attach] { exitCode = attachInstallation(*attach, context); });

  machine->add_subcommand("info", "Describe the machine in use")->callback([&context, &exitCode] {
    exitCode = machineInfo(context);
  });
  // The flag lives in a shared_ptr because CLI11 writes it during parse, after this function
  // returns; the callback reads it when restart runs.
  auto waitForLogon = std::make_shared<bool>(false);
  auto* restart =
      machine->add_subcommand("restart", "Restart the machine: pending file moves, then the Run programs");
  restart->add_flag("--wait", *waitForLogon, "Wait until the programs the logon started have ended");
  restart->callback(
      [&context, &exitCode, waitForLogon] { exitCode = machineRestart(context, *waitForLogon); });
}

}  // namespace corvalis::cli
