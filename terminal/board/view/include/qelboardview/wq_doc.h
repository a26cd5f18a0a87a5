#pragma once

// The price board document: the page of the user file, read when the
// program starts and saved at its end and after the options; it turns the
// shell's news into update hints for the board's panes.

#include <memory>

#include "platform/document.h"
#include "platform/export.h"
#include "qelboardcore/page_data.h"

struct tagQZIQuoteSymbol;

class QZ_EXPORT CWQDoc : public platform::CDocument {
  QZ_DECLARE_SERIAL(CWQDoc)

 public:
  CWQDoc();
  ~CWQDoc() override;

  // The page from the user file; one that cannot be read is kept aside as
  // "PageUnread" and the default page takes its place.
  BOOL OnNewDocument() override;
  // Writes the page into the user file (the path is not used).
  BOOL OnSaveDocument(const char* path) override;

  // Hint 8: a history download of the code and period ended.
  void NotifyHistoryData(const char* code, int period, BOOL success);
  // Hint 9: a subscribed page was cleared and read again.
  void NotifyPageRead(const char* pageCode, int segment);
  // Hint 9: a quote record was reset.
  void NotifyQuoteReset(const tagQZIQuoteSymbol* quote);

  // Every board view's panes but the sender get the hint (above 0xFFFF only
  // the active pane, with the low 16 bits); other views get OnUpdate.
  void UpdateBoard(void* sender, int hint, void* hintObject);

  qel::CPageData* GetPageData() const { return m_pPage.get(); }
  // The page was saved zoomed; the view applies it once and clears it.
  BOOL IsZoomedAtLoad() const { return m_bZoomedAtLoad; }
  void ClearZoomedAtLoad() { m_bZoomedAtLoad = FALSE; }

 private:
  std::unique_ptr<qel::CPageData> m_pPage;
  BOOL m_bZoomedAtLoad = FALSE;
};

// The document of the price board view; null while there is none.
QZ_EXPORT CWQDoc* GetPriceBoardDoc();
