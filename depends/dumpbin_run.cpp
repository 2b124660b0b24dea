/*
 * Runs Dumpbin.exe on a module into a dump file under the Windows folder, reads such a dump back
 * as lines, and deletes it. It also builds the header line and the small text tests the listings
 * use to tell rows apart. RunDumpbin, ReadDump and DeleteDump each build the dump's path as
 * WindowsFolder plus the relative name they are given, so a caller runs, reads and then deletes a
 * dump by passing the same constant to each.
 */
#include "depends/dumpbin_run.h"

#include "platform/file_time.h"
#include "platform/regional.h"

namespace corvalis::depends {

void RunDumpbin(app::Form1& form, const char* dump, std::string_view option, const std::string& module) {
  auto& sys = form.sys();
  auto& files = sys.platform().files();
  const std::string out = sys.WindowsFolder + dump;
  (void)files.deleteFile(out);
  // The dumper writes into the Temp folder; a machine without one gets it, as the other tools do.
  const std::string temp = sys.WindowsFolder + "\\Temp";
  if (!sys.FolderExists(temp)) (void)files.createDirectory(temp);
  // The module is passed by its short path, so a path with blanks stays a single argument on the
  // command line.
  const std::string command = sys.SystemFolder + "\\Dumpbin.exe /OUT:" + out + " " + std::string(option) +
                              " " + sys.ShortPathOf(module);
  (void)sys.RunAndWait(command, platform::kSwHide);
}

std::vector<std::string> ReadDump(app::Form1& form, const char* dump) {
  auto& sys = form.sys();
  std::string text;
  std::vector<std::string> lines;
  if (sys.platform().files().readFile(sys.WindowsFolder + dump, text) != platform::kErrorSuccess)
    return lines;
  std::string_view rest = text;
  // Splits on LF and drops one CR before it, so "a\r\nb\n" gives "a" and "b" with no trailing
  // empty line, because rest is empty after the last LF; a text with no final LF still yields its
  // last line through the npos break.
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.emplace_back(line);
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  return lines;
}

void DeleteDump(app::Form1& form, const char* dump) {
  auto& sys = form.sys();
  (void)sys.platform().files().deleteFile(sys.WindowsFolder + dump);
}

std::string HeaderLine(app::Form1& form, const std::string& path) {
  auto& sys = form.sys();
  std::string when;
  // With no stat result the date part stays empty, and the line still ends in its label.
  if (const auto data = sys.platform().files().stat(path)) {
    const auto regional = platform::RegionalSettings::read(sys.platform().registry());
    when = regional.generalDate(platform::localTimeOf(data->lastWriteTime));
  }
  return path + ":   Version:   " + sys.FileVersionString(path) + "   File Date Time:   " + when;
}

bool EndsWith(std::string_view text, std::string_view tail) {
  // A tail longer than the text is ruled out first, so the offset given to substr cannot go below
  // zero.
  return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

bool EndsWithModuleExtension(std::string_view lowerText) {
  return EndsWith(lowerText, ".dll") || EndsWith(lowerText, ".drv") || EndsWith(lowerText, ".ocx");
}

std::string WithoutLeadingBlanks(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  return first == std::string_view::npos ? std::string() : std::string(text.substr(first));
}

std::string TailFromLastBlank(std::string_view text) {
  const std::size_t blank = text.rfind(' ');
  // For "   0 00001000 FromA" this gives " FromA" with its blank; callers either prefix their
  // indentation or drop the blank with substr(1).
  return std::string(blank == std::string_view::npos ? text : text.substr(blank));
}

}  // namespace corvalis::depends
