// SPDX-License-Identifier: MIT
#pragma once
// The quantitation files as watched files: the results file <data folder>/<method base name>.res
// and the method's quantitation database <method folder>/qdb.mth.  Each owns its reader, created
// for the file; a load reads the whole file again.  A reader that fails leaves its content as the
// reader left it; IsLoaded is then false.
#include "datafolder/XFile.h"
#include "formats/QuantQdb.h"
#include "formats/QuantRsltFile.h"

#include <string>

namespace sorvane {

class TXFQuantRes : public TXFile {
  public:
    explicit TXFQuantRes(std::string FileName, TLog& log = ProgramLog());
    TQuant_RsltFile_MemMap& obj() { return obj_; }
    const TQuant_RsltFile_MemMap& obj() const { return obj_; }
    // The file's name without folder and extension ("VOC" for .../SAMPLE01.D/VOC.res).
    const std::string& MethodBaseName() const { return methodBaseName_; }

  protected:
    void LoadAction() override;

  private:
    TQuant_RsltFile_MemMap obj_;
    std::string methodBaseName_;
};

class TXFQuantDb : public TXFile {
  public:
    explicit TXFQuantDb(std::string FileName, TLog& log = ProgramLog());
    TQuant_QDB_MemMap& obj() { return obj_; }
    const TQuant_QDB_MemMap& obj() const { return obj_; }

  protected:
    void LoadAction() override;

  private:
    TQuant_QDB_MemMap obj_;
};

// The last component of a path (either separator; trailing separators dropped first, so
// C:\\MSDCHEM\\1\\METHODS\\ gives METHODS) without its extension.
std::string FileBaseName(std::string_view path);

} // namespace sorvane
