// The price board's Options command runs the options sheet on a copy of the
// board's page; the sheet previews colours on the board view.

#include "qelapp/board_options.h"

#include "bedrin/font_manager.h"
#include "qelboardview/board_host.h"
#include "qelboardview/wq_view.h"
#include "qeloptions/option_sheet.h"

namespace qelapp {

namespace {

class BoardOptionHost final : public qel::COptionHost {
 public:
  explicit BoardOptionHost(CWQView& view) : m_view(view) {}
  CQZFontManager* GetFontManager() override { return qelboard::GetBoardGdiManager(); }
  void PreviewColors(const qel::CColorSet& colours) override { m_view.PreviewColors(colours); }
  void RestoreColors() override { m_view.RestoreColors(); }

 private:
  CWQView& m_view;
};

}  // namespace

void InstallBoardOptions() {
  qelboard::SetOptionsSheetRunner([](CWQView& view, qel::CPageData& page) {
    BoardOptionHost host(view);
    const qel::OptionSheetResult sheet = qel::RunOptionSheet(page, view.GetWidget(), &host);
    return qelboard::OptionsSheetResult{sheet.result, sheet.changeMask, sheet.commodityFtpHost};
  });
}

}  // namespace qelapp
