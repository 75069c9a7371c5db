#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Independent kinematic check of cam contours.

Puts a follower back on a contour (a list of X/Y points as the batch tool
writes it) by contact alone and compares the valve lift it gets with the lift
table; works out from the lift table alone what a follower asks of the lobe
(face width, smallest base circle, pressure angle, radius of curvature of the
roller centre's path); runs a grinding wheel around the contour. Nothing here
shares code or formulas with the program: the contour is taken as a periodic
cubic spline through its points (on an exact circle of 3600 points the
simulated lift is right to 1e-12 mm, see selftest), and the lift's
derivatives come from scipy's splines, or exactly from the lobe's own law for
the tables that `lobes` writes. Where the curve between the points is open to
choice (corners, a broken corrected list), the same simulation on a quintic
spline tells how far: that "doubt" widens the tolerance of a comparison.

Conventions: cam coordinates in mm, y downwards, polar angles from +x towards
+y. The lift table is prepared as the program does (its first highest sample
moved to sample 1800); sample j belongs to cam angle 0.1 j degrees. The cam
is turned by alpha(j) = base + sense * 0.1 j degrees to meet sample j, a turn
carrying a cam point at polar angle a to a + alpha in the follower's frame:

  flat, knife   base  180, sense -1   (sample j under the follower on the
                                       cam's polar angle 90 + 0.1 j)
  roller        base -180, sense +1   (sample j on 90 - 0.1 j)
  finger        base -179.9, sense -1 (the lever's frame, hinge at (C, 0);
                                       contour point k belongs to sample k+1)

Sub-commands (each has its own --help):

  lobes DIR          write the test lift tables
  simulate           simulated valve lift on a contour, and its error
  lobe               what the lift table asks of the follower
  wheel              grinding wheel centre distances on a contour
  compare            run the batch tool on a lift table for a follower and
                     compare its --analysis report with all of the above
  selftest           the simulation on an eccentric disc (closed form)
  batch-check        selftest, and compare on two generated tables (ctest)
  exact-check        compare the exact construction's contours on generated
                     tables for every follower kind, the lift error of each
                     held to 1e-5 mm (ctest)

The turn of a follower kind can be set with --turn-base and --turn-sense, for
a construction that lays its samples out otherwise.
"""

import argparse
import json
import math
import os
import subprocess
import sys
import tempfile

import numpy as np
from scipy.interpolate import CubicSpline, make_interp_spline, make_smoothing_spline

TABLE = 5000
SAMPLES = 3600
DEG = math.pi / 180.0

KINDS = ("flat", "roller", "finger-a", "finger-b", "knife")

# ---------------------------------------------------------------------------
# Input


def read_numbers_file(path, divider):
    rows = []
    with open(path, "rb") as f:
        for raw in f.read().decode("ascii").splitlines():
            line = raw.strip()
            if not line:
                continue
            fields = line.split("   ")
            if divider == "comma":
                fields = [x.replace(",", ".") for x in fields]
            rows.append([float(x) for x in fields])
    return rows


def read_contour(path, divider="dot", columns=(0, 1)):
    rows = read_numbers_file(path, divider)
    return np.array([[r[columns[0]], r[columns[1]]] for r in rows], dtype=float)


def read_lift_file(path):
    with open(path, "rb") as f:
        text = f.read().decode("ascii")
    lines = text.split("\n")
    if lines and lines[-1].strip() == "":
        lines.pop()
    return [float(x.strip().replace(",", ".")) for x in lines]


def peak_of(values):
    peak, best = 0, 0.0
    for i, v in enumerate(values):
        if v > best:
            best, peak = v, i
    return peak


def prepare(values):
    """The table as the program centres it: the first highest sample (a
    sample must exceed 0 to count) at index 1800, zeros elsewhere."""
    peak = peak_of(values)
    table = np.zeros(TABLE)
    shift = 1800 - peak
    for i, v in enumerate(values):
        if 0 <= shift + i < TABLE:
            table[shift + i] = v
    return table


# ---------------------------------------------------------------------------
# Follower geometry


class Geometry:
    def __init__(self, a):
        self.kind = a.follower
        self.base = a.base
        self.face = a.face
        self.roller = a.roller
        self.rocker = a.rocker
        self.offset = a.offset
        self.ff_base = a.ff_base
        self.ff_roller = a.ff_roller
        self.C = a.ff_cam_hinge
        self.P = a.ff_roller_hinge
        self.V = a.ff_valve_hinge
        self.turn_base = getattr(a, "turn_base", None)
        self.turn_sense = getattr(a, "turn_sense", None) or 1.0

    @property
    def finger(self):
        return self.kind in ("finger-a", "finger-b")

    def turn(self, samples):
        """alpha(j) in radians, and d alpha / d (table angle)."""
        if self.turn_base is not None:
            base, sense = self.turn_base, self.turn_sense
        elif self.kind in ("flat", "knife"):
            base, sense = 180.0, -1.0
        elif self.kind == "roller":
            base, sense = -180.0, 1.0
        else:
            base, sense = -179.9, -1.0
        return (base + sense * 0.1 * np.asarray(samples, dtype=float)) * DEG, sense

    def gamma0(self, base_diameter=None):
        R = (self.ff_base if base_diameter is None else base_diameter) * 0.5
        r = self.ff_roller * 0.5
        c = (self.C ** 2 + self.P ** 2 - (R + r) ** 2) / (2 * self.C * self.P)
        if abs(c) > 1:
            return math.nan
        return math.acos(c)


def add_geometry_options(p):
    p.add_argument("--follower", choices=KINDS, default="flat")
    p.add_argument("--base", type=float, default=28.0, help="base circle diameter (flat, roller, knife)")
    p.add_argument("--face", type=float, default=30.0, help="tappet face diameter")
    p.add_argument("--roller", type=float, default=20.0, help="roller diameter")
    p.add_argument("--rocker", type=float, default=1.0, help="valve lift per cam lift")
    p.add_argument("--offset", type=float, default=0.0, help="roller axis right of the cam centre")
    p.add_argument("--ff-base", type=float, default=28.0)
    p.add_argument("--ff-roller", type=float, default=44.0)
    p.add_argument("--ff-cam-hinge", type=float, default=32.0)
    p.add_argument("--ff-roller-hinge", type=float, default=20.0)
    p.add_argument("--ff-valve-hinge", type=float, default=22.0)
    p.add_argument("--turn-base", type=float, help="turn (degrees) meeting sample 0")
    p.add_argument("--turn-sense", type=float, choices=(-1.0, 1.0),
                   help="+1 when the turn grows with the sample, -1 when it falls")


# ---------------------------------------------------------------------------
# The contour as a curve


class Contour:
    """A closed periodic spline through the points (cubic, or quintic to
    tell how much the curve between the points is a matter of choice),
    parameter u = the point's index (u and u + n are the same place)."""

    degree = 3

    def __init__(self, pts, degree=None):
        pts = np.asarray(pts, dtype=float)
        self.n = len(pts)
        closed = np.vstack([pts, pts[:1]])
        u = np.arange(self.n + 1, dtype=float)
        k = degree or Contour.degree
        if k == 3:
            self.sx = CubicSpline(u, closed[:, 0], bc_type="periodic")
            self.sy = CubicSpline(u, closed[:, 1], bc_type="periodic")
        else:
            self.sx = make_interp_spline(u, closed[:, 0], k=k, bc_type="periodic")
            self.sy = make_interp_spline(u, closed[:, 1], k=k, bc_type="periodic")
        self.pts = pts

    def at(self, u):
        u = np.mod(u, self.n)
        return self.sx(u), self.sy(u)

    def derivative(self, u, order):
        u = np.mod(u, self.n)
        return self.sx(u, order), self.sy(u, order)


def golden_max(f, a, b, tie_right, iterations=60):
    """Vectorised golden-section search for the largest f on [a, b]
    (elementwise). Where both inner values tie (both beyond the follower's
    reach), the bracket moves right when tie_right, else left."""
    g = (math.sqrt(5) - 1) / 2
    a, b = a.copy(), b.copy()
    for _ in range(iterations):
        c = b - g * (b - a)
        d = a + g * (b - a)
        fc, fd = f(c), f(d)
        right = (fc < fd) | ((fc == fd) & tie_right)
        a = np.where(right, c, a)
        b = np.where(right, b, d)
    # At an edge of the follower's reach the top lies on the bracket's end:
    # take the best of both ends and the middle.
    xs = np.stack([a, 0.5 * (a + b), b])
    vs = np.stack([f(x) for x in xs])
    k = np.argmax(vs, axis=0)
    n = np.arange(len(a))
    return xs[k, n], vs[k, n]


def sweep_max(contour, alphas, value):
    """For each turn alpha: the largest value(xw, yw) over the turned contour,
    with where (u). value gives -inf where the follower cannot touch a
    point. Vertices first, then each discrete local maximum near the best is
    refined on the curve on both sides."""
    n = contour.n
    X, Y = contour.pts[:, 0], contour.pts[:, 1]
    best_val = np.full(len(alphas), -np.inf)
    best_u = np.full(len(alphas), np.nan)
    chunk = 256
    for start in range(0, len(alphas), chunk):
        al = alphas[start:start + chunk]
        ca, sa = np.cos(al)[:, None], np.sin(al)[:, None]
        V = value(X * ca - Y * sa, X * sa + Y * ca, slice(start, start + chunk))
        top = V.max(axis=1)
        left = np.roll(V, 1, axis=1)
        right = np.roll(V, -1, axis=1)
        # Local maxima within 0.05 mm (or 0.05 of whatever unit) of the top.
        cand = (V >= left) & (V >= right) & (V >= (top - 0.05)[:, None]) & np.isfinite(V)
        rows, cols = np.nonzero(cand)
        if len(rows) == 0:
            continue
        idx = rows + start

        def f(u, idx=idx):
            x, y = contour.at(u)
            c, s = np.cos(alphas[idx]), np.sin(alphas[idx])
            return value(x * c - y * s, x * s + y * c, idx)

        u0 = cols.astype(float)
        ul, vl = golden_max(f, u0 - 1, u0, tie_right=np.ones(len(u0), bool))
        ur, vr = golden_max(f, u0, u0 + 1, tie_right=np.zeros(len(u0), bool))
        v0 = f(u0)
        vals = np.stack([v0, vl, vr])
        us = np.stack([u0, ul, ur])
        k = np.argmax(vals, axis=0)
        v = vals[k, np.arange(len(k))]
        u = us[k, np.arange(len(k))]
        order = np.argsort(v)  # the largest last, so it wins below
        best_val[idx[order]] = np.maximum(best_val[idx[order]], v[order])
        for i, vv, uu in zip(idx[order], v[order], u[order]):
            if vv >= best_val[i]:
                best_u[i] = uu
    return best_val, np.mod(best_u, n)


def simulate(geom, pts, samples=np.arange(SAMPLES)):
    """Valve lift for each sample, by contact on the contour, and where."""
    contour = Contour(pts)
    alphas, _ = geom.turn(samples)
    if geom.kind in ("flat", "knife"):
        R = geom.base * 0.5
        if geom.kind == "flat":
            half = geom.face * 0.5

            def value(xw, yw, idx):
                return np.where(np.abs(xw) <= half, -yw, -np.inf)

            top, u = sweep_max(contour, alphas, value)
        else:
            top, u = knife_top(contour, alphas)
        return (top - R) * geom.rocker, u
    if geom.kind == "roller":
        R, r, e = geom.base * 0.5, geom.roller * 0.5, geom.offset
        D0 = math.sqrt((R + r) ** 2 - e * e)

        def value(xw, yw, idx):
            q = r * r - (xw - e) ** 2
            return np.where(q >= 0, -yw + np.sqrt(np.maximum(q, 0)), -np.inf)

        Yc, u = sweep_max(contour, alphas, value)
        return (Yc - D0) * geom.rocker, u
    # finger: the largest lever angle at which the roller leaves a point
    r, C, P, V = geom.ff_roller * 0.5, geom.C, geom.P, geom.V
    g0 = geom.gamma0()

    def value(xw, yw, idx):
        dx, dy = C - xw, -yw
        rho = np.hypot(dx, dy)
        m = (rho * rho + P * P - r * r) / (2 * P * rho)
        ok = np.abs(m) <= 1
        return np.where(ok, np.arctan2(dy, dx) + np.arccos(np.clip(m, -1, 1)), -np.inf)

    gam, u = sweep_max(contour, alphas, value)
    return 2 * V * np.sin((gam - g0) / 2), u


def knife_top(contour, alphas):
    """Where the upward axis x = 0 leaves the turned contour: the highest
    crossing, found by bisection on the curve."""
    n = contour.n
    X, Y = contour.pts[:, 0], contour.pts[:, 1]
    top = np.full(len(alphas), -np.inf)
    where = np.full(len(alphas), np.nan)
    for start in range(0, len(alphas), 256):
        al = alphas[start:start + 256]
        ca, sa = np.cos(al)[:, None], np.sin(al)[:, None]
        xw = X * ca - Y * sa
        yw = X * sa + Y * ca
        nxt = np.roll(xw, -1, axis=1)
        cross = (np.sign(xw) != np.sign(nxt)) & ((yw < 0) | (np.roll(yw, -1, axis=1) < 0))
        rows, cols = np.nonzero(cross)
        idx = rows + start
        c, s = np.cos(alphas[idx]), np.sin(alphas[idx])

        def xw_of(u):
            x, y = contour.at(u)
            return x * c - y * s

        lo, hi = cols.astype(float), cols.astype(float) + 1
        flo = xw_of(lo)
        for _ in range(60):
            mid = 0.5 * (lo + hi)
            fm = xw_of(mid)
            same = np.sign(fm) == np.sign(flo)
            lo = np.where(same, mid, lo)
            flo = np.where(same, fm, flo)
            hi = np.where(same, hi, mid)
        um = 0.5 * (lo + hi)
        x, y = contour.at(um)
        h = -(x * s + y * c)
        for i, hh, uu in zip(idx, h, um):
            if hh > top[i]:
                top[i], where[i] = hh, uu
    return top, np.mod(where, n)


def lift_error_and_doubt(geom, pts, table):
    """The lift error on the cubic spline through the points, and how much
    the simulated lift moves where the curve is a quintic spline instead:
    where the points leave the curve between them open (corners, a broken
    corrected list), no simulation can be held closer than that."""
    sim, _ = simulate(geom, pts)
    Contour.degree = 5
    try:
        other, _ = simulate(geom, pts)
    finally:
        Contour.degree = 3
    d = np.abs(sim - other)
    return lift_error(sim, table), float(np.max(d[np.isfinite(d)])) if np.isfinite(d).any() else 0.0


def lift_error(sim, lift):
    d = sim - lift[:SAMPLES]
    ok = np.isfinite(d)
    a = np.abs(np.where(ok, d, 0))
    i = int(np.argmax(a))
    return {
        "max": float(a[i]),
        "rms": float(math.sqrt(np.mean(d[ok] ** 2))) if ok.any() else math.nan,
        "at_deg": 0.1 * i,
        "missing": int((~ok).sum()),
    }


# ---------------------------------------------------------------------------
# Curvature of the contour itself


def contour_curvature(pts, samples_of_points):
    """Signed radius of curvature at every point (positive where convex),
    from the spline's derivatives; concave stretches; self-crossing."""
    c = Contour(pts)
    u = np.arange(c.n, dtype=float)
    x1, y1 = c.derivative(u, 1)
    x2, y2 = c.derivative(u, 2)
    X, Y = c.pts[:, 0], c.pts[:, 1]
    area = 0.5 * np.sum(X * np.roll(Y, -1) - np.roll(X, -1) * Y)
    orient = 1.0 if area > 0 else -1.0
    kappa = orient * (x1 * y2 - y1 * x2) / np.power(x1 * x1 + y1 * y1, 1.5)
    with np.errstate(divide="ignore"):
        radius = 1.0 / kappa
    convex = kappa > 0
    out = {}
    if convex.any():
        i = int(np.argmin(np.where(convex, radius, np.inf)))
        out["min_convex_radius_mm"] = float(radius[i])
        out["at_deg"] = 0.1 * samples_of_points[i]
    stretches = []
    conc = ~convex
    if conc.any() and not conc.all():
        start = int(np.argmax(convex))  # begin the walk at a convex point
        k = 0
        while k < c.n:
            i = (start + k) % c.n
            if conc[i]:
                run = []
                while k < c.n and conc[(start + k) % c.n]:
                    run.append((start + k) % c.n)
                    k += 1
                tight = min(-radius[j] for j in run)
                stretches.append({"from_deg": 0.1 * samples_of_points[run[0]],
                                  "to_deg": 0.1 * samples_of_points[run[-1]],
                                  "min_radius_mm": float(tight), "points": len(run)})
            k += 1
    out["concave"] = stretches
    out["self_crossing"] = polyline_crosses_itself(c.pts)
    return out


def polyline_crosses_itself(p):
    n = len(p)
    a = p
    b = np.roll(p, -1, axis=0)
    for i0 in range(0, n, 200):
        i = np.arange(i0, min(n, i0 + 200))[:, None]
        j = np.arange(n)[None, :]
        keep = (j > i + 1) & ~((i == 0) & (j == n - 1))
        A, B = a[i[:, 0]][:, None, :], b[i[:, 0]][:, None, :]
        Cp, Dp = a[None, :, :], b[None, :, :]

        def orient(P, Q, Rr):
            return (Q[..., 0] - P[..., 0]) * (Rr[..., 1] - P[..., 1]) - \
                (Q[..., 1] - P[..., 1]) * (Rr[..., 0] - P[..., 0])

        o1 = orient(A, B, Cp)
        o2 = orient(A, B, Dp)
        o3 = orient(Cp, Dp, A)
        o4 = orient(Cp, Dp, B)
        hit = keep & (o1 * o2 < 0) & (o3 * o4 < 0)
        if hit.any():
            return True
    return False


# ---------------------------------------------------------------------------
# What the lift asks of the follower


class LiftFit:
    """The prepared valve lift as a function of the table angle (radians)
    with its derivatives: an interpolating quintic spline for a table given
    to many decimals, scipy's GCV smoothing spline for a rounded or measured
    one."""

    def __init__(self, table, method):
        self.phi = np.arange(TABLE) * 0.1 * DEG
        if method == "interp":
            self.spl = make_interp_spline(self.phi, table, k=5)
        else:
            self.spl = make_smoothing_spline(self.phi, table)
        self.method = method

    def __call__(self, phi, order=0):
        return self.spl(phi, order)


def decimals_of(path):
    most = 0
    with open(path) as f:
        for line in f:
            line = line.strip().replace(",", ".")
            if "." in line:
                most = max(most, len(line.split(".")[1]))
    return most


def path_geometry(geom, fit, base_diameter=None, samples=np.arange(SAMPLES)):
    """The follower's reference point (roller centre) as the cam turns, in
    the follower's frame: w(phi), w', w''. Then the pitch curve relative to
    the cam has velocity v1 = w' - sense J w and second derivative
    v2 = w'' - 2 sense J w' - w (J: quarter turn), up to the turn itself."""
    phi = np.asarray(samples, dtype=float) * 0.1 * DEG
    L, L1, L2 = fit(phi), fit(phi, 1), fit(phi, 2)
    _, sense = geom.turn(samples)
    if geom.kind == "roller":
        R = (geom.base if base_diameter is None else base_diameter) * 0.5
        r, e = geom.roller * 0.5, geom.offset
        D0 = math.sqrt((R + r) ** 2 - e * e)
        s, s1, s2 = L / geom.rocker, L1 / geom.rocker, L2 / geom.rocker
        w = np.stack([np.full_like(s, e), -(D0 + s)])
        w1 = np.stack([np.zeros_like(s), -s1])
        w2 = np.stack([np.zeros_like(s), -s2])
        motion = np.stack([np.zeros_like(s), -np.ones_like(s)])
    else:
        C, P, V = geom.C, geom.P, geom.V
        g0 = geom.gamma0(base_diameter)
        u = L / (2 * V)
        root = np.sqrt(1 - u * u)
        g = g0 + 2 * np.arcsin(u)
        g1 = L1 / (V * root)
        g2 = L2 / (V * root) + L1 * u * (L1 / (2 * V)) / (V * root ** 3)
        w = np.stack([C - P * np.cos(g), -P * np.sin(g)])
        w1 = np.stack([P * np.sin(g) * g1, -P * np.cos(g) * g1])
        w2 = np.stack([P * np.cos(g) * g1 ** 2 + P * np.sin(g) * g2,
                       P * np.sin(g) * g1 ** 2 - P * np.cos(g) * g2])
        motion = np.stack([np.sin(g), -np.cos(g)])  # d w / d gamma, unit
    J = lambda v: np.stack([-v[1], v[0]])  # noqa: E731
    v1 = w1 - sense * J(w)
    v2 = w2 - 2 * sense * J(w1) - w
    cross = v1[0] * v2[1] - v1[1] * v2[0]
    speed = np.hypot(v1[0], v1[1])
    kappa = -sense * cross / speed ** 3  # positive where the path is convex
    pressure = np.arcsin(np.clip((v1[0] * motion[0] + v1[1] * motion[1]) / speed, -1, 1))
    return kappa, pressure


def lobe_figures(geom, fit, samples=np.arange(SAMPLES)):
    phi = samples * 0.1 * DEG
    out = {}
    L1d = fit(phi, 1) * DEG  # per degree
    out["motion"] = {
        "max_velocity_mm_per_deg": float(L1d.max()),
        "min_velocity_mm_per_deg": float(L1d.min()),
        "max_acceleration_mm_per_deg2": float((fit(phi, 2) * DEG ** 2).max()),
        "min_acceleration_mm_per_deg2": float((fit(phi, 2) * DEG ** 2).min()),
        "max_abs_jerk_mm_per_deg3": float(np.abs(fit(phi, 3) * DEG ** 3).max()),
        "acceleration_sign_changes": sign_changes(fit(phi, 2) * DEG ** 2),
    }
    if geom.kind == "flat":
        s, s1, s2 = fit(phi) / geom.rocker, fit(phi, 1) / geom.rocker, fit(phi, 2) / geom.rocker
        R = geom.base * 0.5
        rc = R + s + s2
        out["flat"] = {
            "face_diameter_needed_mm": float(2 * np.abs(s1).max()),
            "min_base_circle_diameter_mm": float(max(0.0, 2 * (-(s + s2)).max())),
            "undercut": runs(rc < 0, rc, samples),
        }
    elif geom.kind == "roller" or geom.finger:
        r = (geom.roller if geom.kind == "roller" else geom.ff_roller) * 0.5
        kappa, pressure = path_geometry(geom, fit, samples=samples)
        i = int(np.argmax(np.abs(pressure)))
        convex = kappa > 0
        rad = np.where(convex, 1 / np.where(convex, kappa, 1), np.inf)
        k = int(np.argmin(rad))
        fig = {
            "max_pressure_angle_deg": float(abs(pressure[i]) / DEG),
            "at_deg": 0.1 * samples[i],
            "min_path_radius_of_curvature_mm": float(rad[k]),
            "path_radius_at_deg": 0.1 * samples[k],
            "undercut": runs(convex & (rad < r), rad, samples, smallest=True),
            "pressure_deg": np.abs(pressure) / DEG,
        }
        fig["min_base_circle_diameter_mm"] = smallest_sound_base(geom, fit, r, samples)
        out["roller" if geom.kind == "roller" else "finger"] = fig
    return out


def path_is_sound(geom, fit, r, diameter, samples):
    if geom.finger and math.isnan(geom.gamma0(diameter)):
        return False
    if geom.kind == "roller" and abs(geom.offset) >= diameter * 0.5 + r:
        return False
    kappa, _ = path_geometry(geom, fit, diameter, samples)
    return bool(np.all(kappa * r <= 1))


def smallest_sound_base(geom, fit, r, samples):
    """Bisection on the base circle diameter for the smallest whose roller
    centre path nowhere bends tighter than the roller (0 when every base
    circle would do, NaN when none up to 1000 mm)."""
    lo, hi = 1e-6, (geom.base if geom.kind == "roller" else geom.ff_base)
    if path_is_sound(geom, fit, r, lo, samples):
        return 0.0
    while not path_is_sound(geom, fit, r, hi, samples):
        hi *= 2
        if hi > 1000:
            return math.nan
    for _ in range(60):
        mid = 0.5 * (lo + hi)
        if path_is_sound(geom, fit, r, mid, samples):
            hi = mid
        else:
            lo = mid
    return hi


def sign_changes(a):
    """Sign changes, values within a thousandth of the largest counting as
    none (an exact lobe's dwell is zero only up to rounding)."""
    floor = 1e-3 * np.max(np.abs(a))
    s = np.sign(np.where(np.abs(a) < floor, 0, a))
    s = s[s != 0]
    return int(np.sum(s[1:] != s[:-1]))


def runs(mask, values, samples, smallest=False):
    out = []
    i = 0
    n = len(mask)
    while i < n:
        if mask[i]:
            j = i
            while j + 1 < n and mask[j + 1]:
                j += 1
            v = values[i:j + 1]
            out.append({"from_deg": 0.1 * samples[i], "to_deg": 0.1 * samples[j],
                        "min_radius_mm": float(np.min(v) if smallest else np.max(-v))})
            i = j + 1
        else:
            i += 1
    return out


# ---------------------------------------------------------------------------
# Grinding wheel


def wheel_distances(pts, diameter, angles_deg):
    """A wheel of this diameter whose centre moves on the ray from the cam
    centre at polar angle 90 + angle, brought down onto the contour: its
    centre's distance from the cam centre."""
    contour = Contour(pts)
    rw = diameter * 0.5
    # Turn the ray to point straight up (polar 270).
    alphas = (270.0 - (90.0 + np.asarray(angles_deg))) * DEG

    def value(xw, yw, idx):
        q = rw * rw - xw * xw
        return np.where(q >= 0, -yw + np.sqrt(np.maximum(q, 0)), -np.inf)

    d, _ = sweep_max(contour, alphas, value)
    return d


# ---------------------------------------------------------------------------
# Command line


def cmd_lobes(a):
    os.makedirs(a.dir, exist_ok=True)
    for name, table in make_lobes().items():
        with open(os.path.join(a.dir, name + ".txt"), "w") as f:
            f.write("".join(table_line(v, name) for v in table))
    print("\n".join(sorted(make_lobes())))


def table_line(v, name):
    if name.startswith("measured"):
        return "%.4f\n" % v
    return "%.10f\n" % v


RISES = {
    # the rise law r(x) and its first three derivatives, 0 <= x <= 1
    "cycloidal": (lambda x: x - np.sin(2 * np.pi * x) / (2 * np.pi),
                  lambda x: 1 - np.cos(2 * np.pi * x),
                  lambda x: 2 * np.pi * np.sin(2 * np.pi * x),
                  lambda x: 4 * np.pi ** 2 * np.cos(2 * np.pi * x)),
    "345": (lambda x: x ** 3 * (10 - 15 * x + 6 * x * x),
            lambda x: 30 * x ** 2 * (1 - x) ** 2,
            lambda x: 60 * x - 180 * x ** 2 + 120 * x ** 3,
            lambda x: 60 - 360 * x + 360 * x ** 2),
    "4567": (lambda x: x ** 4 * (35 - 84 * x + 70 * x * x - 20 * x ** 3),
             lambda x: 140 * x ** 3 * (1 - x) ** 3,
             lambda x: 420 * x ** 2 - 1680 * x ** 3 + 2100 * x ** 4 - 840 * x ** 5,
             lambda x: 840 * x - 5040 * x ** 2 + 8400 * x ** 3 - 4200 * x ** 4),
    "harmonic": (lambda x: 0.5 * (1 - np.cos(np.pi * x)),
                 lambda x: 0.5 * np.pi * np.sin(np.pi * x),
                 lambda x: 0.5 * np.pi ** 2 * np.cos(np.pi * x),
                 lambda x: -0.5 * np.pi ** 3 * np.sin(np.pi * x)),
}


def rise(kind, x, order=0):
    """The rise law or a derivative of it in x; 0 before the rise, 1 after."""
    x = np.asarray(x, dtype=float)
    v = RISES[kind][order](np.clip(x, 0, 1))
    if order == 0:
        return np.where(x > 1, 1.0, np.where(x < 0, 0.0, v))
    return np.where((x >= 0) & (x <= 1), v, 0.0)


class Lobe:
    """A lobe peaking at 180 degrees: valve lift and its derivatives per
    degree, exactly. Opening over open_deg by one rise law, closing over
    close_deg by another; an optional ramp of constant speed before the
    opening and after the closing, whose speed jumps at both of its ends."""

    def __init__(self, kind, lift, open_deg, close_deg=None, kind_close=None,
                 ramp_deg=0.0, ramp_lift=0.0):
        self.kind, self.lift, self.open = kind, lift, open_deg
        self.close = open_deg if close_deg is None else close_deg
        self.kind_close = kind_close or kind
        self.ramp_deg, self.ramp_lift = ramp_deg, ramp_lift

    def __call__(self, a_deg, order=0):
        a = np.asarray(a_deg, dtype=float)
        up = a <= 180
        xo = (a - (180 - self.open)) / self.open
        xc = (180 + self.close - a) / self.close
        body = np.where(up, self.lift * rise(self.kind, xo, order) / self.open ** order,
                        self.lift * rise(self.kind_close, xc, order) * (-1.0 / self.close) ** order)
        if not self.ramp_deg:
            return body
        beyond = np.where(up, 180 - self.open - a, a - 180 - self.close)
        on_ramp = (beyond > 0) & (beyond < self.ramp_deg)
        if order == 0:
            ramp = np.clip(1 - beyond / self.ramp_deg, 0, 1) * self.ramp_lift
            return np.where(beyond > 0, ramp, self.ramp_lift + body)
        if order == 1:
            slope = self.ramp_lift / self.ramp_deg * np.where(up, 1.0, -1.0)
            return np.where(beyond > 0, np.where(on_ramp, slope, 0.0), body)
        return np.where(beyond > 0, 0.0, body)


def test_lobes():
    """The lift tables of the check, none of them in the project."""
    return {
        "cycloidal-9mm": Lobe("cycloidal", 9.0, 80),
        "poly345-6mm": Lobe("345", 6.0, 75),
        "poly4567-10mm": Lobe("4567", 10.0, 85),
        "asym-7mm": Lobe("4567", 7.0, 58, 90, "345"),
        "race-13mm": Lobe("4567", 13.0, 95),
        "measured-8mm": Lobe("345", 8.0, 78),  # and dial-gauge noise, 4 decimals
        "ramp-jump-7mm": Lobe("harmonic", 6.75, 70, ramp_deg=20, ramp_lift=0.25),
    }


def make_lobes():
    a = np.arange(SAMPLES) * 0.1
    t = {name: law(a) for name, law in test_lobes().items()}
    rng = np.random.default_rng(20240614)
    clean = t["measured-8mm"]
    noisy = np.maximum(clean + rng.normal(0, 0.003, SAMPLES), 0)
    t["measured-8mm"] = np.round(np.where(clean > 0, noisy, 0), 4)
    return t


class AnalyticLift:
    """A generated lobe as the prepared table holds it (moved as the
    centring moved it), in the table angle in radians."""

    def __init__(self, law, shift):
        self.law, self.shift = law, shift

    def __call__(self, phi, order=0):
        a = np.asarray(phi) / DEG - 0.1 * self.shift
        return self.law(a, order) * (1 / DEG) ** order


def load_geometry_and_lift(a):
    geom = Geometry(a)
    values = read_lift_file(a.lift)
    return geom, prepare(values)


def cmd_simulate(a):
    geom, table = load_geometry_and_lift(a)
    pts = read_contour(a.contour, a.divider)
    sim, _ = simulate(geom, pts)
    out = lift_error(sim, table)
    if a.lift_out:
        with open(a.lift_out, "w") as f:
            for j, v in enumerate(sim):
                f.write("%.1f %.10f %.10f\n" % (0.1 * j, v, table[j]))
    print(json.dumps(out, indent=2))


def fit_of(a, table):
    if getattr(a, "analytic", None):
        values = read_lift_file(a.lift)
        return AnalyticLift(test_lobes()[a.analytic], 1800 - peak_of(values))
    method = a.fit
    if method == "auto":
        method = "interp" if decimals_of(a.lift) >= 8 else "smooth"
    return LiftFit(table, method)


def cmd_lobe(a):
    geom, table = load_geometry_and_lift(a)
    figures = lobe_figures(geom, fit_of(a, table))
    for kind in ("roller", "finger"):
        figures.get(kind, {}).pop("pressure_deg", None)
    print(json.dumps(figures, indent=2))


def cmd_wheel(a):
    pts = read_contour(a.contour, a.divider)
    n = int(round(360 / a.step))
    angles = np.arange(n) * a.step
    d = wheel_distances(pts, a.diameter, angles)
    for ang, dist in zip(angles, d):
        print("%.3f %.8f" % (ang, dist))


def batch_args(a):
    args = ["--follower", a.follower]
    for opt in ("base", "face", "roller", "rocker", "offset", "ff_base", "ff_roller",
                "ff_cam_hinge", "ff_roller_hinge", "ff_valve_hinge"):
        args += ["--" + opt.replace("_", "-"), repr(getattr(a, opt))]
    return args


def cmd_compare(a):
    """Runs the batch tool and sets its report beside this tool's figures."""
    geom, table = load_geometry_and_lift(a)
    fit = fit_of(a, table)
    with tempfile.TemporaryDirectory() as tmp:
        raw, cor, rep, whl = (os.path.join(tmp, n) for n in ("raw", "cor", "rep.json", "wheel"))
        cmd = [a.batch] + batch_args(a) + ["--step", a.step, "--divider", "dot", "--xy",
                                           "--construction", a.construction,
                                           "--raw", raw, "--analysis", rep]
        if a.step != "raw":
            cmd += ["--corrected", cor]
        if a.wheel:
            cmd += ["--wheel-diameter", repr(a.wheel), "--wheel-list", whl]
        cmd.append(a.lift)
        subprocess.run(cmd, check=True)
        with open(rep) as f:
            report = json.load(f)
        rows = []
        raw_pts = read_contour(raw, "dot")
        mine, doubt = lift_error_and_doubt(geom, raw_pts, table)
        theirs = report["lift_error_mm"]
        rows.append(("construction", a.construction, report.get("construction"), None, "same"))
        rows.append(("  curve between the raw points, doubt", doubt, None, None, "info"))
        rows += error_rows("lift_error_mm", mine, theirs, max(a.tol_lift, 2 * doubt))
        if a.max_lift_error is not None:
            rows.append(("lift error on the raw contour, at most %g" % a.max_lift_error,
                         mine["max"], 0.0, a.max_lift_error, "abs"))
        if a.step != "raw":
            cor_pts = read_contour(cor, "dot")
            mine_c, doubt_c = lift_error_and_doubt(geom, cor_pts, table)
            theirs_c = report["corrected_lift_error_mm"]
            rows.append(("  curve between the corrected points, doubt", doubt_c, None, None, "info"))
            rows += error_rows("corrected_lift_error_mm", mine_c, theirs_c,
                               max(a.tol_corrected, 2 * doubt_c))
        samples = np.arange(SAMPLES) + (1 if geom.finger else 0)
        curv = contour_curvature(raw_pts, samples)
        # The program reads the bending over 0.2 mm of contour, this check at
        # each point: shown side by side, not judged.
        rows.append(("curvature.min_convex_radius_mm", curv.get("min_convex_radius_mm"),
                     report["curvature"]["min_convex_radius_mm"], None, "info"))
        rows.append(("curvature.undercut (self-crossing)", curv["self_crossing"],
                     report["curvature"]["undercut"], None, "info"))
        rows.append(("curvature.concave stretches", len(curv["concave"]),
                     len(report["curvature"]["concave"]), None, "info"))
        figs = lobe_figures(geom, fit)
        if geom.kind == "flat":
            f, t = figs["flat"], report["flat_tappet"]
            rows.append(("flat.face_diameter_needed_mm", f["face_diameter_needed_mm"],
                         t["face_diameter_needed_mm"], a.tol_figure, "abs"))
            rows.append(("flat.min_base_circle_diameter_mm", f["min_base_circle_diameter_mm"],
                         t["min_base_circle_diameter_mm"], a.tol_figure, "abs"))
            rows.append(("flat.undercut stretches", len(f["undercut"]), len(t["undercut"]),
                         None, "same"))
            for m, o in zip(f["undercut"], t["undercut"]):
                rows.append(("  stretch from_deg", m["from_deg"], o["from_deg"], 0.25, "abs"))
                rows.append(("  stretch to_deg", m["to_deg"], o["to_deg"], 0.25, "abs"))
                rows.append(("  most negative R+s+s''", m["min_radius_mm"], o["min_radius_mm"],
                             a.tol_figure, "abs"))
        for key in ("roller", "finger"):
            if key in figs:
                f, t = figs[key], report[key]
                rows.append((key + ".max_pressure_angle_deg", f["max_pressure_angle_deg"],
                             abs(t["max_pressure_angle_deg"]), 0.05, "abs"))
                rows.append((key + ".pressure at_deg", f["at_deg"], t["at_deg"], None, "info"))
                # A symmetric lobe has its largest angle on both flanks: what
                # counts is that the angle there is the largest.
                j = int(round(t["at_deg"] * 10)) - int(samples[0])
                rows.append(("  pressure angle at the program's at_deg", f["pressure_deg"][j],
                             abs(t["max_pressure_angle_deg"]), 0.05, "abs"))
                rows.append((key + ".min_path_radius_of_curvature_mm",
                             f["min_path_radius_of_curvature_mm"],
                             t["min_path_radius_of_curvature_mm"], a.tol_radius_rel, "rel"))
                rows.append((key + ".min_base_circle_diameter_mm",
                             f["min_base_circle_diameter_mm"],
                             t.get("min_base_circle_diameter_mm"), a.tol_figure, "abs"))
                rows.append((key + ".undercut stretches", len(f["undercut"]),
                             len(t.get("undercut", [])), None, "same"))
        mo, tm = figs["motion"], report["motion"]
        for k in ("max_velocity_mm_per_deg", "min_velocity_mm_per_deg",
                  "max_acceleration_mm_per_deg2", "min_acceleration_mm_per_deg2"):
            rows.append(("motion." + k, mo[k], tm[k], a.tol_motion_rel, "rel"))
        rows.append(("motion.max_abs_jerk_mm_per_deg3", mo["max_abs_jerk_mm_per_deg3"],
                     tm["max_abs_jerk_mm_per_deg3"], None, "info"))
        rows.append(("motion.acceleration_sign_changes", mo["acceleration_sign_changes"],
                     tm["acceleration_sign_changes"], None, "info"))
        noisy_warned = any("noisy" in w for w in report["warnings"])
        rows.append(("noise warning", mo["acceleration_sign_changes"] > a.noisy_above,
                     noisy_warned, None, "same"))
        if a.wheel:
            theirs_w = np.array(read_numbers_file(whl, "dot"))
            wpts = cor_pts if a.step != "raw" else raw_pts
            mine_w = wheel_distances(wpts, a.wheel, theirs_w[:, 0])
            Contour.degree = 5
            try:
                doubt_w = float(np.max(np.abs(wheel_distances(wpts, a.wheel, theirs_w[:, 0]) - mine_w)))
            finally:
                Contour.degree = 3
            diff = np.abs(mine_w - theirs_w[:, 1])
            i = int(np.nanargmax(diff))
            rows.append(("  wheel on the curve between the points, doubt", doubt_w, None, None, "info"))
            rows.append(("wheel distance, largest difference (at %.1f)" % theirs_w[i, 0],
                         float(mine_w[i]), float(theirs_w[i, 1]),
                         max(a.tol_lift if a.step == "raw" else a.tol_corrected, 2 * doubt_w), "abs"))
    bad = print_rows(rows, a)
    if a.json:
        with open(a.json, "w") as f:
            json.dump({"rows": [list(map(jsonable, r)) for r in rows], "report": report},
                      f, indent=1)
    return 1 if bad else 0


def jsonable(v):
    if isinstance(v, (np.floating, np.integer)):
        return v.item()
    if isinstance(v, np.bool_):
        return bool(v)
    return v


def error_rows(name, mine, theirs, tol):
    return [(name + ".max", mine["max"], theirs["max"], tol, "abs"),
            (name + ".rms", mine["rms"], theirs["rms"], tol, "abs"),
            (name + ".at_deg", mine["at_deg"], theirs["at_deg"], None, "info")]


def print_rows(rows, a):
    bad = 0
    print("%-52s %16s %16s  %s" % ("figure", "this check", "program", "verdict"))
    for name, mine, theirs, tol, how in rows:
        verdict = ""
        if how == "abs" or how == "rel":
            if mine is None or theirs is None or (isinstance(theirs, float) and math.isnan(theirs)) \
                    or (isinstance(mine, float) and math.isnan(mine)):
                ok = (mine is None or math.isnan(mine)) == (theirs is None or math.isnan(theirs))
            else:
                d = abs(mine - theirs)
                ok = d <= (tol if how == "abs" else tol * max(abs(mine), 1e-12))
            verdict = "ok" if ok else "OFF"
        elif how == "same":
            ok = mine == theirs
            verdict = "ok" if ok else "OFF"
        else:
            ok = True
        bad += 0 if ok else 1
        print("%-52s %16s %16s  %s" % (name, fmt(mine), fmt(theirs), verdict))
    return bad


def fmt(v):
    if isinstance(v, str):
        return v
    if isinstance(v, (bool, np.bool_)):
        return str(bool(v))
    if isinstance(v, (int, np.integer)):
        return str(v)
    if v is None:
        return "null"
    return "%.7f" % v


def disc_lift(geom, rho, ecc, samples=np.arange(SAMPLES)):
    """Valve lift of a disc of radius rho whose centre stands ecc from the
    cam centre, under the follower, from circle geometry alone."""
    alphas, _ = geom.turn(samples)
    cx, cy = ecc * np.sin(alphas), -ecc * np.cos(alphas)  # (0, -ecc) turned
    R = rho - ecc
    if geom.kind == "flat":
        beside = np.maximum(0, np.abs(cx) - geom.face * 0.5)
        return (-cy + np.sqrt(rho ** 2 - beside ** 2) - R) * geom.rocker
    if geom.kind == "knife":
        return (-cy + np.sqrt(rho ** 2 - cx ** 2) - R) * geom.rocker
    if geom.kind == "roller":
        r, e = geom.roller * 0.5, geom.offset
        rest = math.sqrt((R + r) ** 2 - e * e)
        return (-cy + np.sqrt((rho + r) ** 2 - (e - cx) ** 2) - rest) * geom.rocker
    r, C, P, V = geom.ff_roller * 0.5, geom.C, geom.P, geom.V
    dx, dy = C - cx, -cy
    d = np.hypot(dx, dy)
    gamma = np.arctan2(dy, dx) + np.arccos((d * d + P * P - (rho + r) ** 2) / (2 * P * d))
    g0 = math.acos((C * C + P * P - (R + r) ** 2) / (2 * C * P))
    return 2 * V * np.sin((gamma - g0) / 2)


SELFTEST_CASES = [
    dict(follower="flat"), dict(follower="flat", face=2.0), dict(follower="knife"),
    dict(follower="roller"), dict(follower="roller", offset=-5.0),
    dict(follower="roller", offset=5.0, rocker=1.5), dict(follower="finger-a"),
    dict(follower="finger-b", ff_roller=30.0, ff_cam_hinge=40.0, ff_roller_hinge=30.0,
         ff_valve_hinge=36.0),
]


def selftest_cases(cases, sizes, limits):
    """(case, points, error, ok) for the simulation on an eccentric disc."""
    rho, ecc = 16.0, 2.0
    out = []
    for case in cases:
        ns = argparse.Namespace(follower="flat", base=2 * (rho - ecc), face=30.0, roller=20.0,
                                rocker=1.0, offset=0.0, ff_base=2 * (rho - ecc), ff_roller=44.0,
                                ff_cam_hinge=32.0, ff_roller_hinge=20.0, ff_valve_hinge=22.0)
        for k, v in case.items():
            setattr(ns, k, v)
        geom = Geometry(ns)
        for n, limit in zip(sizes, limits):
            t = 2 * np.pi * np.arange(n) / n
            pts = np.stack([rho * np.cos(t), -ecc + rho * np.sin(t)], axis=1)
            sim, _ = simulate(geom, pts)
            err = float(np.max(np.abs(sim - disc_lift(geom, rho, ecc))))
            out.append((case, n, err, err <= limit))
            print("%-56s %5d points  max error %.2e mm  %s"
                  % (" ".join("%s=%s" % kv for kv in case.items()), n, err,
                     "ok" if err <= limit else "OFF"))
    return out


def cmd_selftest(a):
    """The simulation itself on an eccentric disc, whose lift under every
    follower has a closed form."""
    res = selftest_cases(SELFTEST_CASES, (3600, 360), (a.limit, a.limit_coarse))
    return 0 if all(r[3] for r in res) else 1


def cmd_batch_check(a):
    """What ctest runs: the simulation on the disc, then the program against
    this check on two lift tables written here."""
    res = selftest_cases([SELFTEST_CASES[i] for i in (1, 2, 5, 7)], (3600,), (1e-7,))
    passed = sum(r[3] for r in res)
    failed = len(res) - passed
    with tempfile.TemporaryDirectory() as tmp:
        tables = make_lobes()
        for name in ("asym-7mm", "cycloidal-9mm"):
            with open(os.path.join(tmp, name + ".txt"), "w") as f:
                f.write("".join(table_line(v, name) for v in tables[name]))
        runs = [
            ["--lift", os.path.join(tmp, "asym-7mm.txt"), "--analytic", "asym-7mm",
             "--follower", "roller", "--offset", "5", "--rocker", "1.5", "--step", "1",
             "--wheel", "300"],
            ["--lift", os.path.join(tmp, "cycloidal-9mm.txt"), "--analytic", "cycloidal-9mm",
             "--follower", "knife", "--step", "0.5", "--wheel", "80"],
        ]
        for extra in runs:
            print("\n== " + " ".join(os.path.basename(x) for x in extra))
            ok = main(["compare", "--batch", a.batch] + extra) == 0
            passed += ok
            failed += not ok
    print("\n%d passed, %d failed" % (passed, failed))
    return 1 if failed else 0


EXACT_CASES = [
    # table, follower options; smooth lobes that none of these followers undercuts
    ("poly345-6mm", ["--follower", "flat", "--base", "40", "--face", "40", "--rocker", "1.25"]),
    ("cycloidal-9mm", ["--follower", "roller"]),
    ("asym-7mm", ["--follower", "roller", "--offset", "-5"]),
    ("poly345-6mm", ["--follower", "roller", "--offset", "5", "--rocker", "1.3"]),
    ("asym-7mm", ["--follower", "finger-a"]),
    ("cycloidal-9mm", ["--follower", "finger-b", "--ff-base", "30", "--ff-roller", "40",
                       "--ff-cam-hinge", "35", "--ff-roller-hinge", "22",
                       "--ff-valve-hinge", "25"]),
    ("poly4567-10mm", ["--follower", "knife", "--rocker", "0.8"]),
]


def cmd_exact_check(a):
    """What ctest runs for the exact construction: every follower kind on a
    generated table, the follower put back on the raw contour by this
    simulation, its lift error held to a.limit."""
    passed = failed = 0
    with tempfile.TemporaryDirectory() as tmp:
        tables = make_lobes()
        for name, options in EXACT_CASES:
            path = os.path.join(tmp, name + ".txt")
            if not os.path.exists(path):
                with open(path, "w") as f:
                    f.write("".join(table_line(v, name) for v in tables[name]))
            print("\n== " + name + " " + " ".join(options))
            ok = main(["compare", "--batch", a.batch, "--lift", path, "--analytic", name,
                       "--step", "raw", "--construction", "exact",
                       "--max-lift-error", repr(a.limit)] + options) == 0
            passed += ok
            failed += not ok
    print("\n%d passed, %d failed" % (passed, failed))
    return 1 if failed else 0


def main(argv):
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    sub = p.add_subparsers(dest="cmd", required=True)

    s = sub.add_parser("lobes", help="write the test lift tables into DIR")
    s.add_argument("dir")
    s.set_defaults(run=cmd_lobes)

    s = sub.add_parser("simulate", help="the follower on a contour: lift error (JSON)")
    add_geometry_options(s)
    s.add_argument("--lift", required=True, help="lift table file (one value a line)")
    s.add_argument("--contour", required=True, help="X/Y list, numbers three spaces apart")
    s.add_argument("--divider", choices=("dot", "comma"), default="dot")
    s.add_argument("--lift-out", help="write angle, simulated and table lift per sample here")
    s.set_defaults(run=cmd_simulate)

    s = sub.add_parser("lobe", help="what the lift table asks of the follower (JSON)")
    add_geometry_options(s)
    s.add_argument("--lift", required=True)
    s.add_argument("--fit", choices=("auto", "interp", "smooth"), default="auto",
                   help="derivatives of the lift: interpolating quintic, GCV smoothing spline, "
                        "or interp for tables of 8 decimals and more")
    s.add_argument("--analytic", choices=sorted(test_lobes()),
                   help="the table is this generated lobe: take its derivatives exactly")
    s.set_defaults(run=cmd_lobe)

    s = sub.add_parser("wheel", help="grinding wheel centre distances on a contour")
    s.add_argument("--contour", required=True)
    s.add_argument("--divider", choices=("dot", "comma"), default="dot")
    s.add_argument("--diameter", type=float, required=True)
    s.add_argument("--step", type=float, default=1.0)
    s.set_defaults(run=cmd_wheel)

    s = sub.add_parser("compare", help="run the batch tool and compare its report")
    add_geometry_options(s)
    s.add_argument("--batch", required=True, help="the veltrano-batch executable")
    s.add_argument("--lift", required=True)
    s.add_argument("--step", choices=("raw", "1", "0.5", "0.1"), default="1")
    s.add_argument("--wheel", type=float, help="grinding wheel diameter")
    s.add_argument("--fit", choices=("auto", "interp", "smooth"), default="auto",
                   help="derivatives of the lift: interpolating quintic, GCV smoothing spline, "
                        "or interp for tables of 8 decimals and more")
    s.add_argument("--analytic", choices=sorted(test_lobes()),
                   help="the table is this generated lobe: take its derivatives exactly")
    s.add_argument("--tol-lift", type=float, default=1e-4, help="mm, lift errors on the raw contour")
    s.add_argument("--tol-corrected", type=float, default=1e-3, help="mm, on the corrected points")
    s.add_argument("--tol-figure", type=float, default=0.02, help="mm, lengths from the lift")
    s.add_argument("--tol-radius-rel", type=float, default=0.01, help="relative, radii")
    s.add_argument("--tol-motion-rel", type=float, default=0.01, help="relative, motion extremes")
    s.add_argument("--noisy-above", type=int, default=20, help="sign changes that make a table noisy")
    s.add_argument("--json", help="write the rows and the program's report here")
    s.add_argument("--construction", choices=("classic", "exact"), default="classic",
                   help="how the batch tool makes the contour")
    s.add_argument("--max-lift-error", type=float,
                   help="mm: the lift error this check finds on the raw contour must stay below")
    s.set_defaults(run=cmd_compare)

    s = sub.add_parser("selftest", help="the simulation on an eccentric disc (closed form)")
    s.add_argument("--limit", type=float, default=1e-7, help="mm, on 3600 points")
    s.add_argument("--limit-coarse", type=float, default=1e-6, help="mm, on 360 points")
    s.set_defaults(run=cmd_selftest)

    s = sub.add_parser("batch-check", help="selftest, then compare on generated tables (ctest)")
    s.add_argument("batch", help="the veltrano-batch executable")
    s.set_defaults(run=cmd_batch_check)

    s = sub.add_parser("exact-check", help="the exact construction on generated tables (ctest)")
    s.add_argument("batch", help="the veltrano-batch executable")
    s.add_argument("--limit", type=float, default=1e-5, help="mm, lift error on the raw contour")
    s.set_defaults(run=cmd_exact_check)

    a = p.parse_args(argv)
    r = a.run(a)
    return r or 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
