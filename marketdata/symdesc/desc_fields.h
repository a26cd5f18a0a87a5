#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace glintel {

// The fields of a data line. Fields are separated by commas and a run of
// commas counts as one separator, so empty fields do not exist: the fields
// after an empty one move forward.
std::vector<std::string_view> SplitFields(std::string_view line);

// Copies `text` into a fixed-width field: cut to `width`, blank-padded.
void CopyField(char* field, std::size_t width, std::string_view text);

// A whole number at `position` after white space, with an optional sign;
// values beyond 32 bits saturate. Nothing when no digit follows. `position`
// moves past the number.
std::optional<std::int32_t> ScanNumber(std::string_view text, std::size_t& position);

// The leading number of a field, 0 when it has none (the C library's atoi).
std::int32_t FieldNumber(std::string_view text);

inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Up to `slots` sector numbers from the fields that begin with a digit;
// the slots not read stay 0.
void ReadSectors(const std::vector<std::string_view>& fields, std::size_t first, std::uint16_t* sectors,
                 std::size_t slots);

}  // namespace glintel
