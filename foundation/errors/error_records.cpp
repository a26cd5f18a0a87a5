// The 64 thread records and the process-wide record of the last code.
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <mutex>

#include "cormist/da32.h"
#include "internal.h"
#include "platform/last_error.h"

namespace {

constexpr std::uint32_t kLastErrorFlag = 0x20000000;
constexpr int kProcessRecord = kDa32ThreadRecords;

Da32ErrInfo g_records[kDa32ThreadRecords + 1] = {};
std::mutex g_processMutex;

std::uint32_t CurrentThreadId() { return static_cast<std::uint32_t>(::syscall(SYS_gettid)); }

// A thread holds its record until it ends; then the record is cleared and free
// again, so a long-running program never runs out of records and a new thread
// never sees a finished thread's code.
struct RecordClaim {
  Da32ErrInfo* record = nullptr;
  bool tried = false;

  ~RecordClaim() {
    if (!record) return;
    record->code = 0;
    record->module = nullptr;
    std::atomic_ref<std::uint32_t>(record->threadId).store(0, std::memory_order_release);
  }
};

thread_local RecordClaim t_claim;

Da32ErrInfo* ThreadRecord() {
  if (t_claim.record || t_claim.tried) return t_claim.record;
  const std::uint32_t self = CurrentThreadId();
  for (int i = 0; i < kDa32ThreadRecords; ++i) {
    std::uint32_t expected = 0;
    if (std::atomic_ref<std::uint32_t>(g_records[i].threadId)
            .compare_exchange_strong(expected, self, std::memory_order_acq_rel)) {
      g_records[i].code = 0;
      g_records[i].module = nullptr;
      t_claim.record = &g_records[i];
      return t_claim.record;
    }
  }
  // All taken: this thread uses the process-wide record only. It tries again
  // on a later call, since records come free as threads end.
  return nullptr;
}

void Record(Da32Module module, std::uint32_t code) {
  platform::SetLastError(code | kLastErrorFlag);
  if (Da32ErrInfo* own = ThreadRecord()) {
    own->code = code;
    own->module = module;
  }
  std::lock_guard lock(g_processMutex);
  g_records[kProcessRecord].code = code;
  g_records[kProcessRecord].module = module;
}

Da32ErrInfo ProcessRecord() {
  std::lock_guard lock(g_processMutex);
  return g_records[kProcessRecord];
}

}  // namespace

extern "C" {

void _da32SetErrCode(std::uint32_t code, const char*, int) { Record(nullptr, code); }

void _da32SetDllErrCode(Da32Module module, std::uint32_t code, const char*, int) { Record(module, code); }

int da32ResetErrCode() {
  platform::SetLastError(kLastErrorFlag);
  Da32ErrInfo* own = ThreadRecord();
  {
    std::lock_guard lock(g_processMutex);
    g_records[kProcessRecord].code = 0;
  }
  if (!own) return -1;
  own->code = 0;
  return 0;
}

std::uint32_t da32GetErrCode() {
  if (Da32ErrInfo* own = ThreadRecord()) return own->code;
  return ProcessRecord().code;
}

Da32ErrInfo* da32GetErrInfo(std::uint32_t* code) {
  Da32ErrInfo* own = ThreadRecord();
  std::uint32_t value = own ? own->code : ProcessRecord().code;
  if (code) *code = value;
  return own;
}

}  // extern "C"

namespace cormist {

const Da32ErrInfo* ErrInfoTable() { return g_records; }

// The code to show for the calling thread and the module stored with it.
Da32ErrInfo ShownRecord() {
  if (Da32ErrInfo* own = ThreadRecord()) return *own;
  return ProcessRecord();
}

// da32GetString's choice: the first record whose code is the id or 0, else
// the process-wide record.
Da32Module ModuleForId(std::uint32_t id) {
  for (int i = 0; i < kDa32ThreadRecords; ++i) {
    std::uint32_t code = std::atomic_ref<std::uint32_t>(g_records[i].code).load(std::memory_order_relaxed);
    if (code == id || code == 0) return g_records[i].module;
  }
  return ProcessRecord().module;
}

}  // namespace cormist
