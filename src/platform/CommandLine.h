// SPDX-License-Identifier: MIT
#pragma once
#include <string>
#include <vector>

namespace sorvane::platform {

// The program's arguments as UTF-8, the encoding every path of the core is in.  On Windows the
// narrow argv of main is in the ANSI code page (and loses what it cannot hold), so the arguments
// are taken from the wide command line instead; elsewhere they are argv as given.
std::vector<std::string> Utf8Arguments(int argc, char** argv);

// Pointers into `arguments` in the shape of main's argv (with the terminating null), for parsers
// that take argc and argv.  Valid while `arguments` lives unchanged.
std::vector<char*> ArgvOf(std::vector<std::string>& arguments);

} // namespace sorvane::platform
