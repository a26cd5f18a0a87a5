/*
 * Draws the strip of volume bars for a tick chart and gives indicators a base whose handlers do
 * nothing, so a derived one overrides just what it needs. Colours and scale have to be set before
 * Draw, which uses both. CalcScale and Draw read the same window records from the pane, and the
 * factory at the end makes the object for a type number.
 */
#include "qelboardintraday/pv_ta_obj.h"

#include <algorithm>

#include "qelboarddraw/scales.h"
#include "qelboardta/ta_draw.h"

namespace qel {

void CPriceVolumeTAObj::SetParams(const TAParam*) {}
void CPriceVolumeTAObj::SetColors(const platform::COLORREF*) {}
void CPriceVolumeTAObj::CalcScale(const CPriceVolumeChartHost&, const Stru_BarRec*, int, int) {}
void CPriceVolumeTAObj::Draw(const CPriceVolumeChartHost&, platform::CDC*, int, int, int) const {}
void CPriceVolumeTAObj::DrawLegend2(const CPriceVolumeChartHost&, platform::CDC*, int, int, int) const {}

void CPriceVolumeVolume::SetColors(const platform::COLORREF* colours) {
  if (!colours) return;
  m_upColour = colours[kColorTickUpVolume];
  m_downColour = colours[kColorTickDownVolume];
  m_equalColour = colours[kColorTickEqualVolume];
}

// The top leaves a fifth above the largest volume, rounded: 250 gives (3000 + 5) / 10 = 300. The
// product is taken in 64 bits and capped at INT32_MAX. With no volume at all the top is 1, so the
// range is not empty.
void CPriceVolumeVolume::CalcScale(const CPriceVolumeChartHost& pane, const Stru_BarRec*, int, int) {
  const Stru_TickRec* records = pane.GetWindowRecords();
  std::int64_t largest = 0;
  for (int j = 0; records && j < pane.GetWindowCount(); ++j) largest = std::max<std::int64_t>(largest, records[j].volume);
  m_scaleMin = 0;
  m_scaleMax = largest > 0 ? static_cast<int>(std::min<std::int64_t>((largest * 12 + 5) / 10, INT32_MAX)) : 1;
}

platform::COLORREF CPriceVolumeVolume::BarColour(const Stru_TickRec* records, int j) const {
  // The first record has no earlier one inside the window to compare with.
  if (j == 0) return m_equalColour;
  const std::int32_t volume = records[j].volume, previous = records[j - 1].volume;
  return volume > previous ? m_upColour : volume < previous ? m_downColour : m_equalColour;
}

void CPriceVolumeVolume::Draw(const CPriceVolumeChartHost& pane, platform::CDC* dc, int index, int, int) const {
  const platform::RECT rect = pane.GetSubChartRect(index);
  if (!dc || rect.right - rect.left < 2 || rect.bottom - rect.top < 3) return;
  const bool partial = pane.IsPartialPaint();
  if (!partial) DrawVolumeAxis(pane, dc, rect, m_scaleMax);
  const Stru_TickRec* records = pane.GetWindowRecords();
  const int count = pane.GetWindowCount();
  if (!records || count <= 0) return;
  const CRangeScale scale = SubChartScale(rect, m_scaleMin, m_scaleMax);
  // A partial paint keeps the bars already drawn: with 329 records and 1 added it starts at 328.
  // An added count larger than the window starts at 0.
  const int start = partial ? std::max(count - std::max(pane.GetAddedCount(), 0), 0) : 0;
  for (int j = start; j < count; ++j) {
    if (records[j].volume < 1) continue;
    FillVolumeBar(pane, dc, pane.GetBarX(j), scale.ValueToY(records[j].volume, nullptr, TRUE), rect,
                  BarColour(records, j));
  }
}

// Gives null for a type other than 1, so the caller has to check.
std::unique_ptr<CPriceVolumeTAObj> CreatePriceVolumeTAObject(int type) {
  std::unique_ptr<CPriceVolumeTAObj> object;
  if (type == 1) object = std::make_unique<CPriceVolumeVolume>();
  if (object) object->SetType(type);
  return object;
}

}  // namespace qel
