// SPDX-License-Identifier: MIT
// The 82 predefined columns in catalogue order, and the default selections.
#include "columns/ColumnCatalogue.h"

#include "columns/ColumnValues.h"
#include "columns/Columns.h"

namespace sorvane {

namespace {

using enum TGridColumnType;
using enum TColumnSection;
using enum TAlignment;
using namespace values;

// Fills a column set with its predefined columns and its default selections. BuildCatalogue runs
// the Add functions in a fixed order; they pass one row per column to Builder, which creates the
// column, links it to the set and hands it to AllColumns. A row pairs a caption, a format and a
// hint with a getter, either a plain function or a small lambda holding an index or the set.
// AddDefaultSelections works apart from this and puts column types, not columns, into the set's
// selection lists. The columns point back to the set, so it must stay at its address while they
// are in use.
constexpr bool kHide = true;
// The hide flag counts only for double and integer columns. Formatting and SetXlsCell don't
// consult it for text or date-times, so on those rows either constant gives the same result.
constexpr bool kShow = false;

struct Builder {
    TColumns& set;

    // One operator serves all four value kinds, and the getter's type picks the TColumn
    // constructor at compile time. A getter must arrive wrapped, as in TStrFunc(&Folder), because
    // the wrapper's constructor is explicit and a bare function pointer would match no overload.
    template <class Getter>
    void operator()(TGridColumnType type, TColumnSection section, const char* caption,
                    const char* format, bool hide, TAlignment align, const char* hint,
                    Getter getter) {
        // The one flag is passed twice, for zero and for -1, so a row can't hide one and show the
        // other. AllColumns takes ownership of the raw pointer.
        auto* column =
            new TColumn(type, section, caption, format, hide, hide, align, hint, std::move(getter));
        // Regional settings, partner sums and review colours are reached through this pointer, so
        // a column left without it would format and export differently.
        column->Columns = &set;
        set.AllColumns.Add(column);
    }
};

void AddSampleColumns(Builder& add) {
    add(gcDataFile, csSample, "File", "%s", kShow, taCenter, "Data file name",
        TStrFunc(&DataFileName));
    add(gcDataFilePath, csSample, "Path", "%s", kShow, taCenter, "Data file path",
        TStrFunc(&DataFilePath));
    add(gcAcqTime, csSample, "Acquired", "yyyy-mm-dd hh:nn", kShow, taCenter, "Acquisition time",
        TDtmFunc(&AcqTime));
    add(gcAcqSequence, csSample, "Sequence", "%s", kShow, taCenter, "Acquisition sequence",
        TStrFunc(&AcqSequence));
    add(gcAcqMethod, csSample, "AcqMethod", "%s", kShow, taCenter, "Acquisition method",
        TStrFunc(&AcqMethod));
    add(gcAcqMethodPath, csSample, "AcqMethodPath", "%s", kShow, taCenter,
        "Acquisition method path", TStrFunc(&AcqMethodPath));
    add(gcFolder, csSample, "Folder", "%s", kShow, taCenter, "Folder", TStrFunc(&Folder));
    // With kShow a multiplier of 0 or -1 stays visible, unlike the compound reals further down;
    // the marker and NaN still give an empty cell. The sample amount follows the same rule.
    add(gcMultiplier, csSample, "Multiplier", "%.4f", kShow, taRightJustify,
        "Multiplier, used to calculate final concentration", TDblFunc(&Multiplier));
    add(gcSampleAmount, csSample, "Amount", "%.4f", kShow, taRightJustify,
        "Sample amount, used to calculate final concentration as percentage",
        TDblFunc(&SampleAmount));
    add(gcQuantMethod, csSample, "QntMethod", "%s", kShow, taCenter, "Quantitation method",
        TStrFunc(&QuantMethod));
    add(gcCalibrated, csSample, "Calibrated", "yyyy-mm-dd hh:nn", kShow, taCenter,
        "Time when the quantitation method was calibrated", TDtmFunc(&Calibrated));
    add(gcSampleName, csSample, "Name", "%s", kShow, taCenter, "Sample name",
        TStrFunc(&SampleName));
    add(gcSampleInfo, csSample, "Info", "%s", kShow, taCenter, "Sample information",
        TStrFunc(&SampleInfo));
    add(gcSampleVial, csSample, "Vial", "%d", kHide, taCenter, "Vial", TIntFunc(&SampleVial));
    add(gcSampleType, csSample, "Type", "%s", kShow, taCenter, "Run type", TStrFunc(&SampleType));
    add(gcCalibLevel, csSample, "Level", "%s", kShow, taCenter, "Calibration level",
        TStrFunc(&CalibLevel));
    add(gcSampleReject, csSample, "Reject", "%d", kHide, taCenter, "Rejected sample",
        TIntFunc(&SampleReject));
    add(gcSampleComment, csSample, "Comment", "%s", kShow, taCenter, "Comment",
        TStrFunc(&SampleComment));
}

// The numeric columns of this group use kHide, so a 0 or -1 from the getter gives an empty cell.
// Sorting still sees the raw value: a hidden 0 orders before positive times, not among the missing
// ones.
void AddIdentityColumns(Builder& add) {
    add(gcCompoundName, csCompound, "Compound", "%s", kShow, taLeftJustify, "Compound",
        TStrFunc(&CompoundName));
    add(gcExpRetentionTime, csCompound, "ExpRT", "%.3f", kHide, taRightJustify,
        "Expected retention time", TDblFunc(&ExpRetentionTime));
    add(gcCorrExpRetentionTime, csCompound, "CorrExpRT", "%.3f", kHide, taRightJustify,
        "Expected retention time corrected by ISTD time reference shift",
        TDblFunc(&CorrExpRetentionTime));
    add(gcRetentionTime, csCompound, "RT", "%.3f", kHide, taRightJustify, "Retention time",
        TDblFunc(&RetentionTime));
    add(gcPercentDeltaRetentionTime, csCompound, "%Delta RT", "%.3f", kHide, taRightJustify,
        "Expected retention time", TDblFunc(&PercentDeltaRetentionTime));
    add(gcAccuracyRetentionTime, csCompound, "Accuracy RT", "%.3f", kHide, taRightJustify,
        "Expected retention time", TDblFunc(&AccuracyRetentionTime));
    add(gcRelativeRetentionTime, csCompound, "RRT", "%.4f", kHide, taRightJustify,
        "Retention time relative to ISTD", TDblFunc(&RelativeRetentionTime));
    add(gcIndex, csCompound, "Index", "%d", kHide, taCenter, "Compound index", TIntFunc(&Index));
    add(gcIsIstd, csCompound, "IsItsd", "%d", kHide, taCenter, "Compound is an ISTD",
        TIntFunc(&IsIstd));
    add(gcIstd, csCompound, "Istd", "%d", kHide, taCenter, "ISTD index", TIntFunc(&Istd));
}

void AddResponseColumns(Builder& add) {
    // Response, Conc and Final are the types for which SetXlsCell with n = 1 adds the partners of
    // a _1 compound. That rule is tied to the type, not to this row, so another type with the same
    // getter would export the compound's own value alone.
    add(gcResponse, csCompound, "Response", "%.0f", kHide, taRightJustify, "Response",
        TDblFunc(&Response));
    add(gcIstdResponse, csCompound, "IResp", "%.0f", kHide, taRightJustify, "ISTD response",
        TDblFunc(&IstdResponse));
    add(gcRelativeResponse, csCompound, "RR", "%.6f", kHide, taRightJustify,
        "Response relative to ISTD", TDblFunc(&RelativeResponse));
    add(gcResponseAsHeight, csCompound, "IsHeight", "%d", kHide, taCenter, "Response as height",
        TIntFunc(&ResponseAsHeight));
    // The three decimals shape the cell text only. A value of 1.23456 reads 1.235 in the grid and
    // reaches the workbook unrounded.
    add(gcConcentration, csCompound, "Conc", "%.3f", kHide, taRightJustify, "Concentration",
        TDblFunc(&Concentration));
    add(gcFinalConcentration, csCompound, "Final", "%.3f", kHide, taRightJustify,
        "Concentration applied with Multiplier and SampleAmount", TDblFunc(&FinalConcentration));
    add(gcExpectedConcentration, csCompound, "ExpConc", "%.3f", kHide, taRightJustify,
        "Expected concentration by sample level ID", TDblFunc(&ExpectedConcentration));
    add(gcConcentrationUnits, csCompound, "Units", "%s", kHide, taCenter, "Concentration units",
        TStrFunc(&ConcentrationUnits));
    add(gcIstdConcentration, csCompound, "IConc", "%.3f", kHide, taRightJustify,
        "ISTD concentration in samples", TDblFunc(&IstdConcentration));
    add(gcAccuracyConcentration, csCompound, "Accuracy", "%.2f", kHide, taRightJustify,
        "Concentration accuracy, relative to expected concentration, requires sample level",
        TDblFunc(&AccuracyConcentration));
    add(gcPercentDeltaConcentration, csCompound, "%Delta", "%.2f", kHide, taRightJustify,
        "Concentration percent deviation, relative to expected concentration, requires sample "
        "level",
        TDblFunc(&PercentDeltaConcentration));
    add(gcRelativeResponseFactor, csCompound, "RRF", "%.4f", kHide, taRightJustify,
        "Response factor relative to ISTD", TDblFunc(&RelativeResponseFactor));
}

// The codes in the hints start at 0, and with kHide a 0 is an empty cell: in Q a compound without
// a peak shows nothing, an RT match shows 1 and a qualifier match shows 2.
void AddQualificationColumns(Builder& add) {
    add(gcQualifiedChemStation, csCompound, "Qcs", "%d", kHide, taCenter,
        "Qualified (Chemstation)\n 0: No peak (or deleted)\n 1: RT match\n 2: Qualifier match "
        "(or manual integrated)",
        TIntFunc(&QualifiedChemStation));
    add(gcQualified, csCompound, "Q", "%d", kHide, taCenter,
        "Qualified\n 0: No peak\n 1: RT match\n 2: Qualifier match\nCalculated after manual "
        "integration",
        TIntFunc(&Qualified));
    add(gcQValueChemStation, csCompound, "QVcs", "%d", kHide, taCenter,
        "Q value (Chemstation)\nQualifiers hit quality\nValue not updated after manual "
        "integration",
        TIntFunc(&QValueChemStation));
    add(gcQValue, csCompound, "QV", "%d", kHide, taCenter,
        "Q value\n Qualifiers hit quality\nCalculated after manual integration", TIntFunc(&QValue));
    add(gcManualIntegrated, csCompound, "MI", "%d", kHide, taCenter,
        "Integration\n 0: By method\n 1: Manually\n 2: Corresponding ISTD was manual "
        "integrated\n 3: Both this and ISTD manual integrated",
        TIntFunc(&ManualIntegrated));
    add(gcDeleted, csCompound, "D", "%d", kHide, taCenter, "Deleted\n 0: No\n1: Yes (QDel)",
        TIntFunc(&Deleted));
}

void AddCalibrationColumns(Builder& add) {
    add(gcAverageRelativeResponse, csCompound, "AvgRRF", "%.4f", kHide, taRightJustify,
        "Average of relative response factors in calibration table",
        TDblFunc(&AverageRelativeResponse));
    add(gcStdDevRelativeResponse, csCompound, "StdRRF", "%.4f", kHide, taRightJustify,
        "Standard deviation of relative response factors in calibration table",
        TDblFunc(&StdDevRelativeResponse));
    add(gcPercStdDevRelativeResponse, csCompound, "RSD%RRF", "%.1f", kHide, taRightJustify,
        "Relative percent standard deviation of relative response factors in calibration table",
        TDblFunc(&PercStdDevRelativeResponse));
    add(gcCurveFit, csCompound, "Curve", "%s", kHide, taLeftJustify, "Curve fit",
        TStrFunc(&CurveFit));
    add(gcCurveWeighing, csCompound, "Weighing", "%s", kHide, taLeftJustify, "Curve fit weighing",
        TStrFunc(&CurveWeighing));
    // A term of exactly 0 is blank, while 0.00002 prints as 0.0000. An empty cell in these three
    // columns can therefore mean a zero term as well as a missing one.
    add(gcCurveQdrTerm, csCompound, "CF Q", "%.4f", kHide, taRightJustify, "Curve quadratic term",
        TDblFunc(&CurveQdrTerm));
    add(gcCurveLinTerm, csCompound, "CF L", "%.4f", kHide, taRightJustify, "Curve linear term",
        TDblFunc(&CurveLinTerm));
    add(gcCurveConTerm, csCompound, "CF C", "%.4f", kHide, taRightJustify, "Curve constant term",
        TDblFunc(&CurveConTerm));
    // By its hint this holds %RSD when the curve is an average response factor, so values of
    // different compounds may not be on one scale. The R2 column below has its own getter.
    add(gcRho, csCompound, "Rho", "%.5f", kHide, taRightJustify, "ChemStation R2, %RSD for Avg RF",
        TDblFunc(&Rho));
    add(gcR2, csCompound, "R2", "%.5f", kHide, taRightJustify, "Sorvane R2=1-sse/(ssr+sse)",
        TDblFunc(&R2));
}

// The reporting reals of the compound entry: auxRep[index].
TDblFunc Aux(int index) {
    // The index is captured by value because the lambda lives on in the column after this call
    // returns; a reference to the parameter would dangle.
    return TDblFunc([index](const TDataCompound& dc) { return AuxRep(dc, index); });
}

TStrFunc UserText(int index) {
    return TStrFunc([index](const TDataCompound& dc) { return UserDefString(dc, index); });
}

// The Aux indices run from 0 to 17 and the UserText indices from 0 to 2, each used once. An index
// picks the stored value, so a row that is moved must keep its index.
void AddReportingColumns(Builder& add) {
    add(gcSurrogateAmount, csCompound, "SrAmt", "%.4f", kHide, taRightJustify, "Surrogate Amount",
        Aux(0));
    // This row has a getter of its own and takes no Aux index, which is why the next row continues
    // with 1 and not 2.
    add(gcSurrogateRecovery, csCompound, "SrRec", "%.2f", kHide, taRightJustify,
        "Surrogate Recovery", TDblFunc(&SurrogateRecovery));
    add(gcMatrixSpikeAmount, csCompound, "MxAmt", "%.4f", kHide, taRightJustify,
        "Matrix Spike Amount", Aux(1));
    add(gcMatrixALow, csCompound, "MxALo", "%.4f", kHide, taRightJustify, "Matrix A Low", Aux(2));
    add(gcMatrixAHigh, csCompound, "MxAHi", "%.4f", kHide, taRightJustify, "Matrix A High", Aux(3));
    add(gcMatrixADevPerc, csCompound, "MxADP", "%.1f", kHide, taRightJustify, "Matrix A Dev %",
        Aux(4));
    add(gcMatrixAMDL, csCompound, "MxAMD", "%.4f", kHide, taRightJustify, "Matrix A MDL", Aux(5));
    add(gcMatrixBLow, csCompound, "MxBLo", "%.4f", kHide, taRightJustify, "Matrix B Low", Aux(6));
    add(gcMatrixBHigh, csCompound, "MxBHi", "%.4f", kHide, taRightJustify, "Matrix B High", Aux(7));
    add(gcMatrixBDevPerc, csCompound, "MxBDP", "%.1f", kHide, taRightJustify, "Matrix B Dev %",
        Aux(8));
    add(gcMatrixBMDL, csCompound, "MxBMD", "%.4f", kHide, taRightJustify, "Matrix B MDL", Aux(9));
    add(gcSignalMin, csCompound, "SigMn", "%.0f", kHide, taRightJustify, "Signal Min", Aux(10));
    add(gcSignalMax, csCompound, "SigMx", "%.0f", kHide, taRightJustify, "Signal Max", Aux(11));
    add(gcUserN4, csCompound, "UsrN4", "%.4f", kHide, taRightJustify, "User N4", Aux(12));
    add(gcUserN5, csCompound, "UsrN5", "%.4f", kHide, taRightJustify, "User N5", Aux(13));
    add(gcUserN6, csCompound, "UsrN6", "%.4f", kHide, taRightJustify, "User N6", Aux(14));
    add(gcUserN7, csCompound, "UsrN7", "%.4f", kHide, taRightJustify, "User N7", Aux(15));
    add(gcUserN8, csCompound, "UsrN8", "%.4f", kHide, taRightJustify, "User N8", Aux(16));
    add(gcUserN9, csCompound, "UsrN9", "%.4f", kHide, taRightJustify, "User N9", Aux(17));
    add(gcUserA1, csCompound, "UsrA1", "%s", kShow, taCenter, "User A1", UserText(0));
    add(gcUserA2, csCompound, "UsrA2", "%s", kShow, taCenter, "User A2", UserText(1));
    add(gcUserA3, csCompound, "UsrA3", "%s", kShow, taCenter, "User A3", UserText(2));
}

void AddReviewColumns(Builder& add, const TColumns& set) {
    add(gcKovatsIndex, csCompound, "KI", "%.0f", kHide, taRightJustify,
        "Kovats Index (Requires Halvorsk macro)", TDblFunc(&KovatsIndex));
    add(gcReview, csCompound, "Review", "%s", kShow, taLeftJustify, "Review text",
        TStrFunc(&Review));
    // A text getter, although the hint speaks of a concentration: the column sorts as text, where
    // 10.5 comes before 9.5, and SetXlsCell writes a text cell that it may colour from the review
    // list. The lambda refers to the set itself, which owns this column.
    add(gcReviewElseFinalConcentration, csCompound, "FinalR", "%s", kHide, taRightJustify,
        "Reviewed concentration applied with Multiplier and SampleAmount",
        TStrFunc([&set](const TDataCompound& dc) { return ReviewElseFinal(dc, set); }));
    // A csSample column, as the count belongs to the data file and not to a compound. With kShow a
    // count of 0 appears as 0, while the missing marker still gives an empty cell.
    add(gcQcFlags, csSample, "QC flags", "%d", kShow, taCenter,
        "Number of QC flags of the data file (F8: next flag)",
        TIntFunc([&set](const TDataCompound& dc) { return QcFlagCount(dc, set); }));
}

} // namespace

// The order of these calls, and of the rows inside them, is the catalogue order: 18 + 10 + 12 + 6
// + 10 + 22 + 4 = 82 columns. A new row shifts the ones after it.
void BuildCatalogue(TColumns& set) {
    Builder add{set};
    AddSampleColumns(add);
    AddIdentityColumns(add);
    AddResponseColumns(add);
    AddQualificationColumns(add);
    AddCalibrationColumns(add);
    AddReportingColumns(add);
    AddReviewColumns(add, set);
}

// A type may sit in more than one list: gcDataFile is in both fixed ones, and gcSampleName is in
// the sample and the output list.
void AddDefaultSelections(TColumns& set) {
    set.DataFixedColumns.Add(gcDataFile);
    for (auto type : {gcAcqTime, gcCalibrated, gcCalibLevel, gcSampleName, gcSampleType,
                      gcSampleComment, gcSampleReject}) {
        set.DataSampleColumns.Add(type);
    }
    set.ChromFixedColumns.Add(gcDataFile);
    // These are all csCompound types. The reviewed final value stands here without the plain one,
    // while the output list below has both.
    for (auto type :
         {gcCorrExpRetentionTime, gcRetentionTime, gcResponse, gcReviewElseFinalConcentration,
          gcExpectedConcentration, gcQualified, gcManualIntegrated, gcDeleted}) {
        set.CompoundColumns.Add(type);
    }
    // Mixes a sample column with compound ones. The plain final concentration is a number and can
    // take partner sums on export; the reviewed one beside it is text and can't.
    for (auto type :
         {gcSampleName, gcCompoundName, gcFinalConcentration, gcReviewElseFinalConcentration}) {
        set.OutputColumns.Add(type);
    }
}

} // namespace sorvane
