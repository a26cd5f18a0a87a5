/*
 * Wraps the two log controls as views. CreateViewWindow builds a host widget with the control
 * inside it, and Display and SetLineLimit pass on to that control. Until the window is created the
 * control pointer is tested and such calls do nothing, so text sent earlier is not kept.
 */
#include "mossel/log_views.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QResizeEvent>
#include <QWidget>

#include "platform/command_ids.h"
#include "platform/list_ctrl.h"
#include "view_host.h"

using namespace platform;

QZ_IMPLEMENT_SERIAL(CQZLogListView, CView, 1)
QZ_IMPLEMENT_SERIAL(CQZLogEditView, CView, 1)

using LogHost = mossel::ViewHost;

// Copy and Clear are tied to their commands here, each with an update handler that enables it only
// while the list has rows.
CQZLogListView::CQZLogListView() {
  OnCommand(ID_EDIT_COPY, [this] { Copy(); });
  OnUpdateCommand(ID_EDIT_COPY, [this](CCmdUI* ui) { ui->Enable(CanCopy()); });
  OnCommand(ID_EDIT_CLEAR, [this] { Clear(); });
  OnUpdateCommand(ID_EDIT_CLEAR, [this](CCmdUI* ui) { ui->Enable(CanClear()); });
}

CQZLogListView::~CQZLogListView() = default;

WidgetWindow* CQZLogListView::CreateViewWindow(QWidget* parent) {
  auto* host = new LogHost(parent);
  m_list = new CQZLogList(host);
  m_list->Create(host, kControlId, RECT{0, 0, 0, 0},
                 WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | LVS_REPORT | LVS_SINGLESEL);
  host->Hold(m_list);
  return host;
}

void CQZLogListView::Display(const std::string& text) {
  if (m_list) m_list->Display(text);
}

void CQZLogListView::SetLineLimit(int limit) {
  if (m_list) m_list->SetLineLimit(limit);
}

// Nothing to draw, as the list inside the host paints the log.
void CQZLogListView::OnDraw(CDC*) {}

BOOL CQZLogListView::CanCopy() const { return m_list && m_list->GetItemCount() > 0; }

BOOL CQZLogListView::CanClear() const { return CanCopy(); }

// Copies the text of column 0 for all rows, not a selection; each line ends in "\r\n", the last
// one too. An empty list leaves the clipboard as it was.
void CQZLogListView::Copy() {
  if (!CanCopy()) return;
  std::string text;
  for (int row = 0; row < m_list->GetItemCount(); ++row) text += m_list->GetItemText(row, 0) + "\r\n";
  QGuiApplication::clipboard()->setText(QString::fromStdString(text));
}

void CQZLogListView::Clear() {
  if (m_list) m_list->DeleteAllItems();
}

CQZLogEditView::CQZLogEditView() = default;

CQZLogEditView::~CQZLogEditView() = default;

WidgetWindow* CQZLogEditView::CreateViewWindow(QWidget* parent) {
  constexpr DWORD kScrollBars = 0x00300000;  // both
  auto* host = new LogHost(parent);
  m_edit = new CQZLogEdit(host);
  m_edit->Create(host, kControlId, RECT{0, 0, 0, 0}, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | kScrollBars);
  host->Hold(m_edit);
  return host;
}

void CQZLogEditView::Display(const std::string& text) {
  if (m_edit) m_edit->Display(text);
}

void CQZLogEditView::SetLineLimit(int limit) {
  if (m_edit) m_edit->SetLineLimit(limit);
}

void CQZLogEditView::OnDraw(CDC*) {}
