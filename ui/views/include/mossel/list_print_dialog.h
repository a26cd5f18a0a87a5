#pragma once

// The list view's print dialog: the system's printers or a PDF file, the
// copies, and what to print counted in records: all of them, a range typed
// as from and to, or the selected record.

#include "platform/export.h"
#include "platform/print_info.h"

class QZ_EXPORT CListPrintDialog : public platform::CPrintDialog {
 public:
  // Control ids of the dialog.
  static constexpr int kDialogId = 1538;
  static constexpr int kPrinterId = 1139;
  static constexpr int kFileId = 1162;
  static constexpr int kCopiesId = 1154;
  static constexpr int kAllId = 1056;
  static constexpr int kSelectionId = 1057;
  static constexpr int kRangeId = 1058;
  static constexpr int kFromId = 1152;
  static constexpr int kToId = 1153;

  // `records` fills in the all-records choice's text.
  CListPrintDialog(BOOL printSetupOnly, platform::DWORD flags, int records, QWidget* parent = nullptr);
  int DoModal() override;

 private:
  int m_records;
};
