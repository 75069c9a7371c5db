// SPDX-License-Identifier: GPL-3.0-or-later
// The contour for CAM: one closed polyline in a DXF drawing of AutoCAD 2000
// format, in millimetres, the same way round as the window shows the cam.
//
// The classic DXF of the corrected points is for point exchange; CAM programs
// want a closed outline without zero-length pieces and with y up, which that
// file cannot give without changing its bytes. This one is written by dxflib.
#pragma once

#include <string>
#include <vector>

#include "model/tables.h"

namespace veltrano {

// The contour of the last generate pass: the corrected points after equal
// steps, the raw points with raw spacing, in cam coordinates (y down). It
// outlives later calculations, as the corrected points do, and is forgotten
// when the coordinate lists are cleared (and so at the start of every generate
// pass, which leaves none when it fails).
extern double cam_contour_x[kTableSize];
extern double cam_contour_y[kTableSize];
extern int cam_contour_count;

// Keeps the points of the generate pass that has just ended.
void keep_cam_contour();
void forget_cam_contour();

struct PlanePoint {
  double x, y;
};

// The vertices as the file holds them: each coordinate rounded to the 8
// decimals of the coordinate lists, y turned up (y = minus the cam y), in the
// contour's order; a point equal to the one before it and a last point equal
// to the first are left out, so no piece has zero length and the closing
// piece is the polyline's own. Throws when there is no contour, when a point
// is not a finite number, or when fewer than 3 distinct points remain.
std::vector<PlanePoint> cam_contour_vertices();

// The whole DXF file of those vertices: HEADER ($INSUNITS 4, $MEASUREMENT 1,
// $EXTMIN/$EXTMAX), the tables and blocks a drawing of this format needs, one
// closed LWPOLYLINE on layer "CONTOUR" and nothing else among the entities.
std::string cam_dxf_file_bytes();

// The file name for a name chosen in the save dialog: ".dxf" appended unless
// the name already ends in it (in any case).
std::string cam_dxf_file_name(const std::string& chosen);

// Back to the state at process start (for tests).
void reset_cam_contour();

}  // namespace veltrano
