// Reads that must not compile: each CORVALIS_MISUSE_* case is compiled on its own by the tests in
// pe/CMakeLists.txt, which expect the compiler to refuse it; without a case the file compiles.
#include "pe/pe_format.h"

namespace corvalis::pe {

struct Small {
  static constexpr std::size_t kSize = 4;
  static constexpr Field<Small, std::uint16_t, 2> last{};
  static constexpr Field<Small, std::uint32_t, 2> past{};  // bytes 2 to 5 of a 4-byte record
};

std::uint16_t lastWord(const Record<Small>& r) { return r[Small::last]; }

#ifdef CORVALIS_MISUSE_WRONG_RECORD
std::uint32_t wrongRecord(const Record<format::FileHeader>& r) { return r[format::ExportDirectory::name]; }
#endif
#ifdef CORVALIS_MISUSE_PAST_END
std::uint32_t pastEnd(const Record<Small>& r) { return r[Small::past]; }
#endif
#ifdef CORVALIS_MISUSE_PAST_END_AT
std::optional<std::uint32_t> pastEndAt(const ByteSource& s) { return fieldAt(s, 0, Small::past); }
#endif

}  // namespace corvalis::pe
