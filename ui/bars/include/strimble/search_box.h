#pragma once

// A drop-down box that keeps the texts entered in it, newest first, and tells
// its parent of Enter and Esc with WM_NOTIFY.

#include <QComboBox>
#include <string>
#include <string_view>

#include "platform/export.h"
#include "platform/key_messages.h"
#include "platform/notify.h"
#include "platform/profile.h"
#include "platform/widget_window.h"

inline constexpr platform::UINT SBN_ENTER = 200;
inline constexpr platform::UINT SBN_ESCAPE = 201;

struct NMSEARCHBOX {
  platform::NMHDR hdr;
  char szText[255];  // UTF-8, zero-terminated, cut on a character boundary
};

class QZ_EXPORT CQZSearchBox : public QComboBox, public platform::WidgetWindow {
 public:
  explicit CQZSearchBox(QWidget* parent = nullptr);
  ~CQZSearchBox() override;

  // A box with the control id over `rect` of the parent window; the rectangle's
  // height beyond the edit field is the height of the open list.
  BOOL Create(platform::DWORD style, const platform::RECT& rect, QWidget* parent, platform::UINT id);

  void SetAutoHistory(BOOL on) { m_autoHistory = on; }
  BOOL GetAutoHistory() const { return m_autoHistory; }
  // Sizes of 0 and below are ignored.
  void SetHistorySize(int size);
  int GetHistorySize() const { return m_historySize; }
  void AddHistory(const char* text);

  // The history and the edit text under `key`, "key-N" and "key-Text" of the
  // section. Save is FALSE when the file could not be written.
  void Load(const platform::ProfileFile& profile, std::string_view section, std::string_view key);
  BOOL Save(platform::ProfileFile& profile, std::string_view section, std::string_view key) const;

  // Enter and Esc become notifications to the parent and are consumed.
  virtual BOOL PreTranslateMessage(const platform::MSG* message);

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool FilterKey(QEvent* event);
  void Notify(platform::UINT code, std::string_view text);

  BOOL m_autoHistory = TRUE;
  int m_historySize = 20;
};
