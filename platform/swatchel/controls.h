/*
 * Declares a spin box, a gauge and an icon button, each deriving from both a Qt widget class and
 * platform::WidgetWindow. Qt drives them through resize and paint events, while the program works
 * through their setters and, where overridden, the window text and DefWindowProc. Each control
 * keeps its own state in plain members, which the inline getters return as they stand.
 */
#pragma once

// The three control classes behind the window class names.

#include <QAbstractButton>
#include <QImage>
#include <QWidget>
#include <array>
#include <string>

#include "platform/string_table.h"
#include "platform/widget_window.h"

// Forward declarations suffice because only pointers are held here; code that uses the result of
// Edit() must include the QLineEdit header itself.
class QLineEdit;
class QToolButton;

namespace swatchel {

class SpinBoxControl final : public QWidget, public platform::WidgetWindow {
 public:
  explicit SpinBoxControl(QWidget* parent);

  void SetRange(long min, long max);
  void SetParams(long min, long max, long pos, int unit, int point, int flags);
  void SetPos(long pos);
  // Only stores the value; unlike a call that goes through SetPos, nothing else happens here.
  void SetUnit(int unit) { m_unit = unit; }
  long Min() const { return m_min; }
  long Max() const { return m_max; }
  long Pos() const { return m_pos; }
  int Unit() const { return m_unit; }
  int Point() const { return m_point; }
  int Flags() const { return m_flags; }
  QLineEdit* Edit() const { return m_edit; }

  std::string GetWindowText() const override;
  void SetWindowText(const std::string& text) override;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Step(int direction);
  void ShowPos();
  void NotifyChange();

  QLineEdit* m_edit;
  QToolButton* m_up;
  QToolButton* m_down;
  long m_min = 0;
  long m_max = 100;
  long m_pos = 0;
  int m_unit = 1;
  int m_point = 0;
  int m_flags = 0;
};

class GaugeControl final : public QWidget, public platform::WidgetWindow {
 public:
  explicit GaugeControl(QWidget* parent);

  void SetParams(long pos, long range);
  void SetFaceColour(platform::COLORREF colour);
  long Pos() const { return m_pos; }
  long Range() const { return m_range; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  long m_pos = 0;
  long m_range = 100;
  // Kept as a QColor although the setter takes a COLORREF. The initial value is red 0, green 0,
  // blue 128, a dark blue.
  QColor m_face{0, 0, 128};
};

class IconButtonControl final : public QAbstractButton, public platform::WidgetWindow {
 public:
  IconButtonControl(QWidget* parent, platform::DWORD style, platform::ModuleHandle module);

  platform::LRESULT DefWindowProc(platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam) override;
  std::string GetWindowText() const override { return m_title; }
  void SetWindowText(const std::string& title) override;

  // The image shown now, for a look in tests.
  QImage CurrentImage() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  // A fixed suggestion to layouts that does not depend on the images; an explicit geometry can
  // still differ.
  QSize sizeHint() const override { return {24, 22}; }

 private:
  struct Image {
    int id = 0;
    QRect source;  // empty: the whole bitmap
  };
  QImage Cut(const Image& image) const;

  platform::DWORD m_style;
  platform::ModuleHandle m_module;
  std::string m_title;
  // The empty braces value-initialise all four entries, so each starts with id 0 and an empty
  // source.
  std::array<Image, 4> m_images{};
  // Kept apart from the down state that QAbstractButton tracks itself.
  bool m_held = false;  // pushed by BM_SETSTATE
};

platform::ModuleHandle DefaultModule();

}  // namespace swatchel
