#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes the lift tables that only the golden runs use: one valve lift in mm
per line, one line per 0.1 degree of cam rotation. The examples cover the
ordinary lobes; these two reach where they do not.

steep-lobe.txt: 11 mm in 55 degrees of opening and 70 of closing, the peak off
  the middle of the table, so the peak centring and the clockwise turn both
  show, and the flat tappet's contact radius and the roller's pressure angle
  run high. Dot decimals, CR LF, like the examples.
long-base-circle-comma.txt: a short 4.5 mm lobe of 90 degrees, so the base
  circle fills three quarters of the turn. Decimal commas and bare LF line
  ends, as another machine would write it; read with --decimal-point ,.

Run it again to recreate them; the output depends on nothing but this file.
"""
import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))
SAMPLES = 3600


def polynomial_345(u):
    return 10 * u**3 - 15 * u**4 + 6 * u**5


def asymmetric(height, opening, closing, peak):
    def lift(deg):
        if peak - opening < deg <= peak:
            return height * polynomial_345((deg - (peak - opening)) / opening)
        if peak < deg < peak + closing:
            return height * polynomial_345((peak + closing - deg) / closing)
        return 0.0
    return lift


def cycloidal(height, duration, centre):
    def lift(deg):
        u = (deg - (centre - duration / 2)) / duration
        if u <= 0 or u >= 1:
            return 0.0
        v = 2 * u if u <= 0.5 else 2 - 2 * u
        return height * (v - math.sin(2 * math.pi * v) / (2 * math.pi))
    return lift


def write(name, lift, decimal=".", newline="\r\n"):
    with open(os.path.join(HERE, name), "w", newline=newline) as f:
        for i in range(SAMPLES):
            f.write(f"{lift(i * 0.1):.4f}".replace(".", decimal) + "\n")


write("steep-lobe.txt", asymmetric(11.0, 55.0, 70.0, 200.0))
write("long-base-circle-comma.txt", cycloidal(4.5, 90.0, 120.0), decimal=",", newline="\n")
