#pragma once

// The log as multi-line text: each line ends in "\r\n", so the edit's line
// count includes the empty line after the last line break.

#include <QPlainTextEdit>
#include <string>

#include "platform/export.h"
#include "platform/widget_window.h"

class QZ_EXPORT CQZLogEdit : public QPlainTextEdit, public platform::WidgetWindow {
 public:
  explicit CQZLogEdit(QWidget* parent = nullptr);
  ~CQZLogEdit() override;

  BOOL Create(QWidget* parent, platform::UINT id, const platform::RECT& rect, platform::DWORD style);
  void Display(const std::string& text);
  void SetLineLimit(int limit);
  int GetLineLimit() const { return m_nLineLimit; }
  // Lines as the edit counts them: one more than the line breaks.
  int GetLineCount() const;
  // The text as the edit holds it, "\r\n" between lines.
  std::string GetText() const;

  static constexpr int kTextLimit = 100000;
  static constexpr int kPurgeStep = 10;

 protected:
  void Purge(int most);
  void Append(const std::string& text);

 private:
  // Takes the oldest lines off until `extra` more characters fit the limit.
  void MakeRoom(int extra);
  int m_nLineLimit = 1000;
};
