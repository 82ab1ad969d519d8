// SPDX-License-Identifier: MIT
// The MS data files of the demo set.
#include "DemoWriters.h"

#include "fixtures/DataMsWriter.h"
#include "platform/Text.h"

namespace sorvane::demo {

// Serves both the full-scan file and DATASIM.MS, as the caller chooses the scans and the path. The
// header texts come from the model's run, with the sample texts converted from UTF-8 to ANSI, and
// the scans are added to the writer in the order given before the file is written.
void WriteMsFile(const DemoModel& model, std::size_t run, const std::vector<DemoScan>& scans,
                 const std::string& path) {
    const DemoRun& r = model.runs[run];
    fixtures::DataMsWriter w;
    w.texts.sampleName = platform::Utf8ToAnsi(r.sampleName);
    w.texts.miscInfo = platform::Utf8ToAnsi(r.miscInfo);
    w.texts.user = "R. Okafor";
    w.texts.dateTime = AcqTimeText(r.acqTime);
    w.texts.acqMethod = model.methodName + ".M";
    for (const DemoScan& scan : scans) {
        std::vector<fixtures::DataMsPoint> points;
        points.reserve(scan.points.size());
        for (const DemoPoint& p : scan.points) {
            points.push_back({p.mass, p.abundance});
        }
        w.AddScan(scan.rtMs, std::move(points));
    }
    w.Write(path);
}

} // namespace sorvane::demo
