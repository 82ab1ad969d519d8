// SPDX-License-Identifier: MIT
// Value rules of the sample columns.
#include "columns/ColumnValues.h"

#include "columns/Column.h"
#include "columns/PrePostValues.h"
#include "datafolder/DataMs.h"
#include "datafolder/XFKovatsMac.h"
#include "formats/QuantEnvironment.h"
#include "model/DataFile.h"
#include "model/PathRules.h"

namespace sorvane::values {

// Derives the sample-level column values from one TDataCompound. The functions draw on the data
// file's path, the loaded TDataMs, the quant environment, or PrePost entries looked up by section
// and key. Those that test for their source return an empty text, a missing marker or a default
// when it is absent. They keep no state between calls, so the order of calls does not matter.
std::string DataFileName(const TDataCompound& dc) {
    return dc.hasDataFile() ? ExtractFileBaseName(dc.DataFile->FileName) : std::string();
}

std::string DataFilePath(const TDataCompound& dc) {
    if (!dc.hasDataFile()) {
        return {};
    }
    const std::string folder = ExtractFileDir(dc.DataFile->FileName);
    const std::string_view ext = ExtractFileExt(folder);
    // Drops the extension of the folder, not of the file: the file name is already gone at this
    // point.
    return folder.substr(0, folder.size() - ext.size());
}

TDateTime AcqTime(const TDataCompound& dc) {
    const TDataMs* ms = dc.DataMs();
    return ms ? ms->AcqTime() : kMissingDtm;
}

namespace {

std::string SequenceFileText(const TDataCompound& dc, std::string_view key) {
    return LastComponentWithoutExtension(PrePostString(dc, "Sequence", key, ""));
}

} // namespace

std::string AcqSequence(const TDataCompound& dc) {
    return SequenceFileText(dc, "SeqFileName");
}

std::string AcqMethod(const TDataCompound& dc) {
    return SequenceFileText(dc, "_methfile$");
}

std::string AcqMethodPath(const TDataCompound& dc) {
    return SequenceFileText(dc, "_methpath$");
}

std::string Folder(const TDataCompound& dc) {
    if (!dc.PrePost()) {
        return {};
    }
    // Relies on PrePost() being set only when DataFile is, since DataFile is not tested here.
    return std::string(ExtractFileName(ExtractFileDir(dc.DataFile->FileName)));
}

// The candidates are layered: 1.0 without an environment, else the environment's multiplier, and
// that result is the default handed to the POSTRUN lookup.
double Multiplier(const TDataCompound& dc) {
    double m = 1.0;
    if (const TQuant_Environment* env = dc.Environment()) {
        m = env->multiplier;
    }
    return PrePostReal(dc, "POSTRUN", "Multiplier", m);
}

// Layered like Multiplier, but starting from 0.0.
double SampleAmount(const TDataCompound& dc) {
    double s = 0.0;
    if (const TQuant_Environment* env = dc.Environment()) {
        s = env->defSampleAmt;
    }
    return PrePostReal(dc, "POSTRUN", "SampleAmount", s);
}

std::string QuantMethod(const TDataCompound& dc) {
    return dc.PrePost() ? dc.DataFile->MethodBaseName() : std::string();
}

TDateTime Calibrated(const TDataCompound& dc) {
    const TQuant_Environment* env = dc.Environment();
    return env ? env->calibrated : kMissingDtm;
}

std::string SampleName(const TDataCompound& dc) {
    const TDataMs* ms = dc.DataMs();
    return ms ? ms->SampleName() : std::string();
}

std::string SampleInfo(const TDataCompound& dc) {
    return PrePostString(dc, "POSTRUN", "Miscinfo", "");
}

std::int32_t SampleVial(const TDataCompound& dc) {
    // Keeps two cases apart: kMissingInt when there is no PrePost at all, and a default of 0 for
    // the key when there is.
    return dc.PrePost() ? PrePostInt(dc, "Sequence", "ALS_Bottle", 0) : kMissingInt;
}

std::string SampleType(const TDataCompound& dc) {
    return PrePostString(dc, "Sequence", "RunType", "");
}

std::string CalibLevel(const TDataCompound& dc) {
    // The Level_ID spelling is looked up first and its result becomes the default for LevelId, so
    // LevelId takes precedence when both exist.
    return PrePostString(dc, "Sequence", "LevelId", PrePostString(dc, "Sequence", "Level_ID", ""));
}

std::int32_t SampleReject(const TDataCompound& dc) {
    // As in SampleVial, a missing PrePost is reported differently from an absent key.
    return dc.PrePost() ? PrePostInt(dc, "Review", "Reject", 0) : kMissingInt;
}

std::string SampleComment(const TDataCompound& dc) {
    return PrePostString(dc, "Review", "Comment", "");
}

} // namespace sorvane::values
