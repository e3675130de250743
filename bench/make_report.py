"""Turns the probe's measurements into the benchmark's table: medians, ratio ours/NSIS, targets.

    make_report.py --results results.tsv --ours KAVRINTOSetup.exe --nsis nsis-setup.exe
                   --nsis-unicode nsis-setup-unicode.exe --floor FloorDialog.exe --payload DIR
                   --runs 7 --warmups 1
                   --environment "..." --output benchmark.md

Prints the Markdown to stdout and writes it to --output. Exit status 1 when a run is missing or
failed its check, so that a broken install never passes for a fast one.

Needs Debian's python3-pefile (run it with /usr/bin/python3).
"""

import argparse
import csv
import os
import statistics
import sys

import pefile

# The payload table's 22 files, 928,474 bytes in all.
PAYLOAD_BYTES = 928474
PAYLOAD_FILES = 22
# NSIS 3.08, compression off, on these files, as the target was first set.
REFERENCE_NSIS_OVERHEAD = 97850
RT_BITMAP = 2
WELCOME_BITMAP_ID = 135


def read_runs(path):
    with open(path, newline="") as table:
        return list(csv.DictReader(table, delimiter="\t"))


def resource_size(image, type_id, resource_id):
    """Bytes of one resource's data in the image (all languages)."""
    total = 0
    for kind in image.DIRECTORY_ENTRY_RESOURCE.entries:
        if kind.id != type_id:
            continue
        for entry in kind.directory.entries:
            if entry.id == resource_id:
                total += sum(lang.data.struct.Size for lang in entry.directory.entries)
    return total


def section_sizes(image):
    return [(s.Name.rstrip(b"\0").decode(), s.SizeOfRawData) for s in image.sections]


def fmt_bytes(n):
    return f"{n:,}"


def fmt_kib(n):
    return f"{n / 1024:,.0f} KiB"


def fmt_ms(v):
    return f"{v:,.1f} ms"


def mark(met):
    return "**met**" if met else "**missed**"


def build_report(args):
    problems = []
    runs = read_runs(args.results)
    measured = [r for r in runs if r["warmup"] == "0"]
    for r in runs:
        if r["check"] != "ok":
            problems.append(f"{r['installer']} run {r['run']} (warm-up {r['warmup']}): "
                            f"{r['check']}")
    for label in ("ours", "nsis", "floor"):
        count = sum(1 for r in measured if r["installer"] == label and r["check"] == "ok")
        if count != args.runs:
            problems.append(f"{label}: {count} of {args.runs} measured runs completed")

    payload_files = sorted(os.listdir(args.payload))
    payload_bytes = sum(os.path.getsize(os.path.join(args.payload, f)) for f in payload_files)
    if len(payload_files) != PAYLOAD_FILES or payload_bytes != PAYLOAD_BYTES:
        problems.append(f"the payload folder holds {len(payload_files)} files of "
                        f"{payload_bytes:,} bytes, not {PAYLOAD_FILES} of {PAYLOAD_BYTES:,}")

    def median(label, field):
        values = [float(r[field]) for r in measured if r["installer"] == label]
        return statistics.median(values) if values else float("nan")

    ours_size = os.path.getsize(args.ours)
    nsis_size = os.path.getsize(args.nsis)
    unicode_size = os.path.getsize(args.nsis_unicode)
    floor_size = os.path.getsize(args.floor)
    ours_image = pefile.PE(args.ours, fast_load=False)
    bitmap = resource_size(ours_image, RT_BITMAP, WELCOME_BITMAP_ID)
    nsis_image = pefile.PE(args.nsis, fast_load=True)
    nsis_stub = nsis_image.get_overlay_data_start_offset() or nsis_size

    ours_overhead = ours_size - PAYLOAD_BYTES
    nsis_overhead = nsis_size - PAYLOAD_BYTES
    ours_overhead_bare = ours_overhead - bitmap
    overhead_limit = nsis_overhead / 2

    first = (median("ours", "first_page_ms"), median("nsis", "first_page_ms"))
    floor_first = median("floor", "first_page_ms")
    floor_peak = median("floor", "peak_working_set")
    install = (median("ours", "install_ms"), median("nsis", "install_ms"))
    # The double-click time that our installer waits out before it starts the driver setup
    # program (the probe reads it from the desktop the runs share).
    designed_wait = median("ours", "double_click_ms")
    install_less_wait = install[0] - designed_wait
    peak = (median("ours", "peak_working_set"), median("nsis", "peak_working_set"))

    met_overhead = ours_overhead <= overhead_limit
    met_overhead_bare = ours_overhead_bare <= overhead_limit
    met_first = first[0] <= first[1]
    met_install = install[0] <= install[1]
    met_install_less_wait = install_less_wait <= install[1]
    met_peak = peak[0] < peak[1]

    def ratio(a, b):
        return f"{a / b:.2f}" if b else "n/a"

    lines = []
    add = lines.append
    add("# Benchmark: KAVRINTO Setup against NSIS 3")
    add("")
    add(f"{args.environment}")
    add("")
    add(f"Medians of {args.runs} runs of each installer, alternating (ours, NSIS, floor, ...), "
        f"after {args.warmups} warm-up run(s) of each. Both install the same {PAYLOAD_FILES} "
        f"payload files ({PAYLOAD_BYTES:,} bytes) into C:\\KAVRINTO, run the driver setup "
        f"stand-in (KAVRINTO_STANDIN_EXIT=auto, so it ends at once), store the two HKCU values "
        f"and save the desktop shortcut; every run is checked afterwards and cleared before the "
        f"next. NSIS: Debian's makensis, ANSI, `SetCompress off`, directory page and install "
        f"page (bench/comparison.nsi).")
    add("")
    add("| Measure | Ours | NSIS | Ours / NSIS | Target | Result |")
    add("|---|---:|---:|---:|---|---|")
    add(f"| Installer file size | {fmt_bytes(ours_size)} B | {fmt_bytes(nsis_size)} B | "
        f"{ratio(ours_size, nsis_size)} | none | — |")
    add(f"| Overhead over the payload (file size − {PAYLOAD_BYTES:,} B) | "
        f"{fmt_bytes(ours_overhead)} B | {fmt_bytes(nsis_overhead)} B | "
        f"{ratio(ours_overhead, nsis_overhead)} | ≤ ½ of NSIS (≤ {overhead_limit:,.0f} B) | "
        f"{mark(met_overhead)} |")
    add(f"| Overhead without our welcome picture (bitmap 135, {bitmap:,} B in the image; NSIS "
        f"has no counterpart), for information | {fmt_bytes(ours_overhead_bare)} B | "
        f"{fmt_bytes(nsis_overhead)} B | {ratio(ours_overhead_bare, nsis_overhead)} | "
        f"≤ ½ of NSIS (≤ {overhead_limit:,.0f} B) | {mark(met_overhead_bare)} |")
    add(f"| Start to first page visible (median) | {fmt_ms(first[0])} | {fmt_ms(first[1])} | "
        f"{ratio(*first)} | no slower than NSIS | {mark(met_first)} |")
    add(f"| Whole scripted install, start to completion page (median) | {fmt_ms(install[0])} | "
        f"{fmt_ms(install[1])} | {ratio(*install)} | no slower than NSIS | {mark(met_install)} |")
    add(f"| The same less the designed wait (the double-click time, {designed_wait:,.0f} ms, "
        f"waited out before the driver setup program starts so that quick input cannot answer its "
        f"window; see Notes), for information | {fmt_ms(install_less_wait)} | "
        f"{fmt_ms(install[1])} | {ratio(install_less_wait, install[1])} | no slower than NSIS | "
        f"{mark(met_install_less_wait)} |")
    add(f"| Peak working set of the installer process (median) | {fmt_kib(peak[0])} | "
        f"{fmt_kib(peak[1])} | {ratio(*peak)} | below NSIS | {mark(met_peak)} |")
    add("")
    add("### Beside the floor")
    add("")
    add("The floor is a minimal dialog program of our own (bench/FloorDialog.cpp): one dialog "
        "from a template of the pages' size, style and font, with `DialogBoxParamA` and no "
        "framework layer, built with the installer's options, started and ended by the same "
        "probe in the same rounds. It is the limit the installer can approach under Wine.")
    add("")
    add("| Measure | Ours | NSIS | Floor | Ours − floor |")
    add("|---|---:|---:|---:|---:|")
    add(f"| File size | {fmt_bytes(ours_size)} B | {fmt_bytes(nsis_size)} B | "
        f"{fmt_bytes(floor_size)} B | {fmt_bytes(ours_size - floor_size)} B |")
    add(f"| Start to first window visible (median) | {fmt_ms(first[0])} | {fmt_ms(first[1])} | "
        f"{fmt_ms(floor_first)} | {fmt_ms(first[0] - floor_first)} |")
    add(f"| Peak working set (median; ours and NSIS after a whole install, the floor with its "
        f"dialog up) | {fmt_kib(peak[0])} | {fmt_kib(peak[1])} | {fmt_kib(floor_peak)} | "
        f"{fmt_kib(peak[0] - floor_peak)} |")
    add("")

    add("## Where the bytes go")
    add("")
    sections = ", ".join(f"{name} {size:,}" for name, size in section_sizes(ours_image))
    add(f"- Ours: headers {ours_image.OPTIONAL_HEADER.SizeOfHeaders:,} B; sections {sections} B. "
        f"The payload sits in .rdata; .rsrc holds the welcome picture ({bitmap:,} B: "
        f"204 × 272 × 3 bytes of pixels and its 40-byte header), the dialog templates and the "
        f"icon.")
    add(f"- NSIS: the program stub (exehead with icon and manifest) is {nsis_stub:,} B; the data "
        f"block after it is {nsis_size - nsis_stub:,} B, of which {PAYLOAD_BYTES:,} B are the "
        f"files and {nsis_size - nsis_stub - PAYLOAD_BYTES:,} B its headers, script, strings, "
        f"length prefixes and CRC.")
    add(f"- For reference: the same script as a Unicode NSIS installer (makensis' default here) "
        f"is {unicode_size:,} B, overhead {unicode_size - PAYLOAD_BYTES:,} B; the target was "
        f"first set from {REFERENCE_NSIS_OVERHEAD:,} B measured with NSIS 3.08.")
    add("")

    add("## Notes")
    add("")
    if not met_overhead:
        add(f"- Overhead missed: the welcome picture alone ({bitmap:,} B) is more than the whole "
            f"allowance ({overhead_limit:,.0f} B). It must be a 204 × 272, 24-bit, uncompressed "
            f"bitmap, so the target cannot be met while the picture is carried as it must be; "
            f"everything else comes to {ours_overhead_bare:,} B, "
            f"{ours_overhead_bare / nsis_overhead:.0%} of NSIS's overhead.")
    if not met_overhead_bare:
        add("- Even without the picture the overhead is above half of NSIS's: the code, import "
            "and relocation sections and the runtime's start-up code are the places to look.")
    if not met_first:
        add("- First page missed: the first page shows later than NSIS's. Start-up work before "
            "the welcome page (image loading, DLL loading, dialog creation) is where it goes.")
    if not met_install and met_install_less_wait:
        add(f"- Whole install missed by {install[0] - install[1]:,.0f} ms, less than the designed "
            f"wait of {designed_wait:,.0f} ms (next note).")
    elif not met_install:
        add("- Whole install missed: the pages show the per-page times in the runs below.")
    add(f"- The designed wait: after \"Next  >>\" on the driver page our installer writes the "
        f"driver files and then waits until the double-click time (GetDoubleClickTime: "
        f"{designed_wait:,.0f} ms here; Windows' default is 500) has passed since that click, and "
        f"since each click or key given meanwhile (at most twice that time), before it starts the "
        f"driver setup program (AfxWaitOutQuickInput, afx/afxinput.h). That program's window "
        f"comes up where the user was clicking, and is not the installer's: the second click of "
        f"a double-click, or a quick second Enter, must not answer it unseen. NSIS starts its "
        f"program at once. The driver files are written inside the wait, so taking the whole "
        f"double-click time off takes their writing time off too: \"less the designed wait\" "
        f"is a lower bound of an install without it, the whole install an upper one.")
    if not met_peak:
        add("- Peak memory missed: the payload is part of our program image, so every page of "
            "it that the writes touch counts in the working set; NSIS reads its data through a "
            "small buffer. Writing from the image in a way that lets those pages go again, or "
            "trimming the working set after the writes, would be the places to start.")
    add("- The probe (bench/InstallerProbe.cpp) runs under Wine in its own sandbox prefix, in "
        "Wine's virtual desktop on Xvfb, starts each installer with CreateProcess and polls its "
        "top-level windows every millisecond: first page = first visible top-level window of "
        "the process; whole install = the completion page visible (ours: \"KAVRINTO - Setup "
        "success!!\" after \"Next  >>\" on the welcome, driver and access pages; NSIS: the "
        "caption ending in \"Setup: Completed\" after \"Install\" on its directory page), "
        "clicking with posted BM_CLICK; peak working set = PeakWorkingSetSize "
        "(GetProcessMemoryInfo) just before the installer is ended by its last button.")
    add("- Under Wine the peak working set is the peak resident set of the installer's Linux "
        "process, so Wine's own libraries count in both figures alike.")
    add("- Why Wine's virtual desktop: on a bare Xvfb without a window manager, hiding a "
        "top-level window took about 2 s each time (Wine's X11 driver waits for a window "
        "manager to answer). Our installer hides a top-level page at every hand-off, NSIS swaps "
        "pages inside one window, so a bare Xvfb added about 4 s to our install and nothing to "
        "NSIS's. That measures the test display, not the installers; inside the virtual "
        "desktop, as on Windows, hiding a window does not wait.")
    add("")

    add("## Runs")
    add("")
    add("Pages visible at: ours the welcome, driver, access and completion pages; NSIS its "
        "directory page and its completed page; the floor its one dialog (its \"whole install\" "
        "is that dialog too), all from the process start.")
    add("")
    add("| Installer | Run | First page | Whole install | Pages visible at (ms) | "
        "Peak working set | Check |")
    add("|---|---:|---:|---:|---|---:|---|")
    for r in runs:
        run = f"{r['run']}" + (" (warm-up)" if r["warmup"] == "1" else "")
        add(f"| {r['installer']} | {run} | {fmt_ms(float(r['first_page_ms']))} | "
            f"{fmt_ms(float(r['install_ms']))} | {r['pages_ms'].replace('/', ' / ')} | "
            f"{fmt_kib(int(r['peak_working_set']))} | {r['check']} |")
    add("")
    if args.elapsed:
        add(f"The benchmark command took {args.elapsed}.")
        add("")
    if problems:
        add("## Problems")
        add("")
        for p in problems:
            add(f"- {p}")
        add("")
    if problems:
        lines[2:2] = ["**This run failed (see Problems at the end): its figures do not count.**",
                      ""]
    return "\n".join(lines) + "\n", problems


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--results", required=True)
    parser.add_argument("--ours", required=True)
    parser.add_argument("--nsis", required=True)
    parser.add_argument("--nsis-unicode", required=True)
    parser.add_argument("--floor", required=True)
    parser.add_argument("--payload", required=True)
    parser.add_argument("--runs", type=int, required=True)
    parser.add_argument("--warmups", type=int, required=True)
    parser.add_argument("--environment", default="")
    parser.add_argument("--elapsed", default="")
    parser.add_argument("--output", required=True)
    args = parser.parse_args()

    report, problems = build_report(args)
    with open(args.output, "w") as out:
        out.write(report)
    print(report, end="")
    if problems:
        print("Benchmark FAILED: " + "; ".join(problems), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
