/*
 * Turns Enter and Esc in an editable combo box into notifications to the parent, and keeps the
 * entered texts as a list. A key press arrives through the box itself or through the filter on its
 * line edit; either way FilterKey makes a key-down message of it for PreTranslateMessage, which
 * updates the history and then calls Notify. Changes of the list by AddHistory run under an
 * EditTextKeeper, so the edit text survives them. Load and Save move the list and the edit text
 * between the box and a profile section.
 */
#include "strimble/search_box.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>
#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/dialog_items.h"

namespace {

// The longest text a notification carries, in bytes, without cutting a character.
std::string_view NotifyText(std::string_view text) {
  // One byte of szText stays free for the terminating zero, so at most 254 bytes are carried.
  std::size_t length = std::min(text.size(), sizeof(NMSEARCHBOX::szText) - 1);
  // text[length] is the first byte cut off; while it is a UTF-8 continuation byte, the cut lies
  // inside a character and moves back. With a two-byte character at 253 and 254, the length goes
  // from 254 to 253 and the whole character is dropped.
  if (length < text.size())
    while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) --length;
  return text.substr(0, length);
}

std::string NumberedKey(std::string_view key, int index) { return std::string(key) + "-" + std::to_string(index); }
std::string TextKey(std::string_view key) { return std::string(key) + "-Text"; }

// Changes of the list leave what the user typed alone: Qt selects an item
// when the first one goes in and re-selects when the current one goes out.
class EditTextKeeper {
 public:
  // The signals are blocked from here until the members are destroyed, which is after the
  // destructor's body, so restoring the text is silent for the box as well.
  explicit EditTextKeeper(QComboBox& box) : m_box(box), m_signals(&box) {
    if (QLineEdit* edit = box.lineEdit()) {
      m_text = edit->text();
      m_cursor = edit->cursorPosition();
      m_selectionStart = edit->selectionStart();
      m_selectionLength = edit->selectionLength();
    }
  }
  ~EditTextKeeper() {
    // No item may stay current, but dropping the selection can change the edit text, so this comes
    // before the text is compared and put back.
    m_box.setCurrentIndex(-1);
    QLineEdit* edit = m_box.lineEdit();
    if (!edit || edit->text() == m_text) return;
    edit->setText(m_text);
    // selectionStart() is -1 without a selection; only then is the cursor set by itself.
    if (m_selectionStart >= 0)
      edit->setSelection(m_selectionStart, m_selectionLength);
    else
      edit->setCursorPosition(m_cursor);
  }
  EditTextKeeper(const EditTextKeeper&) = delete;
  EditTextKeeper& operator=(const EditTextKeeper&) = delete;

 private:
  QComboBox& m_box;
  QSignalBlocker m_signals;  // list changes by program are no selection by the user
  QString m_text;
  int m_cursor = 0;
  int m_selectionStart = -1;
  int m_selectionLength = 0;
};

}  // namespace

CQZSearchBox::CQZSearchBox(QWidget* parent) : QComboBox(parent), WidgetWindow(this) {
  setEditable(true);
  // Enter belongs to the parent: Qt must neither insert nor complete on it.
  setInsertPolicy(QComboBox::NoInsert);
  setCompleter(nullptr);
  setDuplicatesEnabled(true);
  // While the user types, the line edit has the focus and gets the keys first, so the box must
  // watch it to see Enter and Esc in time.
  lineEdit()->installEventFilter(this);
}

CQZSearchBox::~CQZSearchBox() = default;

BOOL CQZSearchBox::Create(platform::DWORD style, const platform::RECT& rect, QWidget* parent, platform::UINT id) {
  if (!parent) return FALSE;
  setParent(parent);
  SetParentHwnd(platform::HandleOf(parent));
  platform::SetDlgCtrlID(this, static_cast<int>(id));
  // The rectangle describes the box with its list open. With a height of 200, an edit height of 24
  // and rows of 16, the list shows (200 - 24) / 16 = 11 rows; a rectangle too low for any still
  // gives one.
  const int editHeight = sizeHint().height();
  setGeometry(rect.left, rect.top, std::max(0, rect.Width()), editHeight);
  const int rowHeight = std::max(1, fontMetrics().height());
  setMaxVisibleItems(std::max(1, (rect.Height() - editHeight) / rowHeight));
  setEnabled(!(style & platform::WS_DISABLED));
  setVisible(style & platform::WS_VISIBLE);
  return TRUE;
}

void CQZSearchBox::SetHistorySize(int size) {
  if (size > 0) m_historySize = size;
}

void CQZSearchBox::AddHistory(const char* text) {
  if (!text || !*text) return;
  const QString entry = QString::fromUtf8(text);
  EditTextKeeper keeper(*this);
  // The match is exact and case-sensitive, so "Foo" and "foo" are two entries. A text already in
  // the list moves to the top, which leaves the count as it was.
  const int found = findText(entry, Qt::MatchExactly | Qt::MatchCaseSensitive);
  if (found >= 0) {
    removeItem(found);
    insertItem(0, entry);
    return;
  }
  insertItem(0, entry);
  // With a size of 20, the 21st entry pushes out the one at the bottom, the oldest.
  if (count() > m_historySize) removeItem(count() - 1);
}

void CQZSearchBox::Load(const platform::ProfileFile& profile, std::string_view section, std::string_view key) {
  const QSignalBlocker blocker(this);
  clear();
  setEditText(QString());
  const int total = profile.GetInt(section, key, 0);
  if (total <= 0) return;
  QStringList entries;
  for (int index = 0; index < total; ++index) {
    const std::string entry = profile.GetString(section, NumberedKey(key, index));
    // An empty string ends the list even if the count promised more, since a missing entry cannot
    // be told from an empty one.
    if (entry.empty()) break;
    entries.push_back(QString::fromStdString(entry));
  }
  const std::string text = profile.GetString(section, TextKey(key));
  addItems(entries);
  // Adding items to an empty box selects the first of them, so the selection is dropped before the
  // saved text goes in.
  setCurrentIndex(-1);
  setEditText(QString::fromStdString(text));
}

BOOL CQZSearchBox::Save(platform::ProfileFile& profile, std::string_view section, std::string_view key) const {
  // An entry the file cannot hold (a line break) is left out, so the entries
  // written run without a gap and the count says how many there are.
  const auto storable = [](const std::string& text) { return text.find_first_of("\r\n") == std::string::npos; };
  std::vector<std::string> entries;
  for (int index = 0; index < count(); ++index) {
    std::string entry = itemText(index).toStdString();
    if (entry.empty()) break;
    if (storable(entry)) entries.push_back(std::move(entry));
  }
  // Each later result has "&& written" on its right, so every write is attempted even after one
  // has failed. For the entries "a", "b\nc" and "d", the count is 2 and d is stored under index 1.
  bool written = profile.WriteInt(section, key, static_cast<int>(entries.size()));
  for (std::size_t index = 0; index < entries.size(); ++index)
    written = profile.WriteString(section, NumberedKey(key, static_cast<int>(index)), entries[index]) && written;
  const std::string text = currentText().toStdString();
  written = profile.WriteString(section, TextKey(key), storable(text) ? text : std::string()) && written;
  return written ? TRUE : FALSE;
}

BOOL CQZSearchBox::PreTranslateMessage(const platform::MSG* message) {
  if (!message || message->message != platform::WM_KEYDOWN) return FALSE;
  if (message->wParam == platform::VK_RETURN) {
    // Auto-repeat of a held Enter is consumed without another notification.
    if (message->lParam & platform::kKeyPreviouslyDown) return TRUE;
    const std::string text = currentText().toStdString();
    // Enter on an empty box is consumed too, but adds and reports nothing.
    if (!text.empty()) {
      if (m_autoHistory) AddHistory(text.c_str());
      Notify(SBN_ENTER, text);
    }
    return TRUE;
  }
  if (message->wParam == platform::VK_ESCAPE) {
    Notify(SBN_ESCAPE, {});
    return TRUE;
  }
  return FALSE;
}

void CQZSearchBox::Notify(platform::UINT code, std::string_view text) {
  if (code == SBN_ESCAPE) {
    // Esc sends a bare NMHDR, so the parent must look at the code before it reads szText.
    platform::NMHDR header;
    platform::SendNotify(this, code, &header);
    return;
  }
  // The zeroed record supplies the terminator after the copied bytes. It lives on this stack
  // frame, so a parent that wants the text later must copy it.
  NMSEARCHBOX record{};
  const std::string_view cut = NotifyText(text);
  std::memcpy(record.szText, cut.data(), cut.size());
  platform::SendNotify(this, code, &record.hdr);
}

bool CQZSearchBox::FilterKey(QEvent* event) {
  if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride) return false;
  auto* key = static_cast<QKeyEvent*>(event);
  if (platform::VirtualKeyOf(key->key()) == 0) return false;
  // Accepting the override makes Qt deliver the key as an ordinary KeyPress, and only that one
  // notifies, so a press is reported once.
  if (event->type() == QEvent::ShortcutOverride) {
    // The box takes Enter and Esc before any shortcut of the window does.
    key->accept();
    return true;
  }
  const platform::MSG message = platform::KeyDownMessage(GetSafeHwnd(), *key);
  if (!PreTranslateMessage(&message)) return false;
  key->accept();
  return true;
}

bool CQZSearchBox::event(QEvent* event) {
  if (FilterKey(event)) return true;
  return QComboBox::event(event);
}

bool CQZSearchBox::eventFilter(QObject* watched, QEvent* event) {
  if (watched == lineEdit() && FilterKey(event)) return true;
  return QComboBox::eventFilter(watched, event);
}
