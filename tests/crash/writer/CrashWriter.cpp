// SPDX-License-Identifier: MIT
// sorvane-crash-writer setup|write WRITER FOLDER: the child process of the crash-consistency
// tests.  `setup` puts the files a writer starts from into FOLDER; `write` runs that writer's
// write as Sorvane does it.  The test runs `write` with SORVANE_FAULT_KILL_AFTER=N so that the
// process dies at its N-th write operation.  Exit status: 0 done, 1 the write failed, 2 usage.
#include "ExportWriters.h"
#include "columns/Columns.h"
#include "datafolder/IniFile.h"
#include "datafolder/XFIni.h"
#include "fixtures/QuantFileWriter.h"
#include "formats/QuantRsltFile.h"
#include "model/BatchFile.h"
#include "platform/FileSystem.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>

namespace sorvane {
namespace {

struct Writer {
    std::function<void(const std::string& folder)> setup;
    std::function<void(const std::string& folder)> write;
};

// Large enough that the write takes many slices of the atomic writer.
constexpr int kRecords = 40;
constexpr int kLines = 800;

void SetupResults(const std::string& folder) {
    TQuant_RsltFile_MemMap image(folder + "/VOC.res");
    image.header.env = fixtures::SampleEnvironment();
    for (int k = 0; k < kRecords; ++k) {
        auto rec = std::make_unique<TQuant_RsltFile_Rec>();
        rec->dbEntry = fixtures::SampleCompound(k);
        rec->rslt = fixtures::SampleResults(k, static_cast<std::int16_t>(k == 0 ? -1 : 0));
        image.mainResults.push_back(std::move(rec));
    }
    image.header.nResults = kRecords;
    image.Save();
}

// As the integrate-selected-compounds command leaves it: the results changed, saved again.
void WriteResults(const std::string& folder) {
    TQuant_RsltFile_MemMap image(folder + "/VOC.res");
    image.Load();
    for (auto& rec : image.mainResults) {
        rec->rslt.primaryHit.response *= 2;
    }
    image.Save();
}

std::string ManyKeys(const std::string& section, int n) {
    std::string text = "[" + section + "]\r\n";
    for (int i = 0; i < n; ++i) {
        text += "Key" + std::to_string(i) + "=value of key " + std::to_string(i) + "\r\n";
    }
    return text;
}

void SetupPrepost(const std::string& folder) {
    platform::WriteFileAtomically(folder + "/PRE_POST.INI", ManyKeys("Sequence", kLines / 2) +
                                                                ManyKeys("POSTRUN", kLines / 2) +
                                                                "[Review]\r\nReject=0\r\n[]\r\n");
}

void WritePrepost(const std::string& folder) {
    TLog log(nullptr, 16);
    TXFPrepost prepost(folder + "/PRE_POST.INI", log);
    if (!prepost.Load(true) || !prepost.WriteReject("1")) {
        throw std::runtime_error("PRE_POST.INI write failed");
    }
}

void SetupComments(const std::string& folder) {
    std::string text;
    for (int i = 0; i < kLines / 2; ++i) {
        text += "[" + TXFQuantInf::SectionName(i, "Compound " + std::to_string(i)) +
                "]\r\nComment=reviewed\r\n";
    }
    platform::WriteFileAtomically(folder + "/VOC.inf", text);
}

void WriteComments(const std::string& folder) {
    TLog log(nullptr, 16);
    TXFQuantInf inf(folder + "/VOC.inf", log);
    if (!inf.Load(false) ||
        !inf.WriteComment(TXFQuantInf::SectionName(7, "Compound 7"), "peak split, re-integrated")) {
        throw std::runtime_error("comment file write failed");
    }
}

// The in-memory INI saved whole (column configurations and settings files go this way).
void WriteMemIni(const std::string& folder) {
    TMemIniFile ini(folder + "/PRE_POST.INI");
    ini.WriteString("Review", "Comment", "saved whole");
    ini.UpdateFile();
}

std::vector<std::string> Names(int n) {
    std::vector<std::string> names;
    for (int i = 0; i < n; ++i) {
        names.push_back("SAMPLE" + std::to_string(i) + ".D");
    }
    return names;
}

void SetupBatch(const std::string& folder) {
    WriteBatchFile(folder + "/Week12.svb", Names(kLines), TBatchEncoding::Utf16LE);
}

// A column configuration saved over an older one (Default.col of the settings folder).
void SetupColumns(const std::string& folder) {
    TColumns set;
    set.Init();
    set.SaveToFile(folder + "/Default.col");
}

void WriteColumns(const std::string& folder) {
    TColumns set;
    set.LoadFromFile(folder + "/Default.col");
    set.AllColumns.Move(0, set.AllColumns.Count() - 1);
    set.OutputColumns.Add(set.AllColumns[0]);
    set.SaveToFile(folder + "/Default.col");
}

const std::map<std::string, Writer>& Writers() {
    static const std::map<std::string, Writer> writers = {
        {"results-save", {SetupResults, WriteResults}},
        {"text-export", {crash::SetupExportData, crash::WriteTextExport}},
        {"prepost-ini", {SetupPrepost, WritePrepost}},
        {"col-save", {SetupColumns, WriteColumns}},
        {"comment-file", {SetupComments, WriteComments}},
        {"excel-export", {crash::SetupExportData, crash::WriteExcelExport}},
        {"mem-ini-update", {SetupPrepost, WriteMemIni}},
        {"batch-new",
         {[](const std::string&) {},
          [](const std::string& f) { WriteBatchFile(f + "/New.svb", Names(kLines)); }}},
        {"batch-add",
         {SetupBatch,
          [](const std::string& f) {
              TAddToBatchNames names;
              names.marked = {"EXTRA01.D", "SAMPLE3.D"};
              AddToBatch(f, "Week12", names);
          }}},
        {"batch-remove",
         {SetupBatch,
          [](const std::string& f) {
              RemoveFromBatch(f + "/Week12.svb", {"SAMPLE1.D", "SAMPLE700.D"}, {});
          }}},
    };
    return writers;
}

// The fault-injection hook: with SORVANE_FAULT_KILL_AFTER=N the process kills itself at its
// N-th write operation.  Only this test program reads the variable.
long killAfter = 0;
void KillAtTheChosenWrite() {
    static long count = 0;
    if (++count >= killAfter) {
        std::_Exit(137);
    }
}

} // namespace
} // namespace sorvane

int main(int argc, char** argv) {
    if (const char* v = std::getenv("SORVANE_FAULT_KILL_AFTER"); v != nullptr) {
        sorvane::killAfter = std::strtol(v, nullptr, 10);
        if (sorvane::killAfter > 0) {
            sorvane::platform::SetFaultHook(sorvane::KillAtTheChosenWrite);
        }
    }
    if (argc == 2 && std::string(argv[1]) == "list") {
        for (const auto& [name, writer] : sorvane::Writers()) {
            std::printf("%s\n", name.c_str());
        }
        return 0;
    }
    const auto& writers = sorvane::Writers();
    const auto it = argc == 4 ? writers.find(argv[2]) : writers.end();
    const std::string verb = argc == 4 ? argv[1] : "";
    if (it == writers.end() || (verb != "setup" && verb != "write")) {
        std::fprintf(stderr, "usage: %s list | setup|write WRITER FOLDER\n", argv[0]);
        return 2;
    }
    try {
        (verb == "setup" ? it->second.setup : it->second.write)(argv[3]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
