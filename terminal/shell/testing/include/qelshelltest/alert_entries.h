#pragma once

// Price alerts as a test writes them: a code of up to 4 characters and the bounds.

#include <algorithm>
#include <cstring>
#include <initializer_list>

#include "qelshellcore/quote_arrays.h"

namespace storetest {

inline qel::AlertEntry Alert(const char* code, int upper, int lower) {
  qel::AlertEntry entry;
  std::memset(entry.code, ' ', sizeof entry.code);
  std::memcpy(entry.code, code, std::min(sizeof entry.code, std::strlen(code)));
  entry.nUpper = upper;
  entry.nLower = lower;
  return entry;
}

inline qel::CAlertEntryArray Alerts(std::initializer_list<qel::AlertEntry> entries) {
  qel::CAlertEntryArray alerts;
  for (const qel::AlertEntry& entry : entries) alerts.Add(entry);
  return alerts;
}

}  // namespace storetest
