#pragma once

// The histogram's two axes without a window: the volume maximum and its
// labels, the price rows and the price labels chosen along them.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/export.h"

// The largest total and a tenth, at least 10, 20, 50 or 100 by steps; the
// plain largest total when a tenth more does not fit.
QZ_EXPORT std::int32_t PVHVolumeMaximum(std::int32_t largestTotal);

// A price in axis units: x 10 for decimal prices, else in units of 1/base
// (the whole part times the base plus the numerator).
QZ_EXPORT std::int32_t PVHAxisValue(std::int32_t price, int priceBase, int decimals);
// The price of an axis value, the other way.
QZ_EXPORT std::int32_t PVHPriceOfAxisValue(std::int32_t value, int priceBase, int decimals);

struct PVHPriceAxis {
  int rows = 0;
  int rowHeight = 0;
  std::int32_t lowest = 0;  // axis units, the chart's bottom
  std::int32_t step = 0;    // axis units per row
};

// Rows of twice the font's height stretched over the chart's height,
// covering 5/4 of the price range (computed on the scaled prices).
QZ_EXPORT PVHPriceAxis PVHComputePriceAxis(std::int32_t lowestPrice, std::int32_t highestPrice, int chartHeight,
                                           int fontHeight, int priceBase, int decimals);

struct PVHPriceMarks {
  std::vector<std::int32_t> ticks;   // axis values with a tick mark
  std::vector<std::int32_t> labels;  // those labelled
};

// The tick marks and labels along the axis: `yOf` gives a value's y.
QZ_EXPORT PVHPriceMarks PVHChoosePriceMarks(const PVHPriceAxis& axis, int (*yOf)(const void* scale, std::int32_t value),
                                            const void* scale);

// A price label: decimal prices as value / 10 with the decimals, others as
// their price text.
QZ_EXPORT std::string PVHPriceLabel(std::int32_t value, int priceBase, int decimals);

// The volume labels' step: the largest power of ten below the maximum (1 up
// to 10), halved when the maximum is below 2.5 times it.
QZ_EXPORT std::int32_t PVHVolumeStep(std::int32_t maximum);
// "%ld", thousands "%ldK" from 10000, millions "%ldM" from 10,000,000.
QZ_EXPORT std::string PVHVolumeLabel(std::int32_t volume);
