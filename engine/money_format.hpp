#pragma once
// The money text of every amount on screen.

#include <string>

namespace wt {

// Two decimals, rounded from the exact value of the double with halves away from zero, and commas
// between groups of three integer digits: 1234567.891 -> "1,234,567.89", 1.005 -> "1.00".
std::string formatMoney(double amount);

} // namespace wt
