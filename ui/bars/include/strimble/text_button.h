#pragma once

// A self-drawn push button: a two-pixel 3D border and the text centred, in
// the button colours that every text button shares.

#include <QFont>
#include <QWidget>
#include <memory>
#include <string>

#include "platform/export.h"
#include "platform/widget_window.h"

class QZ_EXPORT CQZTextButton : public QWidget, public platform::WidgetWindow {
 public:
  explicit CQZTextButton(QWidget* parent = nullptr);
  ~CQZTextButton() override;

  // A child of `parent` at `rect` with the control id; WM_COMMAND (the id,
  // notification 0) reaches the parent on a click.
  BOOL Create(const std::string& text, platform::DWORD style, const platform::RECT& rect, QWidget* parent,
              platform::UINT id);

  // The pressed look, as BM_SETSTATE and BM_GETSTATE give and take it.
  void SetState(BOOL pressed);
  platform::UINT GetState() const;

  // The button keeps its own copy of a new font.
  void SetButtonFont(const QFont& font);

  std::string GetWindowText() const override;
  void SetWindowText(const std::string& text) override;
  platform::LRESULT DefWindowProc(platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam) override;

  // The button colours, read at construction and on every palette change.
  static platform::COLORREF m_crBtnHighlight;
  static platform::COLORREF m_crBtnShadow;
  static platform::COLORREF m_crBtnFace;
  static platform::COLORREF m_crWindowFrame;
  static platform::COLORREF m_crWindowText;
  static platform::COLORREF m_crGrayText;

  bool IsTracking() const { return m_bTracking; }

 protected:
  void OnSysColorChange();
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void EndTracking();
  void SetPressedLook(bool pressed);

  bool m_bTracking = false;
  bool m_bPressed = false;
  std::unique_ptr<QFont> m_font;
  std::string m_text;
};
