#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Opens Veltrano's contour for CAM in an independent reader (ezdxf) and checks
it against the coordinate list written in the same run, for every step size and
for raw spacing. Its bytes are pinned by the golden runs (tests/golden).

usage: check_cam_dxf.py VELTRANO_BATCH LIFTFILE
"""
import os
import subprocess
import sys
import tempfile

import ezdxf


def listed_points(path):
    """The X/Y lines of a list written with a dot: (x, y) per line."""
    points = []
    for row in open(path):
        x, y = row.split()[:2]
        points.append((float(x), float(y)))
    return points


def expected_vertices(points):
    """The list's points with y turned up, without a point equal to the one
    before it and without a last point equal to the first."""
    out = []
    for x, y in points:
        v = (x, -y)
        if not out or out[-1] != v:
            out.append(v)
    if len(out) > 1 and out[-1] == out[0]:
        out.pop()
    return out


def check(batch, lift, work, step, follower):
    dxf_path = os.path.join(work, f"cam-{follower}-{step}.dxf")
    list_path = os.path.join(work, f"cam-{follower}-{step}.txt")
    # With raw spacing the contour is the raw list; otherwise the corrected one.
    list_option = "--raw" if step == "raw" else "--corrected"
    subprocess.run([batch, "--follower", follower, "--step", step, "--xy", "--divider", "dot",
                    list_option, list_path, "--cam-dxf", dxf_path, lift], check=True)
    doc = ezdxf.readfile(dxf_path)
    auditor = doc.audit()
    assert not auditor.errors, [e.message for e in auditor.errors]
    assert not auditor.fixes, [f.message for f in auditor.fixes]
    assert doc.dxfversion >= "AC1015", doc.dxfversion
    assert doc.header["$INSUNITS"] == 4 and doc.units == 4  # millimetres
    assert doc.header["$MEASUREMENT"] == 1

    entities = list(doc.modelspace())
    assert len(entities) == 1, [e.dxftype() for e in entities]
    poly = entities[0]
    assert poly.dxftype() == "LWPOLYLINE" and poly.closed and poly.dxf.layer == "CONTOUR"
    got = [(x, y) for x, y in poly.get_points("xy")]

    points = listed_points(list_path)
    assert len(points) == {"1": 360, "0.5": 720, "0.1": 3600, "raw": 3600}[step], len(points)
    want = expected_vertices(points)
    assert len(got) == len(want), (len(got), len(want))
    # The file holds the list's 8 decimals: equal, not merely close.
    for k, (g, w) in enumerate(zip(got, want)):
        assert g == w, (k, g, w)
    # No piece of the closed outline has zero length.
    for k in range(len(got)):
        assert got[k] != got[k - 1], k

    xs = [p[0] for p in got]
    ys = [p[1] for p in got]
    assert tuple(doc.header["$EXTMIN"])[:2] == (min(xs), min(ys))
    assert tuple(doc.header["$EXTMAX"])[:2] == (max(xs), max(ys))
    if follower == "flat":
        # y up: the lobe of the example (8 mm on a 28 mm base circle) lies
        # above the cam centre, as in the window.
        assert max(ys) > 21.9 and min(ys) > -14.1, (min(ys), max(ys))
    print(f"{follower}, step {step}: {len(got)} vertices of {len(points)} listed points, "
          f"audit clean")


def main():
    batch, lift = sys.argv[1:3]
    with tempfile.TemporaryDirectory(prefix="veltrano-cam-dxf-") as work:
        for step in ("1", "0.5", "0.1", "raw"):
            check(batch, lift, work, step, "flat")
        for step in ("1", "raw"):
            check(batch, lift, work, step, "finger-a")


main()
