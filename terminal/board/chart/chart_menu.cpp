/*
 * Describes the chart's context menu as one popup: the view switches, the periods and the
 * indicators. The pane registers it together with its window class, opens it on a context click
 * and supplies the handlers and check marks.
 */
#include "platform/menu_resources.h"
#include "qelboardchart/chart_pane.h"
#include "qelres/strings.h"

namespace qel {

void RegisterChartMenu() {
  using platform::MenuItem;
  // The pane attaches the period and indicator handlers by running through their id ranges and
  // takes the period or type from an id's offset, so those ids have to stay consecutive and in
  // order.
  platform::RegisterMenu(
      nullptr, kChartMenuResource,
      {MenuItem::Popup("Chart",
                       {MenuItem::Command(kCmdAllData, "&All Data", qelres::kChartMenuAllData),
                        MenuItem::Command(kCmdGrid, "&Grid", qelres::kChartMenuGrid),
                        MenuItem::Command(kCmdInspector, "&Inspector", qelres::kChartMenuInspector),
                        MenuItem::Separator(),
                        MenuItem::Command(kCmdDailyChart, "&Daily", qelres::kChartMenuDaily),
                        MenuItem::Command(kCmdWeeklyChart, "&Weekly", qelres::kChartMenuWeekly),
                        MenuItem::Command(kCmdMonthlyChart, "&Monthly", qelres::kChartMenuMonthly),
                        MenuItem::Separator(),
                        MenuItem::Command(kCmdIndicatorVolume, "&Volume", qelres::kChartMenuVolume),
                        MenuItem::Command(kCmdIndicatorRsi, "&RSI", qelres::kChartMenuRsi),
                        MenuItem::Command(kCmdIndicatorKd, "&KD (Slow)", qelres::kChartMenuKd),
                        MenuItem::Command(kCmdIndicatorMacd, "&MACD", qelres::kChartMenuMacd)},
                       qelres::kChartMenuChart)});
}

}  // namespace qel
