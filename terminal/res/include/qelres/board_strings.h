#pragma once

#include <cstdint>

namespace qelres {

// The price board view's texts.
inline constexpr std::uint32_t kBoardPrintFooter = 12053;  // the service line of a printed board
// The dialog "Select substitutive Browsing Area" (template 202).
inline constexpr std::uint32_t kSelectAreaCaption = 23000;
inline constexpr std::uint32_t kSelectAreaGroup = 23001;
inline constexpr std::uint32_t kSelectAreaLeft = 23002;
inline constexpr std::uint32_t kSelectAreaUp = 23003;
inline constexpr std::uint32_t kSelectAreaRight = 23004;
inline constexpr std::uint32_t kSelectAreaDown = 23005;
inline constexpr std::uint32_t kSelectAreaOk = 23006;
inline constexpr std::uint32_t kSelectAreaCancel = 23007;

}  // namespace qelres
