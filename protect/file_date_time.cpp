/*
 * Writes a file's last-write time as regional general date text, and reads such text back.
 * ReadDateTime drives a PictureReader over the text, first with the short-date picture and then,
 * if text remains, a blank and the time picture. The reader's cursor moves through literal text,
 * numbers, month names and AM/PM symbols, filling a SystemTime field by field. Afterwards a
 * 12-hour time is turned into 24 hours, and realDate rejects impossible dates and times.
 */
#include "protect/file_date_time.h"

#include <array>
#include <cctype>

#include "codepage/codepage.h"

namespace corvalis::protect {
namespace {

constexpr std::array<const char*, 12> kMonthNames{"January",   "February", "March",    "April",
                                                  "May",       "June",     "July",     "August",
                                                  "September", "October",  "November", "December"};

// These are the letters a picture uses for fields; any other character outside quotes must appear
// in the text exactly as written.
bool isPictureLetter(char c) {
  return c == 'd' || c == 'M' || c == 'y' || c == 'h' || c == 'H' || c == 'm' || c == 's' || c == 't';
}

// Reads a text against a date or time picture, the reverse of the formatting of platform/regional.h.
class PictureReader {
 public:
  PictureReader(std::string_view text, const platform::RegionalSettings& regional)
      : text_(text), regional_(regional) {}

  // Walks the picture once, taking text from the cursor. Runs of one letter form a single field
  // ("yyyy" is 'y' with n = 4). It fails at the first part that does not match and leaves the
  // cursor where it stopped.
  bool read(std::string_view picture, platform::SystemTime& t) {
    std::size_t i = 0;
    while (i < picture.size()) {
      const char c = picture[i];
      if (c == '\'') {  // quoted text, '' being one quote
        // A doubled quote inside quotes adds one quote. An unterminated quote takes the rest of
        // the picture as literal text.
        std::size_t j = i + 1;
        std::string literal;
        while (j < picture.size()) {
          if (picture[j] == '\'' && j + 1 < picture.size() && picture[j + 1] == '\'') {
            literal += '\'';
            j += 2;
          } else if (picture[j] == '\'') {
            break;
          } else {
            literal += picture[j++];
          }
        }
        if (!take(literal)) return false;
        i = j + 1;
        continue;
      }
      if (!isPictureLetter(c)) {
        if (!take(std::string(1, c))) return false;
        ++i;
        continue;
      }
      std::size_t n = 1;
      while (i + n < picture.size() && picture[i + n] == c) ++n;
      if (!field(c, n, t)) return false;
      i += n;
    }
    return true;
  }
  bool atEnd() const { return pos_ == text_.size(); }
  bool takeBlank() { return take(" "); }
  // Set by a 't' field: which symbol was read, and whether the picture had one at all.
  // ReadDateTime uses both for the 12-hour conversion.
  bool pm = false;
  bool sawAmPm = false;

 private:
  bool take(std::string_view literal) {
    // The comparison is exact and case-sensitive; a literal that runs past the end gives a shorter
    // substr and fails.
    if (text_.substr(pos_, literal.size()) != literal) return false;
    pos_ += literal.size();
    return true;
  }
  // Reads 1 to maxDigits decimal digits and no sign, so no field read here can be negative.
  std::optional<int> number(std::size_t maxDigits) {
    std::size_t n = 0;
    int value = 0;
    while (pos_ + n < text_.size() && n < maxDigits &&
           std::isdigit(static_cast<unsigned char>(text_[pos_ + n]))) {
      value = value * 10 + (text_[pos_ + n] - '0');
      ++n;
    }
    if (n == 0) return std::nullopt;
    pos_ += n;
    return value;
  }
  bool word(std::string_view w) {
    // The comparison ignores case. An empty word is refused, so an empty AM or PM symbol never
    // matches.
    if (w.empty() || !codepage::ansiEqualNoCase(text_.substr(pos_, w.size()), w)) return false;
    pos_ += w.size();
    return true;
  }
  bool field(char c, std::size_t n, platform::SystemTime& t) {
    // Any run of letters passes as a day name, and it sets no field, since the day of the week is
    // not compared.
    if (c == 'd' && n >= 3) {  // a day name: letters, checked by nothing but their presence
      const std::size_t start = pos_;
      while (pos_ < text_.size() && std::isalpha(static_cast<unsigned char>(text_[pos_]))) ++pos_;
      return pos_ > start;
    }
    if (c == 'M' && n >= 3) {
      for (std::size_t m = 0; m < kMonthNames.size(); ++m) {
        const std::string_view name = kMonthNames[m];
        // "MMM" compares the three-letter prefix and "MMMM" the full name, from January on; the
        // first month that fits is taken.
        if (word(n == 3 ? name.substr(0, 3) : name)) {
          t.month = static_cast<int>(m) + 1;
          return true;
        }
      }
      return false;
    }
    if (c == 't') {
      sawAmPm = true;
      for (const auto& [symbol, isPm] :
           {std::pair{regional_.amSymbol, false}, std::pair{regional_.pmSymbol, true}}) {
        // 't' takes only the first character of the symbol and "tt" the whole symbol; AM is tried
        // before PM.
        const std::string_view s = n == 1 ? std::string_view(symbol).substr(0, 1) : std::string_view(symbol);
        if (word(s)) {
          pm = isPm;
          return true;
        }
      }
      return false;
    }
    // A year reads up to 4 digits, and every other number up to 2.
    const auto value = number(c == 'y' ? 4 : 2);
    if (!value) return false;
    switch (c) {
      case 'd':
        t.day = *value;
        break;
      case 'M':
        t.month = *value;
        break;
      case 'y':
        // Years of one or two letters pivot at 30: 29 gives 2029 and 30 gives 1930. Three or more
        // letters keep the value as read.
        t.year = n <= 2 ? (*value < 30 ? 2000 + *value : 1900 + *value) : *value;
        break;
      case 'h':
      case 'H':
        t.hour = *value;
        break;
      case 'm':
        t.minute = *value;
        break;
      case 's':
        t.second = *value;
        break;
      default:
        return false;
    }
    return true;
  }

  std::string_view text_;
  const platform::RegionalSettings& regional_;
  std::size_t pos_ = 0;
};

// Gregorian rule: 2000 is a leap year, 1900 is not.
bool isLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// The month must be 1 to 12 and the day within that month, with 29 February only in leap years.
// The hour must be below 24 and the minutes and seconds below 60.
bool realDate(const platform::SystemTime& t) {
  constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (t.month < 1 || t.month > 12 || t.day < 1) return false;
  const int days = kDays[t.month - 1] + (t.month == 2 && isLeap(t.year) ? 1 : 0);
  return t.day <= days && t.hour < 24 && t.minute < 60 && t.second < 60;
}

}  // namespace

std::string FileDateTimeText(support::System& sys, std::string_view path) {
  const auto data = sys.platform().files().stat(path);
  // A file that stat cannot read gives "".
  if (!data) return "";
  // The regional settings are read again on each call, so the text follows the settings in force
  // at that moment.
  const auto regional = platform::RegionalSettings::read(sys.platform().registry());
  return regional.generalDate(platform::localTimeOf(data->lastWriteTime));
}

std::optional<platform::SystemTime> ReadDateTime(std::string_view text,
                                                 const platform::RegionalSettings& regional) {
  platform::SystemTime t;
  // The date fields start at 0, so a picture that never sets one leaves it invalid for realDate.
  // The time fields keep SystemTime's own defaults when the text has no time.
  t.year = 0;
  t.month = 0;
  t.day = 0;
  PictureReader reader(text, regional);
  if (!reader.read(regional.shortDatePicture, t)) return std::nullopt;
  // Text after the date must be one blank and then the whole time picture, with nothing left over;
  // a text that holds only the date is accepted.
  if (!reader.atEnd()) {
    if (!reader.takeBlank() || !reader.read(regional.timePicture, t) || !reader.atEnd()) return std::nullopt;
    if (reader.sawAmPm) {
      if (t.hour < 1 || t.hour > 12) return std::nullopt;
      // Example: 12 AM gives 0, 12 PM gives 12 and 3 PM gives 15; an hour outside 1 to 12 next to
      // a symbol is rejected.
      t.hour = t.hour % 12 + (reader.pm ? 12 : 0);
    }
  }
  if (!realDate(t)) return std::nullopt;
  return t;
}

// Compares field by field and ignores any other members of SystemTime.
bool SameSecond(const platform::SystemTime& a, const platform::SystemTime& b) {
  return a.year == b.year && a.month == b.month && a.day == b.day && a.hour == b.hour &&
         a.minute == b.minute && a.second == b.second;
}

}  // namespace corvalis::protect
