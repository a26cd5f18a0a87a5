#pragma once

// The portfolio document: the user's transactions and holdings, opened at
// start from "qel.ptf" and saved there at shut-down. It tells its views of
// every change with an update hint.

#include <QComboBox>
#include <QPointer>
#include <memory>
#include <string>

#include "platform/document.h"
#include "platform/export.h"
#include "platform/gdi_objects.h"
#include "qelshellcore/portfolio.h"
#include "qelshellcore/portfolio_file.h"

#include <QComboBox>
#include <QPointer>

namespace qel {

class CPortView;
class CPortSummaryView;

// Update hints.
inline constexpr platform::LPARAM kHintTransactionAdded = 1;
inline constexpr platform::LPARAM kHintTransactionRemoved = 2;
inline constexpr platform::LPARAM kHintTransactionChanged = 3;
inline constexpr platform::LPARAM kHintFilterChanged = 4;
inline constexpr platform::LPARAM kHintClosedRemoved = 5;

// "Fails to set up Portfolio."
inline constexpr std::uint32_t kMsgPortfolioSetUpFails = 12091;
// The portfolio tool bar's symbol filter box.
inline constexpr platform::UINT ID_PORT_SYMBOL_FILTER = 11305;

// What a hint of 1 to 3 is about.
class QZ_EXPORT CPortHint : public platform::CObject {
 public:
  CDetail* m_transaction = nullptr;
  CDetail* m_after = nullptr;  // hint 1: the transaction it follows, or none
  CPortHolding* m_holding = nullptr;
  // Hint 1: the holding was made for it; hint 2: the holding went with it.
  BOOL m_holdingChanged = FALSE;
};

class QZ_EXPORT CPortDoc : public platform::CDocument, private QuoteSubscriber {
  QZ_DECLARE_SERIAL(CPortDoc)

 public:
  CPortDoc();
  ~CPortDoc() override;

  // Opens "qel.ptf" (in the program folder): a missing file is an empty
  // portfolio; an unreadable one is set aside first (the user is told once).
  BOOL OnNewDocument() override;
  // Saves into the document's path; FALSE with the error recorded when the
  // file could not be written (the old one stays whole).
  BOOL OnSaveDocument(const char* path) override;
  void DeleteContents() override;
  void Serialize(platform::Archive& archive) override;

  BOOL AddTransaction(CDetail* after, const CDetail& templ);
  void RemoveTransaction(CDetail* transaction);
  void TransactionChanged(CDetail* transaction);
  void RemoveClosedHoldings();
  BOOL CanAdd(const CDetail& transaction) const;
  void SetFilterCode(const char* code, BOOL notify);
  const char* GetFilterCode() const { return m_portfolio.m_filterCode; }
  bool HasFilter() const { return m_portfolio.m_filterCode[0] != 0; }
  // The symbol box changed its selection: item 0 shows every symbol.
  void OnSymbolFilterChanged();
  // Refills the symbol box: "All Symbol", then each known holding.
  void FillSymbolBox(BOOL reset);
  // The box the tool bar shows (not owned; null: none); the user's choice
  // in it filters.
  void SetSymbolBox(QComboBox* box);
  QComboBox* GetSymbolBox() const { return m_symbolBox; }

  CPortView* GetPortView() const;
  CPortSummaryView* GetPortSummaryView() const;

  CPortfolio& GetPortfolio() { return m_portfolio; }
  const CPortfolio& GetPortfolio() const { return m_portfolio; }
  // The file name the document opens; a name without a folder is in the
  // program folder.
  void SetFileName(std::string name) { m_fileName = std::move(name); }
  CPortfolioFile* GetFile() const { return m_file.get(); }

  // The printed page's fonts, made when printing begins.
  platform::CFont m_titleFont;
  platform::CFont m_footerFont;
  platform::CFont m_bodyFont;

 private:
  void SubscribeQuotes(const char* code, int count) override;
  void UnsubscribeQuotes(const char* code, int count) override;

  CPortfolio m_portfolio;
  std::unique_ptr<CPortfolioFile> m_file;
  std::string m_fileName = kPortfolioFileName;
  QPointer<QComboBox> m_symbolBox;
};

}  // namespace qel
