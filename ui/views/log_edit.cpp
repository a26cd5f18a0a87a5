#include "mossel/log_edit.h"

#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <algorithm>

#include "log_font.h"
#include "platform/dialog_items.h"

using namespace platform;

namespace {

constexpr DWORD kBothScrollBars = 0x00300000;  // WS_HSCROLL | WS_VSCROLL

}  // namespace

CQZLogEdit::CQZLogEdit(QWidget* parent) : QPlainTextEdit(parent), WidgetWindow(this) {
  setReadOnly(true);
  setLineWrapMode(QPlainTextEdit::NoWrap);
}

CQZLogEdit::~CQZLogEdit() = default;

BOOL CQZLogEdit::Create(QWidget* parent, UINT id, const RECT& rect, DWORD style) {
  if (!parent) return FALSE;
  setParent(parent);
  setGeometry(rect.left, rect.top, rect.Width(), rect.Height());
  SetDlgCtrlID(this, static_cast<int>(id));
  const Qt::ScrollBarPolicy bars = (style & kBothScrollBars) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff;
  setVerticalScrollBarPolicy(bars);
  setHorizontalScrollBarPolicy(bars);
  setFont(LogFont());
  setVisible((style & WS_VISIBLE) != 0);
  return TRUE;
}

// The document holds "\n" between blocks; each stands for the "\r\n" the log
// adds after a line, and the block after the last break is the empty line.
int CQZLogEdit::GetLineCount() const { return document()->blockCount(); }

std::string CQZLogEdit::GetText() const {
  return toPlainText().replace(QStringLiteral("\n"), QStringLiteral("\r\n")).toStdString();
}

void CQZLogEdit::Display(const std::string& text) {
  Purge(kPurgeStep);
  Append(text);
}

void CQZLogEdit::SetLineLimit(int limit) {
  if (limit == m_nLineLimit) return;
  m_nLineLimit = limit;
  Purge(kPurgeStep);
}

void CQZLogEdit::Purge(int most) {
  const int excess = GetLineCount() - std::max(m_nLineLimit, 0);
  if (excess <= 0) return;
  const int count = std::min(most, excess);
  setUpdatesEnabled(false);
  QTextCursor cursor(document());
  cursor.movePosition(QTextCursor::Start);
  cursor.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor, count);
  cursor.removeSelectedText();
  setUpdatesEnabled(true);
}

void CQZLogEdit::MakeRoom(int extra) {
  // Characters as the edit counts them: two for each line break.
  auto length = [this] { return document()->characterCount() - 1 + (document()->blockCount() - 1); };
  while (document()->blockCount() > 1 && length() + extra > kTextLimit) {
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::Start);
    cursor.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
  }
}

void CQZLogEdit::Append(const std::string& text) {
  QString line = QString::fromStdString(text);
  // As the edit control cuts what it cannot hold: a line longer than the
  // whole log keeps its start.
  if (line.size() + 2 > kTextLimit) line = line.left(kTextLimit - 2);
  MakeRoom(static_cast<int>(line.size()) + 2);
  QTextCursor cursor(document());
  cursor.movePosition(QTextCursor::End);
  cursor.insertText(line);
  cursor.insertBlock();
  setTextCursor(cursor);
  ensureCursorVisible();
}
