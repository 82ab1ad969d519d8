// SPDX-License-Identifier: MIT
#pragma once
// Reads of the data file's loaded PRE_POST.INI for the column getters: the default when the
// file is not loaded, the key is missing or its value does not parse.
#include <cstdint>
#include <string>
#include <string_view>

#include "columns/DataCompound.h"

namespace sorvane::values {

std::string PrePostString(const TDataCompound& dc, std::string_view section, std::string_view key,
                          std::string_view def);
std::int32_t PrePostInt(const TDataCompound& dc, std::string_view section, std::string_view key,
                        std::int32_t def);
// Parsed with the user's regional decimal separator.
double PrePostReal(const TDataCompound& dc, std::string_view section, std::string_view key,
                   double def);

} // namespace sorvane::values
