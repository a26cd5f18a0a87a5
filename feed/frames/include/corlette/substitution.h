#pragma once

// The substitution stage: two 16-column tables drawn from the run-time
// generator with the feed's seed, and the 32 variants that run over a
// scrambled frame while a "D" frame has switched substitution on.

#include <array>
#include <cstdint>
#include <span>

#include "platform/export.h"
#include "platform/msvc_random.h"

namespace corlette {

class QZ_EXPORT SubstitutionTables {
 public:
  using Column = std::array<std::uint8_t, 256>;

  // Draws both tables from `random`, which the caller has seeded.
  explicit SubstitutionTables(platform::MsvcRandom& random);

  // The tables of the feed's seed, built once.
  static const SubstitutionTables& Feed();

  // forward[c][row] is the value placed at row; inverse[c][value] its row.
  const Column& Forward(int column) const { return m_forward[column]; }
  const Column& Inverse(int column) const { return m_inverse[column]; }

 private:
  std::array<Column, 16> m_forward{};
  std::array<Column, 16> m_inverse{};
};

enum class SubstitutionDirection {
  kRead,   // intake: undoes what the server applied
  kWrite,  // server side: the opposite table
};

// Runs variant `variant` (0 to 31) over `frame` with the "D" area `area`.
QZ_EXPORT void ApplyVariant(std::span<std::uint8_t> frame, int variant, int area, SubstitutionDirection direction,
                            const SubstitutionTables& tables = SubstitutionTables::Feed());

// What a "D" frame carries (L >= 17): the key index (0 to 127; 64 or more
// switches substitution off) and the area (0 to 7).
struct SubstitutionKey {
  int index;
  int area;
};
QZ_EXPORT SubstitutionKey ReadSubstitutionKey(std::span<const std::uint8_t> frame);

}  // namespace corlette
