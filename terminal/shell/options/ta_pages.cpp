/*
 * Two option pages edit the m_taParam of the page data they share: one picks the two sub-chart
 * indicators, the other sets the calculation periods. DoDataExchange carries the values both ways,
 * from m_taParam into the controls when filling and back when saving. Each page writes back only
 * its own members and then calls Validate on the whole. m_filling is true while code rather than
 * the user changes the controls.
 */
#include <QComboBox>
#include <QLineEdit>

#include "platform/data_exchange.h"
#include "platform/string_table.h"
#include "qeloptions/option_pages.h"
#include "qeloptions/option_resources.h"

using namespace platform;

namespace qel {

namespace {

constexpr int kIndicatorCount = 5;

// Gives every field number one slot, so that loading and saving cannot disagree: field 4 is
// volumeMa[1], field 7 is rsi[1]. Any number above 10 lands on macdSignal, so an added field needs
// its own case.
std::int32_t& Period(TAParam& param, int field) {
  switch (field) {
    case 0: case 1: case 2: return param.priceMa[field];
    case 3: case 4: case 5: return param.volumeMa[field - 3];
    case 6: case 7: return param.rsi[field - 6];
    case 8: return param.kd;
    case 9: return param.macdShort;
    case 10: return param.macdLong;
    default: return param.macdSignal;
  }
}

}  // namespace

CTACombDlg::CTACombDlg(CPageData* page) : COptionPage(IDD_TA_COMB_PAGE, page) {}

BOOL CTACombDlg::OnInitDialog() {
  m_filling = true;
  COptionPage::OnInitDialog();
  // Connected after the base has run, so changes it makes to the boxes do not reach these
  // handlers.
  for (int id : {IDC_FIRST_INDICATOR, IDC_SECOND_INDICATOR})
    if (auto* box = qobject_cast<QComboBox*>(GetDlgItem(id)))
      connect(box, &QComboBox::currentIndexChanged, this, [this] { MarkModified(); });
  m_filling = false;
  return TRUE;
}

void CTACombDlg::DoDataExchange(CDataExchange* pDX) {
  int chosen[2] = {m_page->m_taParam.subChart[0], m_page->m_taParam.subChart[1]};
  const int ids[2] = {IDC_FIRST_INDICATOR, IDC_SECOND_INDICATOR};
  if (!pDX->m_bSaveAndValidate) {
    const bool filling = m_filling;
    m_filling = true;
    // Only an empty box gets names, so a second fill adds no duplicates. The position in the box
    // is the number stored in subChart, so the string ids must keep that order.
    for (int id : ids)
      if (auto* box = qobject_cast<QComboBox*>(GetDlgItem(id)); box != nullptr && box->count() == 0)
        for (int i = 0; i < kIndicatorCount; ++i)
          box->addItem(QString::fromStdString(ProgramModule().LoadString(kStrIndicatorFirst + i)));
    for (int i = 0; i < 2; ++i) DDX_CBIndex(pDX, ids[i], chosen[i]);
    // Restores the earlier value instead of false, because OnInitDialog may still be holding the
    // flag.
    m_filling = filling;
    return;
  }
  for (int i = 0; i < 2; ++i) DDX_CBIndex(pDX, ids[i], chosen[i]);
  m_page->m_taParam.subChart[0] = chosen[0];
  m_page->m_taParam.subChart[1] = chosen[1];
  m_page->m_taParam.Validate();
}

CTAParamDlg::CTAParamDlg(CPageData* page) : COptionPage(IDD_TA_PARAM_PAGE, page) {}

// The moving averages and RSI periods, fields 0 to 7, may be 0; KD and MACD start at 1.
int CTAParamDlg::Minimum(int field) { return field >= 8 ? 1 : 0; }

BOOL CTAParamDlg::OnInitDialog() {
  m_filling = true;
  COptionPage::OnInitDialog();
  for (int field = 0; field < kFields; ++field)
    if (auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(IDC_TA_FIRST + field)))
      connect(edit, &QLineEdit::textChanged, this, [this] { MarkModified(); });
  m_filling = false;
  return TRUE;
}

void CTAParamDlg::DoDataExchange(CDataExchange* pDX) {
  const bool filling = m_filling;
  if (!pDX->m_bSaveAndValidate) m_filling = true;
  int values[kFields];
  for (int field = 0; field < kFields; ++field) values[field] = Period(m_page->m_taParam, field);
  for (int field = 0; field < kFields; ++field) {
    // The range check directly follows the exchange of its own field, so a refusal concerns the
    // field just read.
    DDX_Text(pDX, IDC_TA_FIRST + field, values[field]);
    DDV_MinMaxInt(pDX, values[field], Minimum(field), kMaximum);
  }
  m_filling = filling;
  if (!pDX->m_bSaveAndValidate) return;
  // Only the periods: the indicators may have been chosen on their page since.
  for (int field = 0; field < kFields; ++field) Period(m_page->m_taParam, field) = values[field];
  m_page->m_taParam.Validate();
}

}  // namespace qel
