// SPDX-License-Identifier: MIT
#include "datafolder/XFDataMs.h"

namespace sorvane {

// Ties an MS data reader to TXFile, whose load reaches the reader through LoadAction.
TXFDataMs::TXFDataMs(std::string FileName, TLog& log)
    : TXFile(FileName, log), obj_(std::move(FileName)) {}

void TXFDataMs::LoadAction() {
    obj_.Load();
}

} // namespace sorvane
