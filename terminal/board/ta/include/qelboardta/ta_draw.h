#pragma once

// Drawing of the indicator objects: each object's sub-chart with its axis,
// and its legend line at a selected bar.

#include "platform/dc.h"
#include "platform/export.h"
#include "qelboardcore/ta_obj.h"
#include "qelboardta/ta_host.h"

namespace qel {

// The sub-chart `index` for the visible bars first to first + n - 1, when it
// is at least 2 pixels wide and 3 high.
QZ_EXPORT void DrawTAObj(const CTAObj& object, const CTAChartHost& host, platform::CDC* dc, int index, int first,
                         int n);
// The title and the values at `bar`, as many texts as fit whole.
QZ_EXPORT void DrawTALegend(const CTAObj& object, const CTAChartHost& host, platform::CDC* dc, int index, int bar);
QZ_EXPORT void DrawTALegend2(const CTAObj& object, const CTAChartHost& host, platform::CDC* dc, int index, int bar1,
                             int bar2);

// A volume sub-chart's axis from 0 to `scaleMax` (in the bar set's volume
// divisor): up to four rows of a round step, labels with dotted grid lines
// where they fit, short ticks elsewhere.
QZ_EXPORT void DrawVolumeAxis(const CTAChartHost& host, platform::CDC* dc, const platform::RECT& rect, int scaleMax);
// A volume bar centred on x from y down to the sub-chart's last row, as wide
// as the host's slots allow.
QZ_EXPORT void FillVolumeBar(const CTAChartHost& host, platform::CDC* dc, int x, int y, const platform::RECT& rect,
                             platform::COLORREF colour);

// The sub-chart's value scale: scale min at its bottom row, max at its top.
QZ_EXPORT CRangeScale SubChartScale(const platform::RECT& rect, int min, int max);

}  // namespace qel
