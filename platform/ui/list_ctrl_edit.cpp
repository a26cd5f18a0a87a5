// The in-place edit of a row's first column.
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>

#include "platform/list_ctrl.h"

namespace platform {

namespace {

// Enter and Escape end the edit; the list decides what they do.
class LabelKeys final : public QObject {
 public:
  explicit LabelKeys(CListCtrl* list) : QObject(list), m_list(list) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent*>(event)->key();
      if (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter) {
        m_list->EndLabelEdit(key == Qt::Key_Escape);
        return true;
      }
    } else if (event->type() == QEvent::ShortcutOverride) {
      // Keeps a dialog's default button and Escape from taking the keys.
      const int key = static_cast<QKeyEvent*>(event)->key();
      if (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter) {
        event->accept();
        return true;
      }
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  CListCtrl* m_list;
};

}  // namespace

QLineEdit* CListCtrl::EditLabel(int index) {
  if (index < 0 || index >= GetItemCount() || GetColumnCount() == 0) return nullptr;
  if (m_edit != nullptr) EndLabelEdit(false);
  if (m_edit != nullptr) return nullptr;  // the end was refused, or is running
  const std::string text = GetItemText(index, 0);
  NMLVDISPINFO begin;
  begin.item.iItem = index;
  begin.item.pszText = text.c_str();
  begin.item.lParam = GetItemData(index);
  if (Notify(LVN_BEGINLABELEDIT, &begin.hdr) != 0) return nullptr;
  if (index >= GetItemCount()) return nullptr;

  EnsureVisible(index, FALSE);
  RECT cell;
  GetSubItemRect(index, 0, LVIR_LABEL, &cell);
  m_edit = new QLineEdit(QString::fromStdString(text), viewport());
  m_edit->setFrame(true);
  m_edit->setGeometry(cell.left, cell.top, std::max(cell.right - cell.left, 20), cell.bottom - cell.top);
  m_edit->installEventFilter(new LabelKeys(this));
  m_editRow = index;
  connect(m_edit, &QLineEdit::editingFinished, this, [this] {
    if (m_edit != nullptr && !m_edit->hasFocus()) EndLabelEdit(false);
  });
  m_edit->show();
  m_edit->setFocus();
  m_edit->selectAll();
  return m_edit;
}

void CListCtrl::EndLabelEdit(bool cancel) {
  if (m_edit == nullptr || m_ending) return;
  m_ending = true;
  QLineEdit* edit = m_edit;
  const int row = m_editRow;
  const std::string typed = edit->text().toStdString();
  // The field goes first, so that what the owner shows (a message box) does
  // not end the edit a second time.
  m_edit = nullptr;
  m_editRow = -1;
  edit->hide();
  edit->deleteLater();
  setFocus();
  if (row >= 0 && row < GetItemCount()) {
    NMLVDISPINFO end;
    end.item.iItem = row;
    end.item.pszText = cancel ? nullptr : typed.c_str();
    end.item.lParam = GetItemData(row);
    if (Notify(LVN_ENDLABELEDIT, &end.hdr) != 0 && !cancel && row < GetItemCount()) SetItemText(row, 0, typed);
  }
  viewport()->update();
  m_ending = false;
}

}  // namespace platform
