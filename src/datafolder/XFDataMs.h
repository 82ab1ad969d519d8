// SPDX-License-Identifier: MIT
#pragma once
// The MS data files of a data folder as watched files: DATA.MS and, for runs acquired in scan
// and SIM at once, DATASIM.MS.  Each owns its reader, created for the file; a load reads the
// whole file again (TDataMs::Load).
#include "datafolder/DataMs.h"
#include "datafolder/XFile.h"

namespace sorvane {

class TXFDataMs : public TXFile {
  public:
    explicit TXFDataMs(std::string FileName, TLog& log = ProgramLog());
    TDataMs& obj() { return obj_; }
    const TDataMs& obj() const { return obj_; }

  protected:
    void LoadAction() override;
    bool MapsFile() const override { return true; }

  private:
    TDataMs obj_;
};

class TXFDataSimMs : public TXFDataMs {
  public:
    using TXFDataMs::TXFDataMs;
};

} // namespace sorvane
