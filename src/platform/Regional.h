// SPDX-License-Identifier: MIT
#pragma once
// The regional settings that shape numbers and date-times in cells, exports and INI parsing.
// The GUI hands in the user's locale; the CLI and the core default to the system's.

namespace sorvane::platform {

struct RegionalSettings {
    char decimalSeparator = '.';
    char timeSeparator = ':';
    char dateSeparator = '-';
};

// The system's settings (on Linux: LC_NUMERIC's decimal point, a colon, a dash).
RegionalSettings SystemRegionalSettings();

} // namespace sorvane::platform
