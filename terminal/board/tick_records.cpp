/*
 * Fetches a quote's stored ticks, or its one-minute records turned into ticks, and tells whether
 * two times share a day number. A read asks the store for its count, fills a buffer sized from
 * that count, and cuts the result to the records actually delivered.
 */
#include "qelboardcore/tick_records.h"

#include <algorithm>
#include <ctime>
#include <new>

#include "cormist/da32.h"
#include "platform/message_box.h"
#include "tessary/tessary.h"

namespace qel {

bool ReadQuoteTicks(const char* code, bool minutes, std::vector<Stru_TickRec>& records, const char* failureText) {
  const int stored = minutes ? TessaryGetNumberOfMinQuoteTick(code) : TessaryGetNumberOfQuoteTick(code);
  const std::size_t room = static_cast<std::size_t>(std::max(stored, 0)) + 5;
  try {
    std::vector<Stru_TickRec> read;
    int got = 0;
    if (minutes) {
      std::vector<Stru_MinTickRec> minuteRecords(room);
      got = stored > 0 ? TessaryGetAllDataOfMinQuoteTick(code, reinterpret_cast<char*>(minuteRecords.data())) : 0;
      // A negative result becomes an empty list, and a result above the count asked for is cut
      // back to it.
      got = std::clamp(got, 0, std::max(stored, 0));
      read.resize(static_cast<std::size_t>(got));
      for (int i = 0; i < got; ++i) {
        const Stru_MinTickRec& minute = minuteRecords[static_cast<std::size_t>(i)];
        Stru_TickRec& tick = read[static_cast<std::size_t>(i)];
        tick.time = minute.time;
        tick.price = minute.price;
        tick.volume = minute.volume;
      }
    } else {
      read.resize(room);
      got = stored > 0 ? TessaryGetAllDataOfQuoteTick(code, reinterpret_cast<char*>(read.data())) : 0;
      read.resize(static_cast<std::size_t>(std::clamp(got, 0, std::max(stored, 0))));
    }
    // The caller's vector is replaced only after everything is read, so it keeps its old content
    // when memory runs out.
    records = std::move(read);
    return true;
  } catch (const std::bad_alloc&) {
    if (failureText) platform::ShowMessageBox(failureText, platform::MB_OK);
    cormist::RecordCurrentException();
    return false;
  }
}

// Only the local day number is compared: 1 March and 1 April count as the same day.
bool SameDayOfMonth(std::int32_t a, std::int32_t b) {
  const std::time_t ta = a, tb = b;
  std::tm la{}, lb{};
  localtime_r(&ta, &la);
  localtime_r(&tb, &lb);
  return la.tm_mday == lb.tm_mday;
}

}  // namespace qel
