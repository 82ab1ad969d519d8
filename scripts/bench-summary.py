#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
# Turns the JSON of the target benchmarks into one summary line per target (see bench.sh).
import json
import sys


def load(path):
    with open(path) as f:
        runs = json.load(f)["benchmarks"]
    # A fixed iteration count shows in the name ("BM_X/iterations:3"): key by the name without it.
    return {r["name"].split("/iterations:")[0]: r for r in runs
            if r.get("run_type", "iteration") == "iteration"}


def seconds(run):
    """The CPU time of one iteration: on a loaded machine the wall-clock time of single-threaded
    work mostly measures the other processes; unloaded, the two agree."""
    scale = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}[run["time_unit"]]
    return run["cpu_time"] * scale


def main():
    runs = {}
    for path in sys.argv[1:]:
        runs.update(load(path))
    lines = []
    with open(sys.argv[1]) as f:
        context = json.load(f).get("context", {})
    if context.get("load_avg"):
        print("  load average when the run started: " +
              ", ".join(f"{v:.2f}" for v in context["load_avg"]) +
              f" ({context.get('num_cpus', '?')} CPUs)")

    def target(n, parts, missing=()):
        """parts: (what, value, limit); the target is met when every value is within its limit.
        The summary shows the part nearest to (or furthest past) its limit.  missing: the parts
        that did not run; a target with any of them is missed, whatever the others show."""
        if missing or not parts:
            what = ", ".join(missing) if missing else "its benchmarks are not built"
            for p in parts:
                print(f"  target {n} {p[0]}: {p[1]:.3g} (limit {p[2]:g})")
            lines.append(f"target {n}: not measured ({what}) missed")
            return
        for what, value, limit in parts:
            print(f"  target {n} {what}: {value:.3g} (limit {limit:g})")
        def share(p):
            return p[1] / p[2] if p[2] else (float("inf") if p[1] > 0 else 0.0)
        worst = max(parts, key=share)
        met = all(v <= l for _, v, l in parts)
        lines.append(f"target {n}: ratio {worst[1]:.3g} (limit {worst[2]:g}) "
                     f"{'met' if met else 'missed'}")

    def with_prefix(prefix):
        return sorted((k, v) for k, v in runs.items() if k.startswith(prefix))

    def absent(names_and_counters):
        """The required benchmarks (name, counters...) that did not run or lack a counter."""
        out = []
        for name, *counters in names_and_counters:
            if name not in runs:
                out.append(name)
            else:
                out.extend(f"{name} {c}" for c in counters if c not in runs[name])
        return out

    # 1. DATA.MS load / one read of its bytes; memory held / file size.
    parts = []
    missing = []
    loads = with_prefix("BM_TargetLoadDataMs/")
    for name, r in loads:
        file = name.split("/", 1)[1]
        missing += absent([(name, "load_ratio", "memory_ratio")])
        if "load_ratio" in r and "memory_ratio" in r:
            parts.append((f"load/read {file}", r["load_ratio"], 1.2))
            parts.append((f"memory/size {file}", r["memory_ratio"], 1.05))
    target(1, parts, missing if loads else ["BM_TargetLoadDataMs"])

    # 2. Full-run EIC (reported), binary search / linear scan at 400 points.
    for name, r in with_prefix("BM_TargetFullRunEic/"):
        print(f"  target 2 full-run EIC {name.split('/', 1)[1]}: "
              f"{r['s_per_scan'] * 1e9:.1f} ns per scan, {r['s_per_point'] * 1e9:.2f} ns per point")
    missing = absent([("BM_TargetIonAbundance400", "speedup")])
    r = runs.get("BM_TargetIonAbundance400")
    target(2, [] if missing else [("binary/linear at 400 points", 1 / r["speedup"], 1 / 5)],
           missing)

    # 3. Open / read all bytes; unchanged refresh / its stat calls (and no file read).
    parts = []
    missing = absent([("BM_TargetOpenDataSet", "open_ratio"),
                      ("BM_TargetSecondRefresh", "refresh_ratio", "reads")])
    if "open_ratio" in runs.get("BM_TargetOpenDataSet", {}):
        r = runs["BM_TargetOpenDataSet"]
        parts.append(("open/read", r["open_ratio"], 1.5))
        if "open_held_ratio" in r:
            print(f"  target 3 open/reading every file into held buffers (not a limit): "
                  f"{r['open_held_ratio']:.3g}")
    if not absent([("BM_TargetSecondRefresh", "refresh_ratio", "reads")]):
        r = runs["BM_TargetSecondRefresh"]
        parts.append(("second refresh/stat calls", r["refresh_ratio"], 2.0))
        parts.append(("files read by the second refresh", r["reads"], 0.0))
    target(3, parts, missing)

    # 4. One chromatogram page, 1,800 EICs, 16 ms.
    missing = absent([("BM_TargetChromatogramPage", "cells")])
    r = runs.get("BM_TargetChromatogramPage")
    target(4, [] if missing else
           [(f"page of {int(r['cells'])} EICs / 16 ms", seconds(r) / 0.016, 1.0)], missing)

    # 5. Sorting and formatting the grid, 50 ms each.
    parts = []
    grid = (("BM_TargetSortCompoundColumn", "sort by a compound column"),
            ("BM_TargetSortTextColumn", "sort by a text column"),
            ("BM_TargetFormatGrid", "format every grid cell"))
    for name, what in grid:
        if name in runs:
            parts.append((f"{what} / 50 ms", seconds(runs[name]) / 0.050, 1.0))
    target(5, parts, absent([(name,) for name, _ in grid]))

    # 6. Text export 0.5 s, Excel export 3 s.
    parts = []
    if "BM_TextExport" in runs:
        parts.append(("text export / 0.5 s", seconds(runs["BM_TextExport"]) / 0.5, 1.0))
    if "BM_ExcelExport" in runs:
        parts.append(("Excel export / 3 s", seconds(runs["BM_ExcelExport"]) / 3.0, 1.0))
    target(6, parts, absent([("BM_TextExport",), ("BM_ExcelExport",)]))

    # 7. Filling the data grid / every cell's text once with the core; within 200 ms.
    r = runs.get("BM_TargetGridRefresh")
    target(7, [("grid fill/core texts", r["fill_ratio"], 2.0),
               ("grid fill / 200 ms", r["fill_seconds"] / 0.200, 1.0)] if r else [])

    # 8. Repainting a full 1920 x 1200 view / the visible cells' texts and colours.
    r = runs.get("BM_TargetGridRepaint")
    if r:
        print(f"  target 8 repaint time, text drawing included / computing the visible cells "
              f"(not a limit): {r['paint_ratio']:.3g}")
    target(8, [(f"cells computed by a repaint/{int(r['visible_cells'])} visible cells",
                r["work_ratio"], 1.5)] if r else [])

    # 9. One page of chromatogram pictures painted: one 60 Hz frame, and 2x its EICs alone.
    r = runs.get("BM_TargetChromPagePaint")
    target(9, [(f"page of {int(r['pictures'])} pictures / 16.7 ms", r["paint_s"] / 0.0167, 1.0),
               ("page paint / its EICs alone", r["paint_eic_ratio"], 2.0)] if r else [])

    # 10. Scrolling by one band repaints only the rows it uncovers.
    r = runs.get("BM_TargetChromBandScroll")
    target(10, [(f"pictures painted ({int(r['painted'])}) / uncovered ({int(r['exposed'])})",
                r["painted_exposed_ratio"], 1.0)] if r else [])

    # 11. The whole process: sorvane-cli dataset / cat of the same files; peak memory / file bytes.
    r = runs.get("BM_TargetProcessOpen")
    if r:
        print(f"  target 11 medians of 7: sorvane-cli dataset {r['cli_cpu_s']:.3f} s CPU "
              f"({r['cli_wall_s']:.3f} s wall), cat {r['cat_cpu_s']:.3f} s CPU "
              f"({r['cat_wall_s']:.3f} s wall); wall ratio {r['process_wall_ratio']:.3g}")
    target(11, [("process CPU time / cat", r["process_ratio"], 1.5),
               ("peak memory / file bytes", r["memory_ratio"], 1.2)] if r else [])

    # 12. Simulated share (2 ms per open and query): workers / one thread, open and unchanged refresh.
    r = runs.get("BM_TargetShareOpen")
    if r:
        print(f"  target 12 one thread: open {r['open_one_worker_s']:.2f} s, unchanged refresh "
              f"{r['refresh_one_worker_s']:.2f} s; {int(r['workers'])} workers")
    target(12, [("open with workers / one thread", r["open_ratio"], 0.25),
               ("unchanged refresh with workers / one thread", r["refresh_ratio"], 0.25)]
           if r else [])

    # 13. A year of runs (2,000 x 400) as a whole process: CPU / cat of the files it reads, peak
    # memory / results bytes; 4,000 x 400 against 2,000 x 400.
    r = runs.get("BM_TargetYearOpen")
    if r:
        print(f"  target 13 medians of 3, 2,000 x 400: sorvane-cli dataset {r['cli_cpu_s']:.2f} s "
              f"CPU ({r['cli_wall_s']:.2f} s wall), peak {r['cli_peak_bytes'] / 1e6:.0f} MB "
              f"for {r['result_bytes'] / 1e6:.0f} MB of results; cat {r['cat_cpu_s']:.2f} s CPU "
              f"({r['cat_wall_s']:.2f} s wall); 4,000 x 400: {r['cli4000_cpu_s']:.2f} s CPU "
              f"({r['cli4000_wall_s']:.2f} s wall), peak {r['cli4000_peak_bytes'] / 1e6:.0f} MB")
    target(13, [("2,000 x 400 process CPU time / cat", r["year_cpu_ratio"], 1.5),
                ("2,000 x 400 peak memory / results bytes", r["year_memory_ratio"], 0.5),
                ("4,000 x 400 / 2,000 x 400 CPU time", r["growth_cpu_ratio"], 2.1),
                ("4,000 x 400 / 2,000 x 400 peak memory", r["growth_memory_ratio"], 2.1)]
           if r else [])

    # 14. The window over 2,000 x 400: the data grid's rebuild / the open alone; one page of
    # the chromatogram grid within a 60 Hz frame.
    g = runs.get("BM_TargetYearGridRebuild")
    c = runs.get("BM_TargetYearChromPage")
    if g:
        print(f"  target 14 2,000 x 400: open {g['open_s']:.2f} s CPU, data grid rebuild "
              f"{g['rebuild_s']:.2f} s CPU ({int(g['rows'])} rows x {int(g['columns'])} columns)")
    parts = []
    if g:
        parts.append(("data grid rebuild / open", g["rebuild_open_ratio"], 2.0))
    if c:
        parts.append((f"chromatogram page of {int(c['pictures'])} pictures / 16.7 ms",
                      c["paint_s"] / 0.0167, 1.0))
    target(14, parts, absent([("BM_TargetYearGridRebuild", "rebuild_open_ratio"),
                              ("BM_TargetYearChromPage", "paint_s")]))

    print("\n".join(lines))


if __name__ == "__main__":
    main()
