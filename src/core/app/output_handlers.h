// SPDX-License-Identifier: GPL-3.0-or-later
// The window's handlers of the coordinate output: the saves, the plot of the
// corrected points over the drawing, and the local radius of the contour at
// a chosen corrected point.
#pragma once

#include <string>

namespace veltrano {

// Sets the pixel of every corrected point dark green, unturned, over what is
// drawn.
void drawcorrectedcoordsClick();

// The radius of the circle through the corrected point chosen in
// "Find Cam Radius at:" and its two neighbours (around the closed contour)
// into circleradius; then "Rotate Cam" is set to the chosen value and the lobe
// recalculated.
void findcircleClick();

// "Save raw coordinates": the raw list to file_name_for(chosen, ".txt").
void saverawClick(const std::string& chosen);

// "Save cor. coordinates": the corrected list to file_name_for(chosen, ".txt")
// and, with "Also save in .DXF " ticked, the DXF file. A text file that cannot
// be written throws and no DXF is attempted; a DXF that cannot be written
// returns false (the window shows "Cannot save file" titled "File error").
bool savecorClick(const std::string& chosen);

// "File", "Export contour for CAM...": the file written whole or not at all.
void export_cam_contourClick(const std::string& chosen);

}  // namespace veltrano
