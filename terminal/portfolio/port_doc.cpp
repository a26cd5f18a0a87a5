/*
 * Connects the portfolio's data with its file, its views and the symbol box that filters them.
 * Each change goes to m_portfolio first, then sets the modified flag, and then reaches the views
 * through UpdateAllViews with a hint saying what changed. The hints live on the stack and point
 * into the portfolio, so they are valid only during that call. The filter is a code of four bytes
 * inside m_portfolio; the box displays it and changes it.
 */
#include "qelportfolio/port_doc.h"

#include <QComboBox>
#include <cstring>

#include "cormist/da32.h"
#include "platform/archive.h"
#include "platform/frame_wnd.h"
#include "platform/string_table.h"
#include "qelportfolio/port_text.h"
#include "qelportfolio/port_views.h"
#include "qelshellcore/session_host.h"
#include "tessary/tessary.h"

namespace qel {

QZ_IMPLEMENT_SERIAL(CPortDoc, platform::CDocument, 1)

namespace {

constexpr std::uint32_t kAllSymbols = 12579;

}  // namespace

CPortDoc::CPortDoc() : m_portfolio(this) {}

CPortDoc::~CPortDoc() {
  // The box may outlive the document, and its signal is connected to a lambda holding `this`, so
  // the connection is cut first. The contents go while the document is still whole, as the
  // portfolio was given a pointer to it.
  SetSymbolBox(nullptr);
  m_portfolio.DeleteContents();
}

// Holdings subscribe through whatever session runs when they ask.
void CPortDoc::SubscribeQuotes(const char* code, int count) {
  if (SessionHost* host = GetSessionHost()) host->SubscribeQuotes(code, count);
}

void CPortDoc::UnsubscribeQuotes(const char* code, int count) {
  if (SessionHost* host = GetSessionHost()) host->UnsubscribeQuotes(code, count);
}

BOOL CPortDoc::OnNewDocument() {
  // A new document is not blank: it is emptied and then loaded from the file that m_fileName leads
  // to. The modified flag is cleared after loading, so that opening alone does not count as a
  // change.
  DeleteContents();
  m_file = std::make_unique<CPortfolioFile>(PortfolioFilePath(m_fileName));
  if (!m_file->Load(m_portfolio)) {
    _da32SetErrCode(kMsgPortfolioSetUpFails, __FILE__, __LINE__);
    return FALSE;
  }
  SetPathName(m_file->GetPath(), FALSE);
  SetModifiedFlag(FALSE);
  FillSymbolBox(TRUE);
  m_file->TellUserOnce();
  return TRUE;
}

BOOL CPortDoc::OnSaveDocument(const char* path) {
  // A path different from the current file's replaces m_file, and later saves without a path go
  // there as well. An empty or null path keeps the current file.
  if (path && *path && (!m_file || m_file->GetPath() != path)) m_file = std::make_unique<CPortfolioFile>(path);
  if (!m_file) m_file = std::make_unique<CPortfolioFile>(PortfolioFilePath(m_fileName));
  if (!m_file->Save(m_portfolio)) return FALSE;
  SetModifiedFlag(FALSE);
  return TRUE;
}

void CPortDoc::DeleteContents() {
  m_portfolio.DeleteContents();
  // The fee rates are kept outside m_portfolio and have to be put back to their defaults
  // separately.
  PortfolioFeeRates() = PortFeeRates{};
}

void CPortDoc::Serialize(platform::Archive& archive) {
  if (archive.IsStoring()) m_portfolio.Store(archive);
  else m_portfolio.Serialize(archive);
}

BOOL CPortDoc::CanAdd(const CDetail& transaction) const { return m_portfolio.CanAdd(transaction) ? TRUE : FALSE; }

BOOL CPortDoc::AddTransaction(CDetail* after, const CDetail& templ) {
  bool newHolding = false;
  CDetail* added = m_portfolio.AddTransaction(after, templ, &newHolding);
  if (!added) return FALSE;
  SetModifiedFlag();
  CPortHint hint;
  hint.m_transaction = added;
  hint.m_after = after;
  hint.m_holding = added->m_holding;
  hint.m_holdingChanged = newHolding ? TRUE : FALSE;
  UpdateAllViews(nullptr, kHintTransactionAdded, &hint);
  // A holding with exactly one transaction has just come into being, so its symbol is missing from
  // the box. Further transactions of the same symbol leave the box as it is.
  if (added->m_holding && added->m_holding->m_transactions.size() == 1) FillSymbolBox(FALSE);
  return TRUE;
}

void CPortDoc::RemoveTransaction(CDetail* transaction) {
  // The transaction and an emptied holding are kept alive until the views have handled the hint,
  // which points at both. The transaction is freed before the holding it refers to, and the box is
  // refilled last.
  std::unique_ptr<CPortHolding> emptied;
  std::unique_ptr<CDetail> taken = m_portfolio.TakeTransaction(transaction, &emptied);
  if (!taken) return;
  SetModifiedFlag();
  CPortHint hint;
  hint.m_transaction = taken.get();
  hint.m_holding = taken->m_holding;
  hint.m_holdingChanged = emptied ? TRUE : FALSE;
  UpdateAllViews(nullptr, kHintTransactionRemoved, &hint);
  taken.reset();
  if (emptied) {
    emptied.reset();
    FillSymbolBox(FALSE);
  }
}

void CPortDoc::TransactionChanged(CDetail* transaction) {
  // The pointer is compared with the held transactions before it is used, so one that has been
  // removed in the meantime is ignored instead of being read.
  const auto& all = m_portfolio.Transactions();
  const bool held = std::any_of(all.begin(), all.end(), [&](const auto& t) { return t.get() == transaction; });
  if (!held) return;
  if (transaction->m_holding) transaction->m_holding->Recalc();
  SetModifiedFlag();
  CPortHint hint;
  hint.m_transaction = transaction;
  hint.m_holding = transaction->m_holding;
  UpdateAllViews(nullptr, kHintTransactionChanged, &hint);
}

void CPortDoc::RemoveClosedHoldings() {
  if (!m_portfolio.Holdings().empty()) {
    m_portfolio.RemoveClosedHoldings();
    SetModifiedFlag();
  }
  // Comes before the views are told: with TRUE it may drop the filter without a notice, and the
  // views then refill under the filter that really applies.
  FillSymbolBox(TRUE);
  UpdateAllViews(nullptr, kHintClosedRemoved, nullptr);
}

// `code` must point at four readable bytes; no terminator is looked for. Null clears the code.
void CPortDoc::SetFilterCode(const char* code, BOOL notify) {
  if (code) std::memcpy(m_portfolio.m_filterCode, code, 4);
  else std::memset(m_portfolio.m_filterCode, 0, 4);
  if (notify) UpdateAllViews(nullptr, kHintFilterChanged, nullptr);
}

void CPortDoc::SetSymbolBox(QComboBox* box) {
  if (m_symbolBox) QObject::disconnect(m_symbolBox.data(), &QComboBox::activated, nullptr, nullptr);
  m_symbolBox = box;
  if (box) QObject::connect(box, &QComboBox::activated, box, [this] { OnSymbolFilterChanged(); });
  FillSymbolBox(TRUE);
}

// Rebuilds the list with its signals blocked, and leaves out holdings without a symbol. When the
// filtered code is no longer listed, `reset` decides: TRUE removes the filter and selects the
// first entry, FALSE keeps the filter and shows no selection.
void CPortDoc::FillSymbolBox(BOOL reset) {
  if (!m_symbolBox) return;
  const QSignalBlocker quiet(m_symbolBox);
  m_symbolBox->clear();
  m_symbolBox->addItem(QString::fromStdString(platform::ProgramModule().LoadString(kAllSymbols)), QByteArray());
  for (const auto& holding : m_portfolio.Holdings()) {
    const tagQZIQuoteSymbol* symbol = holding->GetSymbol();
    if (!symbol) continue;
    m_symbolBox->addItem(QString::fromStdString(SymbolText(symbol)), QByteArray(holding->m_code, 4));
  }
  if (!HasFilter()) {
    m_symbolBox->setCurrentIndex(0);
    return;
  }
  const int found = m_symbolBox->findData(QByteArray(m_portfolio.m_filterCode, 4));
  if (found >= 0) {
    m_symbolBox->setCurrentIndex(found);
  } else if (reset) {
    SetFilterCode(nullptr, FALSE);
    m_symbolBox->setCurrentIndex(0);
  } else {
    m_symbolBox->setCurrentIndex(-1);
  }
}

void CPortDoc::OnSymbolFilterChanged() {
  if (!m_symbolBox) return;
  const int index = m_symbolBox->currentIndex();
  // The first entry, and an index of -1, give an empty array and thus no filter. Other entries
  // carry their holding's four bytes.
  const QByteArray code = index > 0 ? m_symbolBox->itemData(index).toByteArray() : QByteArray();
  SetFilterCode(code.size() == 4 ? code.constData() : nullptr, TRUE);
  if (CPortView* view = GetPortView()) {
    if (platform::CFrameWnd* frame = view->GetParentFrame()) frame->SetActiveView(view);
    if (QWidget* widget = view->GetWidget()) widget->setFocus();
  }
}

CPortView* CPortDoc::GetPortView() const {
  for (platform::CView* view : GetViews())
    if (auto* found = dynamic_cast<CPortView*>(view)) return found;
  return nullptr;
}

CPortSummaryView* CPortDoc::GetPortSummaryView() const {
  for (platform::CView* view : GetViews())
    if (auto* found = dynamic_cast<CPortSummaryView*>(view)) return found;
  return nullptr;
}

}  // namespace qel
