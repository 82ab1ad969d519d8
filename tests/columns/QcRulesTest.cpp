// SPDX-License-Identifier: MIT
// The rules file: defaults, the method folder's file over the settings folder's, and the errors
// a bad file gives.
#include <gtest/gtest.h>

#include <filesystem>

#include "columns/QcRules.h"
#include "datafolder/IniDocument.h"
#include "model/PathRules.h"
#include "support/TestSupport.h"

namespace sorvane {
namespace {

// Checks how the quality-control limits are put together from built-in defaults and up to two
// QC.ini files. LoadQcRules takes the settings folder and the method folder and applies the file
// of each to one TQcRules, so a key set later replaces the earlier value and a key left out keeps
// it. Apply does the same for a single document and is called directly where the text of an error
// matters. Bad values and unreadable files surface as QcRulesError, whereas absent files are
// normal and leave the defaults.
TEST(QcRules, DefaultsWhenNoRulesFileExists) {
    test::ScratchDir dir;
    const TQcRules rules = LoadQcRules(dir.str(), dir / "VOC.M");
    for (bool on : rules.Enabled) {
        EXPECT_TRUE(on);
    }
    EXPECT_EQ(rules.IstdResponseLow, 50);
    EXPECT_EQ(rules.IstdResponseHigh, 200);
    EXPECT_EQ(rules.IstdRetentionShift, 30);
    EXPECT_EQ(rules.CcvMaxDeviation, 20);
    EXPECT_EQ(rules.IcalMaxRsd, 20);
    EXPECT_EQ(rules.BlankReportingLimit, 0);
    EXPECT_EQ(rules.SurrogateLow, 70);
    EXPECT_EQ(rules.SurrogateHigh, 130);
    EXPECT_TRUE(rules.IsSurrogate("Toluene-d8", "SURR"));
    EXPECT_TRUE(rules.IsSurrogate("Toluene-d8", " Surrogate"));
    EXPECT_FALSE(rules.IsSurrogate("Toluene", "TARGET"));
    EXPECT_TRUE(rules.Sources.empty());
}

TEST(QcRules, TheMethodFolderOverridesTheSettingsFolderKeyByKey) {
    test::ScratchDir dir;
    std::filesystem::create_directories(dir.path() / "settings");
    std::filesystem::create_directories(dir.path() / "VOC.M");
    test::WriteText(dir / "settings/QC.ini",
                    "[IstdResponse]\r\nLow=40\r\nHigh=160\r\n[Qualifier]\r\nEnabled=0\r\n"
                    "[ReportingLimits]\r\nMethylene chloride=1.5\r\nAcetone=10\r\n");
    test::WriteText(dir / "VOC.M/QC.ini",
                    "; this method's own limits\r\n[IstdResponse]\r\nHigh=150\r\n"
                    "[ReportingLimits]\r\nacetone=5\r\n[Surrogates]\r\nDibromofluoromethane=1\r\n"
                    "[SurrogateRecovery]\r\nLow=80\r\nCompoundType=\r\n");
    // Low is given only in the settings file, so 40 stays, while High goes from 160 to the
    // method's 150. SurrogateHigh is in neither file and keeps its default of 130.
    const TQcRules rules = LoadQcRules(dir / "settings", dir / "VOC.M");
    EXPECT_EQ(rules.IstdResponseLow, 40);
    EXPECT_EQ(rules.IstdResponseHigh, 150);
    EXPECT_FALSE(rules.IsEnabled(TQcRule::Qualifier));
    EXPECT_TRUE(rules.IsEnabled(TQcRule::Blank));
    EXPECT_EQ(rules.ReportingLimit("METHYLENE CHLORIDE"), 1.5);
    // Compound names are matched without regard to case, so the method's "acetone=5" replaces the
    // "Acetone=10" of the settings instead of standing beside it.
    EXPECT_EQ(rules.ReportingLimit("Acetone"), 5);
    EXPECT_EQ(rules.ReportingLimit("Benzene"), 0);
    EXPECT_EQ(rules.SurrogateLow, 80);
    EXPECT_EQ(rules.SurrogateHigh, 130);
    // Listing a compound by name under [Surrogates] makes it a surrogate even though its type is
    // TARGET.
    EXPECT_TRUE(rules.IsSurrogate("dibromofluoromethane", "TARGET"));
    EXPECT_FALSE(rules.IsSurrogate("Toluene-d8", "SURR")); // the type marks none any more
    // Sources lists the files in the order they were applied, settings first.
    EXPECT_EQ(rules.Sources, (std::vector<std::string>{JoinPath(dir / "settings", "QC.ini"),
                                                      JoinPath(dir / "VOC.M", "QC.ini")}));
}

TEST(QcRules, ABadValueNamesTheFileSectionAndKey) {
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"[IstdResponse]\nLow=half\n", "QC.ini: [IstdResponse] Low: \"half\" is not a number"},
        {"[IstdRetention]\nMaxShiftSeconds=-5\n",
         "QC.ini: [IstdRetention] MaxShiftSeconds: \"-5\" is negative"},
        {"[Blank]\nEnabled=yes\n", "QC.ini: [Blank] Enabled: \"yes\" is neither 0 nor 1"},
        {"[SurrogateRecovery]\nLow=140\n",
         "QC.ini: [SurrogateRecovery] Low: the low limit lies above the high limit"},
        {"[ReportingLimits]\nBenzene=\n",
         "QC.ini: [ReportingLimits] Benzene: \"\" is not a number"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        TQcRules rules;
        try {
            rules.Apply(IniDocument::FromBytes(c.text), "QC.ini");
            // This failure is not fatal, so the remaining cases still run.
            ADD_FAILURE() << "no error";
        } catch (const QcRulesError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
        // Low=140 is a valid number and fails only against the default high limit of 130, so this
        // line shows that a rejected document leaves no part of itself in the rules.
        EXPECT_EQ(rules.SurrogateLow, 70); // unchanged
        EXPECT_TRUE(rules.Sources.empty());
    }
}

TEST(QcRules, AnUnreadableFileIsAnError) {
    test::ScratchDir dir;
    // The path exists but cannot be read as a file, which must not be mistaken for a missing file
    // and silently give the defaults.
    std::filesystem::create_directories(dir.path() / "QC.ini"); // a folder where the file goes
    EXPECT_THROW(LoadQcRules(dir.str(), ""), QcRulesError);
}

} // namespace
} // namespace sorvane
