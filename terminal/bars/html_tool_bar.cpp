/*
 * Hosts a history combo box in one slot of a flat tool bar and keeps it as wide as the bar allows.
 * LoadToolBar builds the buttons, places the box and fills its history; SaveHistory writes that
 * history back and also runs from the destructor. m_addressBox is set only after the bar has taken
 * the box, so StretchBox, OnActivated and SaveHistory test it and return early before that.
 */
#include "qelbars/html_tool_bar.h"

#include <QLayout>
#include <QResizeEvent>

#include "bar_box.h"
#include "platform/widget_window.h"
#include "qelbars/bar_ids.h"
#include "qelshellcore/settings.h"

namespace qelbars {

using namespace platform;

CHtmlToolBar::CHtmlToolBar(QWidget* parent) : CQZFlatToolBar(parent) {}

// Qt deletes child widgets in the QWidget base destructor, after this body, so the box can still
// be read here.
CHtmlToolBar::~CHtmlToolBar() { SaveHistory(); }

void CHtmlToolBar::SaveHistory() {
  if (!m_addressBox) return;
  m_addressBox->setEditText(QString());
  ProfileFile profile(qel::GetProfileFile());
  m_addressBox->Save(profile, qel::settings::kBarSection, qel::settings::kHistoryContent);
}

int CHtmlToolBar::LoadToolBar(int resourceId, int boxIndex) {
  if (!LoadFlatBar(*this, resourceId)) return 0;
  if (boxIndex == -1) return 1;
  const RECT rect = MakeBoxPlace(*this, boxIndex, IDC_ADDRESS_BOX, 18);
  if (rect.Width() <= 0) return -1;
  auto* box = new CQZSearchBox;
  if (!box->Create(WS_CHILD | WS_VISIBLE, rect, this, IDC_ADDRESS_BOX) || !SetButtonControl(boxIndex, box)) {
    delete box;
    return -1;
  }
  box->setFont(BoxFont());
  const ProfileFile profile(qel::GetProfileFile());
  box->Load(profile, qel::settings::kBarSection, qel::settings::kHistoryContent);
  // The web view adds an address once a typed navigation completes.
  box->SetAutoHistory(FALSE);
  QObject::connect(box, &QComboBox::activated, this, [this](int index) { OnActivated(index); });
  m_addressBox = box;
  m_boxIndex = boxIndex;
  // Resizes that came before m_addressBox was set did nothing, so the first stretch is done here.
  StretchBox();
  return 1;
}

void CHtmlToolBar::OnActivated(int index) {
  if (!m_addressBox) return;
  const HWND owner = GetOwner();
  if (owner && owner != GetSafeHwnd())
    SendMessage(owner, WM_COMMAND, MAKEWPARAM(IDC_ADDRESS_BOX, CBN_SELCHANGE),
                static_cast<LPARAM>(m_addressBox->GetSafeHwnd()));
  // itemText gives an empty string for an index outside the list, and then the handler is not
  // called.
  const std::string address = m_addressBox->itemText(index).toStdString();
  if (m_onSelect && !address.empty()) m_onSelect(address);
}

void CHtmlToolBar::resizeEvent(QResizeEvent* event) {
  CQZFlatToolBar::resizeEvent(event);
  if (event->size().width() > 0 && event->size().height() > 0) StretchBox();
}

// The box reaches from the button before it to the bar's right edge; a bar
// too narrow for that leaves it as it is.
void CHtmlToolBar::StretchBox() {
  if (!m_addressBox || m_boxIndex <= 0 || !IsHorizontal()) return;
  RECT before;
  GetItemRect(m_boxIndex - 1, &before);
  if (before.Width() <= 0) return;
  const QMargins margins = layout() ? layout()->contentsMargins() : QMargins();
  const int spacing = layout() ? layout()->spacing() : 0;
  const int x = before.right + spacing;
  // With a width of 800, a right margin of 2 and x at 203, 595 pixels remain for the box.
  const int available = width() - margins.right() - x;
  if (available <= 0) return;
  UINT id = 0, style = 0;
  int current = 0;
  GetButtonInfo(m_boxIndex, id, style, current);
  if (current != available) SetButtonInfo(m_boxIndex, id, style, available);
}

}  // namespace qelbars
