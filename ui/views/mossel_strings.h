#pragma once

// The library's own texts: the list view's print dialog and printed pages.

#include <string>

#include "platform/string_table.h"

namespace mossel {

inline constexpr unsigned IDS_LIST_PRINT_ALL = 100;        // Total %d Records
inline constexpr unsigned IDS_LIST_PRINT_RANGE = 101;
inline constexpr unsigned IDS_LIST_PRINT_SELECTION = 102;
inline constexpr unsigned IDS_LIST_PRINT_RECORDS = 103;    // Record: %d to %d
inline constexpr unsigned IDS_LIST_PRINT_DATE = 104;       // Date: %d/%d/%d
inline constexpr unsigned IDS_LIST_PRINT_PAGE = 105;       // Page %d
inline constexpr unsigned IDS_LIST_PRINT_CAPTION = 23110;
inline constexpr unsigned IDS_LIST_PRINT_PRINTER = 23111;
inline constexpr unsigned IDS_LIST_PRINT_PDF = 23112;
inline constexpr unsigned IDS_LIST_PRINT_FILE = 23113;
inline constexpr unsigned IDS_LIST_PRINT_COPIES = 23114;
inline constexpr unsigned IDS_LIST_PRINT_RANGE_GROUP = 23115;
inline constexpr unsigned IDS_LIST_PRINT_FROM = 23116;
inline constexpr unsigned IDS_LIST_PRINT_TO = 23117;
inline constexpr unsigned IDS_LIST_PRINT_OK = 23118;
inline constexpr unsigned IDS_LIST_PRINT_CANCEL = 23119;

const platform::ResourceModule& MosselModule();

// The text of `id` with each "%d" replaced by the next number.
std::string FormatNumbers(unsigned id, std::initializer_list<long long> numbers);

}  // namespace mossel
