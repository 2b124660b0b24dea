// The explanatory texts of the tabs. Start-up sets them; "\r" is the one carriage return the labels
// break lines at.
#include <string>

#include "app/form1.h"

namespace corvalis::app {

namespace {
// The title is copied once into a std::string, so each text below can splice it in with + and all
// of them show the same value.
const std::string kTitle = support::AppTitle;
}  // namespace

std::string InflateInstructionsText() {
  // Adjacent literals are joined at compile time. The first + then joins that literal to kTitle
  // through std::string's operator+, and each later + appends to the growing std::string, which is
  // built again on every call.
  return "Compressed files have an underscore at the end of the file extension name, such as Msnfind.ex_. "
         "The compressed file cannot be installed without inflating (expanding) the file first.\r\r"
         "1) To inflate a file click on File to Inflate and located the compress file.\r\r"
         "2) Once a file is selected click on Destination Folder and tell " +
         kTitle + " what folder you want the file installed to.\r\r3) Click on Inflate the File and " +
         kTitle + " will inflate and install the file.";
}

// This text has no title. It is one literal joined at compile time and returned as a new
// std::string.
std::string QuickScanIntroText() {
  return "Quick Scan will find files that may not be written for your Windows version; files that have been "
         "added deleted, zero byte, and Read Only in the System folder.";
}

// The runs of spaces after each \r\r are part of the text and indent the start of each paragraph.
// kTitle appears three times, the last time ending the text.
std::string AboutVersionConflictsText() {
  return "         File version conflicts are the cause of most screen freezes and General Protection "
         "Faults.\r\r          " +
         kTitle +
         " offers several ways to find and fix these conflicts. It also offers you a way to find corrupted, "
         "altered or replaced files.\r\r          " +
         kTitle +
         " also allows you to Align your software so that your programs load quicker.\r\r         Please "
         "review the help file for information about file versions, Aligning programs, and how to use " +
         kTitle;
}

// The \r after "It is recommended that" makes the title begin a new line.
std::string WeeklyCheckAdviceText() {
  return "It is recommended that \r" + kTitle +
         " be used to check your System files about once a week. Do not use the Save files until you are "
         "sure that all System files are the correct version for your System";
}

// Three \r\r breaks give four paragraphs before the last one, and kTitle is spliced into that last
// paragraph twice.
std::string AboutCrcText() {
  return "This utility uses a 16 bit cyclic redundancy check (CRC) on files. CRCs can be stored as hex or "
         "decimal format. For the purpose of making it easier to understand, think of a CRC as a CheckSum. "
         "However a CRC is much more accurate.\r\r"
         "CRCs can tell you a lot about a files condition. It can tell you if the file is corrupted or has "
         "been attached by a virus.\r\r"
         "How this all works is very simple. If you change a single charactor in a file the CRC will "
         "change. If you change the letter \"A\" to \"a\" the CRC changes, even though the byte size of the "
         "file does not change. If you modify anything in the file the CRC will change. If a virus enters a "
         "file the CRC will change.\r\r"
         "First make sure your system is running properly, without errors. Then save the CRCs, at any time "
         "in the future you think a System file may have become corrupted click on Check System Files and " +
         kTitle +
         " will verify the System files for you. If you add additional files to the System directory check "
         "the box Update CRCs for System Files and " +
         kTitle + " will create a new list of files and their CRCs.";
}

// No kTitle is used here, so the whole text is adjacent literals joined at compile time. The space
// before the \r\r stays in the text.
std::string CleanSystemFolderIntroText() {
  return "This utility may take some time to run, depending on how many files are on your system. Each file "
         "must be placed in memory in order to discover what dependencies it has. \r\r"
         "Once you have archived unused DLLs, do not delete them until you are 100% sure they are not needed "
         "by any software. Dependencies may not be discovered in 16 bit dll. A 32 bit program can hide calls "
         "made to a DLL, so the dependency may also be hidden.";
}

// This is a single paragraph with no line breaks and no title.
std::string FindDependenciesIntroText() {
  return "Use the utility to help find errors in DLLs. If a progam gets an error message pointing to a DLL, "
         "use the Find File to View to locate the program causing the error message. Then walk through the "
         "list looking to the DLL that has the problem. Check the Imports and Exports between the program, "
         "the DLL, back to the Kernel32.dll.";
}

// This is a single paragraph that points to the help file section instead of repeating the Find
// Dependencies instructions.
std::string ImportsExportsIntroText() {
  return "This utility to used in conjunction with the Find Dependencies utility. To learn how to use these "
         "utilities read the help file section Find Dependencies.";
}

}  // namespace corvalis::app
