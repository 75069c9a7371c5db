#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Runs the batch tool for every case of cases.txt and compares its files byte
for byte with those kept in expected/<case>/ ("check"), or replaces the kept
files on purpose and says what moved and by how much ("regenerate").

    golden.py check BATCH_EXE
    golden.py regenerate BATCH_EXE

Each case line of cases.txt is a name and the batch tool's arguments. Output
paths (--raw, --corrected, --dxf, --picture) are names inside the case's
folder; the lift file is a path from the top of the source tree. With
--report, what the tool prints is kept as report.txt. Pictures are made only
so that --report reads the calculation at --rotate: their bytes follow the
zlib at hand, so they are not kept.
"""
import concurrent.futures
import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE_ROOT = os.path.dirname(os.path.dirname(HERE))
CASES = os.path.join(HERE, "cases.txt")
EXPECTED = os.path.join(HERE, "expected")

FLAGS = {"--clockwise", "--xy", "--keep-base-circle", "--degrees", "--z", "--encirclement",
         "--report"}
OUTPUTS = {"--raw", "--corrected", "--dxf", "--picture"}
NOT_KEPT = (".png",)
NAME = re.compile(r"^[a-z0-9][a-z0-9.-]*$")
DXF_COORDINATE_CODES = {"10", "20", "30", "11", "21", "31"}


class Case:
    def __init__(self, name, args, line_number):
        self.name = name
        self.args = args
        self.line_number = line_number

    def has(self, flag):
        return flag in self.args


def read_cases(path=CASES):
    cases = []
    seen = set()
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            words = shlex.split(line, comments=True)
            if not words:
                continue
            name, args = words[0], words[1:]
            where = f"{path}:{number}"
            if not NAME.match(name):
                sys.exit(f"{where}: case name '{name}' is not lower-case letters, digits, '.', '-'")
            if name in seen:
                sys.exit(f"{where}: case '{name}' appears twice")
            # The lift file's separator must never come from the machine's locale.
            if not any(a == "--decimal-point" or a.startswith("--decimal-point=") for a in args):
                sys.exit(f"{where}: case '{name}' needs --decimal-point")
            seen.add(name)
            cases.append(Case(name, args, number))
    return cases


def command_line(batch, case, folder):
    """The case's arguments with output names put into `folder` and the lift
    file taken from the source tree."""
    argv = [batch]
    i = 0
    while i < len(case.args):
        arg = case.args[i]
        if arg.startswith("--"):
            option, eq, value = arg.partition("=")
            if option in FLAGS:
                argv.append(arg)
            elif eq:
                argv.append(option + "=" + (os.path.join(folder, value) if option in OUTPUTS else value))
            else:
                value = case.args[i + 1] if i + 1 < len(case.args) else ""
                argv += [option, os.path.join(folder, value) if option in OUTPUTS else value]
                i += 1
        else:
            argv.append(os.path.join(SOURCE_ROOT, arg))
        i += 1
    return argv


def run_case(batch, case, folder):
    """Runs one case into `folder`; returns {file name: bytes} of what is kept,
    or raises RuntimeError with the tool's complaint."""
    os.makedirs(folder)
    done = subprocess.run(command_line(batch, case, folder), cwd=folder, capture_output=True,
                          timeout=120)
    if done.returncode != 0 or done.stderr:
        raise RuntimeError(f"exit status {done.returncode}: "
                           f"{done.stderr.decode(errors='replace').strip()}")
    if case.has("--report"):
        with open(os.path.join(folder, "report.txt"), "wb") as f:
            f.write(done.stdout)
    elif done.stdout:
        raise RuntimeError("printed output without --report: "
                           + done.stdout.decode(errors="replace")[:200])
    files = {}
    for name in sorted(os.listdir(folder)):
        if not name.endswith(NOT_KEPT):
            with open(os.path.join(folder, name), "rb") as f:
                files[name] = f.read()
    return files


def run_all(batch, cases, scratch):
    """{case name: files or RuntimeError}, the cases run side by side."""
    workers = max(2, os.cpu_count() or 2)
    with concurrent.futures.ThreadPoolExecutor(max_workers=workers) as pool:
        futures = {c.name: pool.submit(run_case, batch, c, os.path.join(scratch, c.name))
                   for c in cases}
    results = {}
    for name, future in futures.items():
        try:
            results[name] = future.result()
        except (RuntimeError, subprocess.TimeoutExpired) as e:
            results[name] = e
    return results


def kept_files(case_name):
    folder = os.path.join(EXPECTED, case_name)
    files = {}
    if os.path.isdir(folder):
        for name in sorted(os.listdir(folder)):
            with open(os.path.join(folder, name), "rb") as f:
                files[name] = f.read()
    return files


def kept_case_names():
    return sorted(os.listdir(EXPECTED)) if os.path.isdir(EXPECTED) else []


def first_difference(expected, actual):
    """(line number from 1, expected line, actual line); line ends count."""
    a = expected.splitlines(keepends=True)
    b = actual.splitlines(keepends=True)
    for i in range(max(len(a), len(b))):
        x = a[i] if i < len(a) else None
        y = b[i] if i < len(b) else None
        if x != y:
            return i + 1, x, y
    return None


def show(line):
    return "(end of file)" if line is None else repr(line.decode(errors="replace"))


def check(batch):
    cases = read_cases()
    with tempfile.TemporaryDirectory(prefix="veltrano-golden-") as scratch:
        results = run_all(batch, cases, scratch)
    faults = []
    compared = 0
    for case in cases:
        got = results[case.name]
        where = f"case {case.name} (cases.txt line {case.line_number})"
        if isinstance(got, Exception):
            faults.append(f"{where}: the batch tool failed: {got}")
            continue
        kept = kept_files(case.name)
        if not kept:
            faults.append(f"{where}: nothing kept in expected/{case.name}/ "
                          "(new case? run scripts/regenerate-golden)")
            continue
        for name in sorted(set(kept) | set(got)):
            path = f"expected/{case.name}/{name}"
            if name not in got:
                faults.append(f"{where}: {name} was not written, but {path} is kept")
            elif name not in kept:
                faults.append(f"{where}: {name} was written, but no {path} is kept")
            else:
                compared += 1
                diff = first_difference(kept[name], got[name])
                if diff:
                    line, x, y = diff
                    faults.append(f"{where}: {name} differs from {path} first at line {line}\n"
                                  f"    kept:    {show(x)}\n    written: {show(y)}")
    stale = sorted(set(kept_case_names()) - {c.name for c in cases})
    for name in stale:
        faults.append(f"expected/{name}/ belongs to no case of cases.txt")
    if faults:
        print("\n".join(faults))
        print(f"FAILED: {len(faults)} difference(s) in {len(cases)} cases")
        return 1
    print(f"{len(cases)} cases, {compared} files, every byte as kept")
    return 0


# --- regenerate: what moved, in mm -------------------------------------------

def number(text):
    try:
        return float(text.replace(",", "."))
    except ValueError:
        return None


def list_fields(line, degrees_first):
    """[(unit, value)] of one coordinate list line."""
    words = line.split()
    units = ["deg" if degrees_first and i == 0 else "mm" for i in range(len(words))]
    return list(zip(units, (number(w) for w in words)))


def report_fields(line):
    label, _, value = line.partition(":")
    unit = "deg" if "angle" in label else "count" if "Lines" in label else "mm"
    return [(unit, number(value.strip()))] if value.strip() else [(unit, None)]


def changes(name, case, old, new):
    """(changed line count, {unit: largest change}, note) for one file."""
    a = old.decode(errors="replace").splitlines(keepends=True)
    b = new.decode(errors="replace").splitlines(keepends=True)
    largest = {}
    changed = 0
    shapes = 0
    for i in range(max(len(a), len(b))):
        x = a[i] if i < len(a) else None
        y = b[i] if i < len(b) else None
        if x == y:
            continue
        changed += 1
        if x is None or y is None:
            continue
        if name.endswith(".dxf"):
            code = a[i - 1].strip() if i > 0 else ""
            if code not in DXF_COORDINATE_CODES:
                shapes += 1
                continue
            fx, fy = [("mm", number(x.strip()))], [("mm", number(y.strip()))]
        elif name == "report.txt":
            fx, fy = report_fields(x.strip()), report_fields(y.strip())
        else:
            fx = list_fields(x, case.has("--degrees"))
            fy = list_fields(y, case.has("--degrees"))
        if len(fx) != len(fy) or any(p[0] != q[0] or p[1] is None or q[1] is None
                                     for p, q in zip(fx, fy)):
            shapes += 1
            continue
        for (unit, u), (_, v) in zip(fx, fy):
            largest[unit] = max(largest.get(unit, 0.0), abs(u - v))
    notes = []
    if len(a) != len(b):
        notes.append(f"line count {len(a)} -> {len(b)}")
    if shapes:
        notes.append(f"{shapes} changed in form, not only in value")
    return changed, len(b), largest, ", ".join(notes)


def describe(largest):
    moved = {unit: v for unit, v in largest.items() if v != 0}
    if not moved:
        return "no number changed"
    parts = []
    for unit in ("mm", "deg", "count"):
        if unit in moved:
            parts.append(f"{moved[unit]:.8f} {unit}" if unit != "count"
                         else f"{moved[unit]:g} in a count")
    return "largest change " + ", ".join(parts)


def regenerate(batch):
    cases = read_cases()
    by_name = {c.name: c for c in cases}
    with tempfile.TemporaryDirectory(prefix="veltrano-golden-") as scratch:
        results = run_all(batch, cases, scratch)
        failed = {n: r for n, r in results.items() if isinstance(r, Exception)}
        if failed:
            for n, r in failed.items():
                print(f"case {n}: the batch tool failed: {r}")
            print("nothing regenerated")
            return 1
        unchanged = 0
        touched = 0
        for name in sorted(set(kept_case_names()) | set(results)):
            kept = kept_files(name)
            got = results.get(name, {})
            for file in sorted(set(kept) | set(got)):
                path = f"{name}/{file}"
                if file not in got:
                    print(f"removed  {path}")
                elif file not in kept:
                    print(f"new      {path} ({len(got[file].splitlines())} lines)")
                elif kept[file] == got[file]:
                    unchanged += 1
                    continue
                else:
                    count, total, largest, note = changes(file, by_name[name], kept[file], got[file])
                    print(f"changed  {path}: {count} of {total} lines, {describe(largest)}"
                          + (f" ({note})" if note else ""))
                touched += 1
            folder = os.path.join(EXPECTED, name)
            if name not in results:
                shutil.rmtree(folder)
            elif got != kept:
                if os.path.isdir(folder):
                    shutil.rmtree(folder)
                shutil.copytree(os.path.join(scratch, name), folder,
                                ignore=shutil.ignore_patterns(*("*" + e for e in NOT_KEPT)))
    print(f"{touched} file(s) new, changed or removed; {unchanged} unchanged")
    if touched:
        print("A changed golden file is a decision: name it in the commit message.")
    return 0


def main(argv):
    if len(argv) != 3 or argv[1] not in ("check", "regenerate"):
        print(__doc__.strip(), file=sys.stderr)
        return 2
    batch = os.path.abspath(argv[2])
    if not os.access(batch, os.X_OK):
        print(f"no batch tool at {batch}", file=sys.stderr)
        return 2
    return check(batch) if argv[1] == "check" else regenerate(batch)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
