// SPDX-License-Identifier: GPL-3.0-or-later
#include "output/cam_dxf.h"

#include <dl_dxf.h>
#include <dl_writer_ascii.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <map>
#include <string_view>

#include "base/errors.h"
#include "base/numbers.h"
#include "model/controls.h"
#include "output/coordinate_files.h"

namespace veltrano {

double cam_contour_x[kTableSize];
double cam_contour_y[kTableSize];
int cam_contour_count = 0;

void forget_cam_contour() { cam_contour_count = 0; }

void reset_cam_contour() {
  std::fill_n(cam_contour_x, kTableSize, 0.0);
  std::fill_n(cam_contour_y, kTableSize, 0.0);
  cam_contour_count = 0;
}

void keep_cam_contour() {
  // After equal steps the corrected points are the contour; with raw spacing
  // the pass recorded one raw point per sweep step and made no others.
  const bool raw = spacing_mode == 3;
  const double* xs = raw ? raw_x : corrected_x;
  const double* ys = raw ? raw_y : corrected_y;
  const int count = raw ? std::min(form1.XYcoordinates.count(), kSweepSteps)
                        : std::min(corrected_count, kTableSize);
  std::copy_n(xs, count, cam_contour_x);
  std::copy_n(ys, count, cam_contour_y);
  cam_contour_count = count;
}

namespace {

// A coordinate as the lists write it: 8 decimals, read back.
double as_listed(double value) {
  const std::string text = format_fixed(value, 8, '.');
  double rounded = 0;
  std::from_chars(text.data(), text.data() + text.size(), rounded);
  return rounded + 0.0;  // no negative zero in the file
}

}  // namespace

std::vector<PlanePoint> cam_contour_vertices() {
  if (cam_contour_count <= 0)
    throw Error("There is no contour to export yet: press \"Generate XY coordinates\" first");
  std::vector<PlanePoint> points;
  points.reserve(static_cast<std::size_t>(cam_contour_count));
  for (int k = 0; k < cam_contour_count; ++k) {
    if (!std::isfinite(cam_contour_x[k]) || !std::isfinite(cam_contour_y[k]))
      throw Error("Contour point " + std::to_string(k) + " is not a number; nothing was exported");
    const PlanePoint p{as_listed(cam_contour_x[k]), as_listed(-cam_contour_y[k])};
    // A point on top of the one before would make a piece of zero length,
    // which CAM programs reject.
    if (!points.empty() && points.back().x == p.x && points.back().y == p.y) continue;
    points.push_back(p);
  }
  // The polyline closes itself; a last vertex on the first would add a piece
  // of zero length there.
  if (points.size() > 1 && points.back().x == points.front().x &&
      points.back().y == points.front().y)
    points.pop_back();
  if (points.size() < 3)
    throw Error("The contour has fewer than 3 distinct points; there is nothing to export");
  return points;
}

namespace {

// dxflib lays out the drawing; this writer puts its group codes and values
// into a string instead of a file, so the bytes can be saved whole or not at
// all with the other files of a save, and numbers are written without any
// locale: the shortest text that reads back as the same double.
//
// dxflib writes the objects of the OBJECTS section without their owners;
// readers repair that, but a clean file names them, so each object gets the
// dictionary that lists it (the root dictionary, first, has none: 0).
class TextWriter final : public DL_WriterA {
 public:
  explicit TextWriter(std::string& out)
      : DL_WriterA("", DL_Codes::AC1015), out_(out) {}  // "" opens no file

  void dxfReal(int gc, double value) const override { put(gc, real_text(value)); }
  void dxfInt(int gc, int value) const override { put(gc, std::to_string(value)); }
  void dxfHex(int gc, int value) const override {
    std::array<char, 16> buffer;
    const auto end = std::to_chars(buffer.data(), buffer.data() + buffer.size(),
                                   static_cast<unsigned>(value), 16)
                         .ptr;
    std::string text(buffer.data(), end);
    std::transform(text.begin(), text.end(), text.begin(),
                   [](char c) { return c >= 'a' && c <= 'f' ? static_cast<char>(c - 32) : c; });
    put(gc, text);
  }
  void dxfString(int gc, const char* value) const override { put(gc, value); }
  void dxfString(int gc, const std::string& value) const override { put(gc, value); }

 private:
  static std::string real_text(double value) {
    std::array<char, 400> buffer;
    const auto end =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed)
            .ptr;
    std::string text(buffer.data(), end);
    if (text.find('.') == std::string::npos) text += ".0";  // a real reads as one
    return text;
  }

  void line(int gc, std::string_view value) const {
    const std::string code = std::to_string(gc);
    if (code.size() < 3) out_.append(3 - code.size(), ' ');
    out_ += code;
    out_ += "\r\n";
    out_ += value;
    out_ += "\r\n";
  }

  void put(int gc, std::string_view value) const {
    line(gc, value);
    if (gc == 0) {
      in_objects_ = in_objects_ && value != "ENDSEC";
      object_started_ = in_objects_;
      section_follows_ = value == "SECTION";
    } else if (gc == 2 && section_follows_) {
      in_objects_ = value == "OBJECTS";
      section_follows_ = false;
    } else if (gc == 5 && object_started_) {
      current_ = value;
      const auto owner = owners_.find(current_);
      line(330, owner == owners_.end() ? "0" : owner->second);
      object_started_ = false;
    } else if (gc == 350 && in_objects_) {
      owners_[std::string(value)] = current_;
    }
  }

  std::string& out_;
  mutable bool section_follows_ = false, in_objects_ = false, object_started_ = false;
  mutable std::string current_;
  mutable std::map<std::string, std::string> owners_;
};

}  // namespace

std::string cam_dxf_file_bytes() {
  const std::vector<PlanePoint> points = cam_contour_vertices();
  PlanePoint low = points.front(), high = points.front();
  for (const PlanePoint& p : points) {
    low = {std::min(low.x, p.x), std::min(low.y, p.y)};
    high = {std::max(high.x, p.x), std::max(high.y, p.y)};
  }

  std::string out;
  out.reserve(points.size() * 40 + 16000);
  TextWriter dw(out);
  DL_Dxf dxf;
  dxf.writeHeader(dw);
  dw.dxfString(9, "$INSUNITS");
  dw.dxfInt(70, 4);  // millimetres
  dw.dxfString(9, "$MEASUREMENT");
  dw.dxfInt(70, 1);  // metric
  dw.dxfString(9, "$EXTMIN");
  dw.coord(10, low.x, low.y, 0.0);
  dw.dxfString(9, "$EXTMAX");
  dw.coord(10, high.x, high.y, 0.0);
  dw.sectionEnd();

  dw.sectionTables();
  dxf.writeVPort(dw);
  dw.tableLinetypes(3);
  dxf.writeLinetype(dw, DL_LinetypeData("BYBLOCK", "", 0, 0, 0.0));
  dxf.writeLinetype(dw, DL_LinetypeData("BYLAYER", "", 0, 0, 0.0));
  dxf.writeLinetype(dw, DL_LinetypeData("CONTINUOUS", "Solid line", 0, 0, 0.0));
  dw.tableEnd();
  dw.tableLayers(2);
  const DL_Attributes layer_style("", DL_Codes::white, -3, "CONTINUOUS", 1.0);
  dxf.writeLayer(dw, DL_LayerData("0", 0), layer_style);
  dxf.writeLayer(dw, DL_LayerData("CONTOUR", 0), layer_style);
  dw.tableEnd();
  dw.tableStyle(1);
  dxf.writeStyle(dw, DL_StyleData("Standard", 0, 0.0, 1.0, 0.0, 0, 2.5, "txt", ""));
  dw.tableEnd();
  dxf.writeView(dw);
  dxf.writeUcs(dw);
  dw.tableAppid(1);
  dxf.writeAppid(dw, "ACAD");
  dw.tableEnd();
  dxf.writeDimStyle(dw, 2.5, 0.625, 0.625, 0.625, 2.5);
  dxf.writeBlockRecord(dw);
  dw.tableEnd();
  dw.sectionEnd();

  // The blocks of model space and the two paper spaces that the block
  // records above name.
  dw.sectionBlocks();
  for (const char* name : {"*Model_Space", "*Paper_Space", "*Paper_Space0"}) {
    dxf.writeBlock(dw, DL_BlockData(name, 0, 0.0, 0.0, 0.0));
    dxf.writeEndBlock(dw, name);
  }
  dw.sectionEnd();

  dw.sectionEntities();
  dxf.writePolyline(dw, DL_PolylineData(static_cast<int>(points.size()), 0, 0, 1),
                    DL_Attributes("CONTOUR", 256, -1, "BYLAYER", 1.0));
  for (const PlanePoint& p : points) dxf.writeVertex(dw, DL_VertexData(p.x, p.y));
  dxf.writePolylineEnd(dw);
  dw.sectionEnd();

  dxf.writeObjects(dw);
  dxf.writeObjectsEnd(dw);
  dw.dxfEOF();
  return out;
}

std::string cam_dxf_file_name(const std::string& chosen) {
  if (chosen.size() > 4) {
    std::string tail = chosen.substr(chosen.size() - 4);
    std::transform(tail.begin(), tail.end(), tail.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; });
    if (tail == ".dxf") return chosen;
  }
  return chosen + ".dxf";
}

}  // namespace veltrano
