// The words of "trade", "clock" and "retick", checked against the market.

#include <sstream>

#include "feedsim/server.h"
#include "whole_number.h"

namespace feedsim {

// Turns the words after a command into numbers and a quote index. Missing, surplus or out-of-range
// words give nullopt, so the caller changes the market only for a fully valid command.
std::optional<MarketCommand> ParseMarketCommand(Fault fault, const std::string& argument, const Scenario& scenario) {
  std::istringstream in(argument);
  MarketCommand command;
  std::string extra;
  if (fault == Fault::kClock) {
    std::string seconds;
    if (!(in >> seconds) || (in >> extra) || !WholeNumber(seconds, command.seconds) || command.seconds < 0 ||
        command.seconds > kMaxClockStep)
      return std::nullopt;
    return command;
  }
  std::string code;
  // A longer code is refused because FindQuote compares just four characters, and "ABCDE" would
  // find "ABCD".
  if (!(in >> code) || code.size() > 4) return std::nullopt;
  const QuoteDef* quote = scenario.FindQuote(code);
  if (quote == nullptr) return std::nullopt;
  // FindQuote returns a pointer into scenario.quotes, so the difference is the index that Market
  // uses as well.
  command.quote = static_cast<std::size_t>(quote - scenario.quotes.data());
  if (fault == Fault::kRetick) {
    std::string count;
    if (!(in >> count) || (in >> extra) || !WholeNumber(count, command.count) || command.count < 0 ||
        command.count > kMaxHistoryTicks)
      return std::nullopt;
    return command;
  }
  if (fault != Fault::kTrade) return std::nullopt;
  std::string price, volume, side;
  if (!(in >> price >> volume) || !WholeNumber(price, command.price) || !WholeNumber(volume, command.volume) ||
      command.price <= 0 || command.volume <= 0)
    return std::nullopt;
  // The side may be left out, and the command then keeps its default.
  if (in >> side) {
    if (side != "bid" && side != "ask") return std::nullopt;
    command.side = side == "bid" ? 1 : 2;
  }
  if (in >> extra) return std::nullopt;
  return command;
}

}  // namespace feedsim
