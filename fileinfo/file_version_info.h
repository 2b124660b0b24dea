#pragma once
// CFileVersionInfo: the version resource of one file — the fixed numbers as texts (VerFile,
// VerProduct, VerStructure), the flag, OS and type words as texts, and the version strings of the
// language the translation table names (or of US English when only that table has them). Setting
// FullPathName reads it; a file without a version resource turns Available False and keeps the rest.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/platform.h"

namespace corvalis::fileinfo {

class CFileVersionInfo {
 public:
  // The machine must outlive the object.
  explicit CFileVersionInfo(platform::Platform& platform) : platform_(platform) {}

  const std::string& FullPathName() const { return fullPathName_; }
  // Resolved as GetFullPathName does; an empty result changes nothing, any other is read at once.
  void SetFullPathName(std::string_view path);

  bool Available() const { return available_; }
  const std::string& FileFlags() const { return fileFlags_; }
  const std::string& FileOS() const { return fileOs_; }
  const std::string& FileType() const { return fileType_; }
  const std::string& FileSubType() const { return fileSubType_; }
  const std::string& VerFile() const { return verFile_; }
  const std::string& VerProduct() const { return verProduct_; }
  const std::string& VerStructure() const { return verStructure_; }

  // The numbered values the Properties dialog lists: 0 Language, 1 Comments, 2 Company Name, 3 File
  // Description, 4 File Version, 5 Internal Name, 6 Legal Copyright, 7 Legal Trademarks, 8 Original
  // Filename, 9 Product Name, 10 Product Version, 11 Private Build, 12 Special Build, 13 and 14
  // LegalTrademarks1 and 2. Any other number gives "".
  static constexpr int kPredefinedCount = 15;
  static std::string PredefinedName(int which);
  std::string PredefinedValue(int which) const;

  const std::string& Comments() const { return comments_; }
  const std::string& CompanyName() const { return companyName_; }
  const std::string& FileDescription() const { return m_VerDescription; }
  const std::string& FileVersion() const { return fileVersion_; }
  const std::string& InternalName() const { return internalName_; }
  const std::string& Language() const { return language_; }
  const std::string& LegalCopyright() const { return m_VerCopyright; }
  const std::string& LegalTrademarks() const { return legalTrademarks_; }
  const std::string& OriginalFilename() const { return originalFilename_; }
  const std::string& ProductName() const { return productName_; }
  const std::string& ProductVersion() const { return productVersion_; }
  const std::string& PrivateBuild() const { return privateBuild_; }
  const std::string& SpecialBuild() const { return specialBuild_; }

  // Reads the version resource again.
  void Refresh();

 private:
  platform::Platform& platform_;
  std::string fullPathName_;
  bool available_ = false;
  std::string fileFlags_, fileOs_, fileType_, fileSubType_;
  std::string verFile_, verProduct_, verStructure_;
  std::string comments_, companyName_, m_VerDescription, fileVersion_, internalName_, language_;
  std::string m_VerCopyright, legalTrademarks_, originalFilename_, productName_, productVersion_;
  std::string privateBuild_, specialBuild_, legalTrademarks1_, legalTrademarks2_;
};

// The version numbers as the Properties dialog writes them: major, "." and minor with two digits, "."
// and then the build with two digits followed at once by the private number with two, or, for build
// 0, the private number with four digits (5.0.2195.6717 gives 5.00.21956717; 4.0.0.950 4.00.0950).
std::string VersionNumbersText(std::uint32_t mostSignificant, std::uint32_t leastSignificant);

// The texts of the fixed information's words.
std::string FileFlagsText(std::uint32_t flags);
std::string FileOsText(std::uint32_t os);
std::string FileTypeText(std::uint32_t type);
// "" for the subtypes of other types and for subtypes without a text (the member keeps its value).
std::string FileSubTypeText(std::uint32_t type, std::uint32_t subtype);

}  // namespace corvalis::fileinfo
