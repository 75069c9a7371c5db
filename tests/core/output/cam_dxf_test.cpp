// SPDX-License-Identifier: GPL-3.0-or-later
#include "output/cam_dxf.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/calculate.h"
#include "app/handlers.h"
#include "app/output_handlers.h"
#include "fixtures.h"
#include "model/controls.h"
#include "model/tables.h"

using namespace veltrano;
using veltrano::test::error_of;

namespace {

constexpr const char* kNoContour =
    "There is no contour to export yet: press \"Generate XY coordinates\" first";

void set_contour(const std::vector<PlanePoint>& cam_points) {
  for (std::size_t k = 0; k < cam_points.size(); ++k) {
    cam_contour_x[k] = cam_points[k].x;
    cam_contour_y[k] = cam_points[k].y;
  }
  cam_contour_count = static_cast<int>(cam_points.size());
}

std::vector<std::pair<double, double>> pairs(const std::vector<PlanePoint>& points) {
  std::vector<std::pair<double, double>> out;
  for (const PlanePoint& p : points) out.emplace_back(p.x, p.y);
  return out;
}

}  // namespace

// The vertices are the cam points in their order, y turned up, rounded to the
// lists' 8 decimals; nothing gives a piece of zero length.
TEST(CamDxf, VerticesOfAContour) {
  struct Case {
    const char* name;
    std::vector<PlanePoint> cam;
    std::vector<std::pair<double, double>> file;
  };
  const Case cases[] = {
      {"y turned up, order kept", {{0, 14}, {-1, 0.5}, {2, -3}}, {{0, -14}, {-1, -0.5}, {2, 3}}},
      {"repeated point dropped",
       {{0, 14}, {0, 14}, {1, 0}, {1, 0}, {1, 0}, {0, -1}},
       {{0, -14}, {1, 0}, {0, 1}}},
      {"last point on the first dropped",
       {{0, 14}, {1, 0}, {0, -1}, {0, 14}},
       {{0, -14}, {1, 0}, {0, 1}}},
      // 1e-10 apart: the same number in the list, so the same in the file.
      {"equal after rounding to 8 decimals",
       {{1, 1}, {1 + 1e-10, 1 - 1e-10}, {2, 2}, {3, 1}},
       {{1, -1}, {2, -2}, {3, -1}}},
      {"rounded as the list rounds",
       {{0.123456786, 0}, {1.000000004, 0}, {0, 1.999999996}},
       {{0.12345679, 0}, {1, 0}, {0, -2}}},
  };
  for (const Case& c : cases) {
    set_contour(c.cam);
    const auto got = pairs(cam_contour_vertices());
    EXPECT_EQ(got, c.file) << c.name;
    for (const auto& [x, y] : got) EXPECT_FALSE(std::signbit(y) && y == 0) << c.name;
  }
}

TEST(CamDxf, RefusesWithoutAContour) {
  EXPECT_EQ(error_of([] { cam_dxf_file_bytes(); }), kNoContour);  // no generate pass yet
  set_contour({{0, 1}, {1, 1}, {0, 1}, {0, 1}});
  EXPECT_EQ(error_of([] { cam_dxf_file_bytes(); }),
            "The contour has fewer than 3 distinct points; there is nothing to export");
  set_contour({{0, 1}, {1, 1}, {NAN, 1}});
  EXPECT_EQ(error_of([] { cam_dxf_file_bytes(); }),
            "Contour point 2 is not a number; nothing was exported");

  // A refused export writes nothing and leaves an earlier file as it was.
  const test::ScratchDir dir;
  std::ofstream(dir / "cam.dxf", std::ios::binary) << "earlier";
  cam_contour_count = 0;
  EXPECT_EQ(error_of([&] { export_cam_contourClick(dir / "cam"); }), kNoContour);
  EXPECT_EQ(test::read_bytes(dir / "cam.dxf"), "earlier");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                          std::filesystem::directory_iterator()),
            1);
}

// The contour belongs to the generate pass: a later calculation clears the
// raw tables but not what is exported; clearing the lists forgets it, and so
// does a generate pass that fails.
TEST(CamDxf, ContourOfTheLastGeneratePass) {
  test::set_lift(test::cycloidal_lift(8, 240));
  form1.XYspacing = 3;  // raw spacing
  genXYcoordClick();
  ASSERT_EQ(cam_contour_count, 3600);
  const std::vector<double> xs(raw_x, raw_x + 3600), ys(raw_y, raw_y + 3600);
  const auto before = pairs(cam_contour_vertices());
  calculate_lobeClick();
  ASSERT_EQ(raw_x[100], 0.0);  // the raw tables are gone
  EXPECT_EQ(pairs(cam_contour_vertices()), before);
  EXPECT_NEAR(before[100].first, xs[100], 0.51e-8);
  EXPECT_NEAR(before[100].second, -ys[100], 0.51e-8);

  form1.XYspacing = 0;
  genXYcoordClick();
  EXPECT_EQ(cam_contour_count, 360);
  EXPECT_EQ(cam_contour_x[359], corrected_x[359]);

  XYclearClick();
  EXPECT_EQ(error_of([] { cam_contour_vertices(); }), kNoContour);

  genXYcoordClick();
  form1.inputdata.assign({"1", "x"});
  EXPECT_NE(error_of(genXYcoordClick), "");
  EXPECT_EQ(error_of([] { cam_contour_vertices(); }), kNoContour);
}

TEST(CamDxf, FileNameGetsItsExtensionOnce) {
  EXPECT_EQ(cam_dxf_file_name("cam"), "cam.dxf");
  EXPECT_EQ(cam_dxf_file_name("cam.txt"), "cam.txt.dxf");
  EXPECT_EQ(cam_dxf_file_name("/tmp/cam.dxf"), "/tmp/cam.dxf");
  EXPECT_EQ(cam_dxf_file_name("CAM.DXF"), "CAM.DXF");
  EXPECT_EQ(cam_dxf_file_name(".dxf"), ".dxf.dxf");
}

// Written through dxflib, but with the program's own numbers: the shortest
// text that reads back as the same double, a dot whatever the locale.
TEST(CamDxf, NumbersAndUnitsInTheFile) {
  set_contour({{0.5, -14}, {-0.24433369, 13.99786773}, {1e-8, 0}});
  const std::string bytes = cam_dxf_file_bytes();
  EXPECT_NE(bytes.find("  9\r\n$INSUNITS\r\n 70\r\n4\r\n"), std::string::npos);
  EXPECT_NE(bytes.find("  9\r\n$MEASUREMENT\r\n 70\r\n1\r\n"), std::string::npos);
  EXPECT_NE(bytes.find("  9\r\n$EXTMIN\r\n 10\r\n-0.24433369\r\n 20\r\n-13.99786773\r\n"),
            std::string::npos);
  EXPECT_NE(bytes.find("  9\r\n$EXTMAX\r\n 10\r\n0.5\r\n 20\r\n14.0\r\n"), std::string::npos);
  EXPECT_NE(bytes.find("AcDbPolyline\r\n 90\r\n3\r\n 70\r\n1\r\n 10\r\n0.5\r\n 20\r\n14.0\r\n"
                       " 10\r\n-0.24433369\r\n 20\r\n-13.99786773\r\n 10\r\n0.00000001\r\n 20\r\n"
                       "0.0\r\n  0\r\nENDSEC\r\n"),
            std::string::npos);
  EXPECT_EQ(bytes.substr(bytes.size() - 10), "  0\r\nEOF\r\n");
}
