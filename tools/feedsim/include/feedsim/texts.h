#pragma once

// The texts inside the server's messages, before they are coded into frames.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "feedsim/market.h"
#include "platform/export.h"

namespace feedsim {

// The local calendar time of `time` in a strftime format.
QZ_EXPORT std::string LocalText(std::int32_t time, const char* format);

// Server time of a "b" frame: YYMMDDhhmm with YY counted from 1995.
QZ_EXPORT std::string TimeFrameDigits(std::int32_t time);

// Snapshot ("/" sub-kind Q) of a quote at `time`, prices already scaled.
QZ_EXPORT std::string SnapshotText(const QuoteState& state, std::int32_t time);

// Tick history ("/" sub-kind T) in blocks of at most `perBlock` ticks; one
// block "0/0/0" for no ticks.
QZ_EXPORT std::vector<std::string> TickBlockTexts(std::span<const Tick> ticks, int perBlock);

// The letter and text of a live update.
QZ_EXPORT char UpdateLetter(UpdateKind kind);
QZ_EXPORT std::string UpdateText(const Update& update);

}  // namespace feedsim
