#pragma once

// A dialog's static text working as a link: underlined, blue until opened and
// purple after, a hand over it, and a click opens the link (its own text when
// no link was set) in the user's browser or mail program. Only http, https
// and mailto links open; anything else beeps, as a failed open does.

#include <QPointer>
#include <memory>
#include <string>

#include "platform/color.h"
#include "platform/export.h"
#include "platform/widget_window.h"

class QLabel;
class QObject;

namespace qel {

class QZ_EXPORT CStaticLink : public platform::CWnd {
 public:
  CStaticLink();
  ~CStaticLink() override;

  // The target; empty takes the control's text at the first click.
  void SetLink(const std::string& link) { m_link = link; }
  const std::string& GetLink() const { return m_link; }
  BOOL IsVisited() const { return m_bVisited; }
  // Whether the control is a plain text one and so shows the link colours.
  BOOL IsColoured() const;

  platform::COLORREF m_colorUnvisited;
  platform::COLORREF m_colorVisited;

 protected:
  void PreSubclassWindow() override;

 private:
  class Events;
  void OnClicked();
  void ApplyColours();

  BOOL m_bVisited = FALSE;
  std::string m_link;
  QPointer<QLabel> m_label;
  std::unique_ptr<Events> m_events;
};

}  // namespace qel
