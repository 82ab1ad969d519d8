// SPDX-License-Identifier: MIT
#include "formats/ReadError.h"
