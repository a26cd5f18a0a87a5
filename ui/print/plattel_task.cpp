/*
 * Lets a print task run through the platform's print loop: a small adapter passes each call of the
 * loop on to the task's virtual hook of the same name, so a derived task's overrides are the ones
 * that run. By default the preparing hook asks the platform and the others do nothing.
 */
#include "plattel/plattel_task.h"

#include "platform/print_job.h"

namespace {

// The task's hooks as the print loop's.
class TaskClient final : public platform::CPrintClient {
 public:
  explicit TaskClient(CPlattelTask* task) : m_task(task) {}
  BOOL OnPreparePrinting(platform::CPrintInfo* info) override { return m_task->OnPreparePrinting(info); }
  void OnBeginPrinting(platform::CDC* dc, platform::CPrintInfo* info) override { m_task->OnBeginPrinting(dc, info); }
  void OnPrepareDC(platform::CDC* dc, platform::CPrintInfo* info) override { m_task->OnPrepareDC(dc, info); }
  void OnPrint(platform::CDC* dc, platform::CPrintInfo* info) override { m_task->OnPrint(dc, info); }
  void OnEndPrinting(platform::CDC* dc, platform::CPrintInfo* info) override { m_task->OnEndPrinting(dc, info); }

 private:
  CPlattelTask* m_task;
};

}  // namespace

CPlattelTask::CPlattelTask() {
  // A job that is running keeps its own flag.
  if (!platform::IsPrintJobRunning()) platform::SetPrintUserAbort(FALSE);
}

CPlattelTask::~CPlattelTask() = default;

void CPlattelTask::DoPrintTask(platform::CWnd* window, const std::string& docName, BOOL direct) {
  // The adapter lives on the stack and holds a plain pointer to the task, so neither may be used
  // after this call returns.
  TaskClient client(this);
  platform::RunPrintJob(window, docName, direct, client);
}

BOOL CPlattelTask::OnPreparePrinting(platform::CPrintInfo* info) { return DoPreparePrinting(info); }

void CPlattelTask::OnBeginPrinting(platform::CDC*, platform::CPrintInfo*) {}
void CPlattelTask::OnEndPrinting(platform::CDC*, platform::CPrintInfo*) {}
void CPlattelTask::OnPrepareDC(platform::CDC*, platform::CPrintInfo*) {}
void CPlattelTask::OnPrint(platform::CDC*, platform::CPrintInfo*) {}

// The qualified name reaches the platform's function; without it the method would call itself
// without end.
BOOL CPlattelTask::DoPreparePrinting(platform::CPrintInfo* info) { return platform::DoPreparePrinting(info); }
