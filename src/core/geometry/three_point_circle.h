// SPDX-License-Identifier: GPL-3.0-or-later
// The local radius of a contour: the circle through three of its points.
#pragma once

namespace veltrano {

// Radius of the circle through three points. Points on a straight line (or
// coinciding) are a division by zero; a radius beyond the range of a double
// is an overflow.
double three_point_circle_radius(double x1, double y1, double x2, double y2, double x3, double y3);

}  // namespace veltrano
