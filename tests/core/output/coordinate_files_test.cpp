// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/calculate.h"
#include "app/handlers.h"
#include "app/output_handlers.h"
#include "base/errors.h"
#include "base/numbers.h"
#include "fixtures.h"
#include "model/controls.h"
#include "model/tables.h"
#include "output/coordinate_files.h"
#include "view/surface.h"

using namespace veltrano;
using veltrano::test::generate;
using veltrano::test::error_of;
using veltrano::test::read_bytes;
namespace fs = std::filesystem;

// Builds the expected bytes by hand: one LINE entity per corrected point, with handles counting up
// from 48. Entity 48 runs from point 0 to itself and entity 49 from point 0 to point 1, so each
// LINE k ends at point k. Y is written as stored, without a sign flip.
TEST(DxfFile, TwoPointsByteForByte) {
  corrected_x[0] = 14;
  corrected_y[0] = -0.5;
  corrected_x[1] = 12.3456789;
  corrected_y[1] = 0.00001;
  const std::string entity_head =
      "  0\r\nLINE\r\n  5\r\n%H\r\n100\r\nAcDbEntity\r\n  8\r\n0\r\n 62\r\n     0\r\n100\r\n"
      "AcDbLine\r\n";
  // Puts the handle into the shared entity head; only the body with the coordinates differs
  // between the two LINEs.
  auto entity = [&](const std::string& handle, const std::string& body) {
    std::string head = entity_head;
    head.replace(head.find("%H"), 2, handle);
    return head + body;
  };
  const std::string expected =
      "  0\r\nSECTION\r\n  2\r\nENTITIES\r\n" +
      entity("48", "10\r\n14\r\n20\r\n-0.5\r\n30\r\n0.0\r\n11\r\n14\r\n21\r\n-0.5\r\n31\r\n0.0\r\n") +
      entity("49",
             "10\r\n14\r\n20\r\n-0.5\r\n30\r\n0.0\r\n11\r\n12.345679\r\n21\r\n1E-5\r\n31\r\n0.0\r\n") +
      "  0\r\nENDSEC\r\n  0\r\nEOF\r\n";
  EXPECT_EQ(dxf_file_bytes(2), expected);
  // With zero points the file keeps its ENTITIES section and EOF, with nothing inside.
  EXPECT_EQ(dxf_file_bytes(0), "  0\r\nSECTION\r\n  2\r\nENTITIES\r\n  0\r\nENDSEC\r\n  0\r\nEOF\r\n");
}

TEST(DxfFile, NumbersAlwaysWithADot) {
  // Both separators are set to a comma, so a dot in the output can only come from dxf_number
  // itself.
  system_decimal_separator = ',';
  output_decimal_separator = ',';
  // Eight significant digits, with no trailing ".0" on whole numbers. 0.00012345 stays plain,
  // while 1e-5 and 1.2345679e8 switch to E notation.
  const std::pair<double, const char*> cases[] = {
      {14, "14"},           {-0.5, "-0.5"},          {12.3456789, "12.345679"},
      {0.00012345, "0.00012345"}, {0.00001, "1E-5"}, {123456789, "1.2345679E8"},
      {-0.000012, "-1.2E-5"}, {14.0, "14"}};
  for (auto [value, text] : cases) EXPECT_EQ(dxf_number(value), text);
}

TEST(DxfFile, ThreeHundredSixtyPointsOfAGeneratePass) {
  FormCreate();  // comma in the lists
  test::set_lift(test::cycloidal_lift(8, 240));
  generate(0, 0);
  // Spacing 0 gives one corrected point per degree, 0 to 359.
  ASSERT_EQ(corrected_point_count(), 360);
  const std::string dxf = dxf_file_bytes(corrected_point_count());
  EXPECT_EQ(dxf.find(','), std::string::npos);
  // Handles 48 to 407 and none at 408: exactly 360 entities, one per point.
  EXPECT_NE(dxf.find("\r\n  5\r\n48\r\n"), std::string::npos);
  EXPECT_NE(dxf.find("\r\n  5\r\n407\r\n"), std::string::npos);
  EXPECT_EQ(dxf.find("\r\n  5\r\n408\r\n"), std::string::npos);
  // The last LINE ends at point 359; nothing closes back to point 0.
  const std::string tail = "11\r\n" + dxf_number(corrected_x[359]) + "\r\n21\r\n" +
                           dxf_number(corrected_y[359]) + "\r\n31\r\n0.0\r\n  0\r\nENDSEC";
  EXPECT_NE(dxf.find(tail), std::string::npos);
  // Radius lines in the list, the contour in the DXF.
  EXPECT_EQ(form1.XYequalcoordinates[0].find("   "), std::string::npos);
}

// The DXF is built from the corrected tables, which the generate pass fills. A later calculation
// empties the raw tables but leaves the corrected ones alone.
TEST(DxfFile, CorrectedPointsSurviveALaterCalculation) {
  test::set_lift(test::cycloidal_lift(8, 240));
  generate(0, 0);
  const std::string before = dxf_file_bytes(corrected_point_count());
  form1.rotate.set_value(150);
  calculate_lobeClick();
  ASSERT_EQ(raw_x[10], 0);
  EXPECT_EQ(dxf_file_bytes(corrected_point_count()), before);
  // A list extended by hand has no points behind its extra lines.
  form1.XYequalcoordinates.append("typed");
  // The point count comes from the generate pass, not from the number of lines in the list, so the
  // hand-typed line does not raise it.
  EXPECT_EQ(corrected_point_count(), 360);
  XYclearClick();
  // Clearing the lists also drops the corrected points, so a later DXF would be empty.
  EXPECT_EQ(corrected_point_count(), 0);
}

TEST(TextFiles, LinesEndInCrLfAsEightBitText) {
  form1.XYcoordinates.assign({"1,5   2,5", "x\xc2\xb5"});
  // Lines are joined with CR LF, and each line ends with one. The two-byte UTF-8 character is
  // written as the single byte \xb5.
  EXPECT_EQ(list_file_bytes(form1.XYcoordinates), "1,5   2,5\r\nx\xb5\r\n");
  form1.XYcoordinates.clear();
  // An empty list gives an empty file, not a lone CR LF.
  EXPECT_EQ(list_file_bytes(form1.XYcoordinates), "");
}

// Only a final ".txt", in any case, counts as present. For ".dxf" that ".txt" is replaced. Any
// other final extension stays, and the new one is appended after it.
TEST(TextFiles, TypedTxtIsNotDoubled) {
  const struct {
    const char *chosen, *text, *dxf;
  } cases[] = {{"cam", "cam.txt", "cam.dxf"},
               {"/a/cam.txt", "/a/cam.txt", "/a/cam.dxf"},
               {"CAM.TXT", "CAM.TXT", "CAM.dxf"},
               {"cam.dat", "cam.dat.txt", "cam.dat.dxf"},
               {"cam.txt.bak", "cam.txt.bak.txt", "cam.txt.bak.dxf"}};
  for (const auto& c : cases) {
    EXPECT_EQ(file_name_for(c.chosen, ".txt"), c.text);
    EXPECT_EQ(file_name_for(c.chosen, ".dxf"), c.dxf);
  }
}

TEST(TextFiles, SavesAreWholeOrNothing) {
  const test::ScratchDir scratch;
  const std::string& dir = scratch.path();
  form1.XYequalcoordinates.assign({"1", "2"});
  form1.XYcoordinates.assign({"r"});
  form1.savedxf = true;
  // With savedxf set, one save writes both the .txt and the .dxf next to each other and reports
  // true.
  EXPECT_TRUE(savecorClick(dir + "/cam"));
  EXPECT_EQ(read_bytes(dir + "/cam.txt"), "1\r\n2\r\n");
  EXPECT_EQ(read_bytes(dir + "/cam.dxf").substr(0, 8), "  0\r\nSEC");
  saverawClick(dir + "/raw.txt");
  EXPECT_EQ(read_bytes(dir + "/raw.txt"), "r\r\n");

  // A missing folder names the file; nothing is left behind.
  EXPECT_EQ(error_of([&] { saverawClick(dir + "/missing/raw"); }).rfind("Cannot create file " + dir + "/missing/raw.txt", 0), 0u);
  // A write that fails keeps the earlier file: here the temporary file cannot
  // be created because a folder stands in its way.
  fs::create_directory(dir + "/cam.txt.veltrano-part");
  // The writer first writes name + ".veltrano-part". With a folder at that name the save fails
  // before the target is touched, so cam.txt keeps "1\r\n2\r\n".
  form1.XYequalcoordinates.assign({"new"});
  EXPECT_NE(error_of([&] { savecorClick(dir + "/cam"); }), "");
  EXPECT_EQ(read_bytes(dir + "/cam.txt"), "1\r\n2\r\n");
  // The folder is removed so the later saves in this test can create their temporary files again.
  fs::remove(dir + "/cam.txt.veltrano-part");

  // A full device reports the write error.
  EXPECT_NE(error_of([] { save_file("/dev/full", "x"); }).find("/dev/full"), std::string::npos);
  // A place where not even root may create files.
  EXPECT_NE(error_of([] { save_file("/proc/veltrano-test.txt", "x"); }), "");

  // The DXF alone fails: the text file is written, the handler reports false.
  fs::create_directory(dir + "/only.dxf");
  // The text file is written first and succeeds. The folder named only.dxf makes the DXF write
  // fail, so the handler returns false.
  EXPECT_FALSE(savecorClick(dir + "/only"));
  EXPECT_EQ(read_bytes(dir + "/only.txt"), "new\r\n");
  // No temporary file is left behind by any save above, whether it succeeded or failed.
  for (const auto& entry : fs::directory_iterator(dir))
    EXPECT_EQ(entry.path().string().find("veltrano-part"), std::string::npos);
}

// The drawing reads the corrected tables, so recalculating the lobe, which clears the raw tables,
// draws the same contour pixel for pixel.
TEST(CorrectedDrawing, DarkGreenOnTheContourEvenAfterARecalculation) {
  test::set_lift(test::cycloidal_lift(8, 240));
  generate(0, 0);
  auto count_green = [] {
    int n = 0;
    for (Colour c : surface_pixels) n += c == colour::dark_green;
    return n;
  };
  drawcorrectedcoordsClick();
  const int green = count_green();
  EXPECT_GT(green, 300);
  calculate_lobeClick();
  drawcorrectedcoordsClick();
  EXPECT_EQ(count_green(), green);
  EXPECT_NE(get_pixel(375, 400), colour::dark_green);
}

TEST(RadiusFinder, EccentricDiscHasOneRadiusAndWrapsAround) {
  // A flat face on an eccentric disc: the cam is the disc, radius R + e.
  const double e = 4;
  // Samples are 0.1 degrees apart, 3600 for a full turn. The lift e(1 - cos) makes a disc of
  // radius 14 + 4 = 18, the same at every point.
  test::set_lift(test::samples(3600, [&](int i) { return e * (1 - std::cos(i * 0.1 * pi / 180)); }));
  form1.smoothres.set_value(0);
  generate(0, 0);
  // Points 0 and 359 need neighbours across the wrap from 359 back to 0, besides the two interior
  // points.
  for (int a : {180, 90, 359, 0}) {
    SCOPED_TRACE(a);
    form1.findcirclespin.set_value(a);
    form1.findcirclespin.text = std::to_string(a);  // 0 as typed, before the field corrects it
    findcircleClick();
    EXPECT_NEAR(std::stod(form1.circleradius), 18, 2e-3);
    // The finder also moves rotate to the chosen point.
    EXPECT_EQ(form1.rotate.value(), a);
  }
}

TEST(RadiusFinder, RefusalsChangeNothing) {
  form1.circleradius = "old";
  // Before any generate pass the finder fails inside the arithmetic, and both circleradius and the
  // rotate text keep their earlier values.
  EXPECT_EQ(error_of(findcircleClick), "Floating point division by zero");  // no points yet
  EXPECT_EQ(form1.circleradius, "old");
  EXPECT_EQ(form1.rotate.text, "180");

  test::set_lift(test::cycloidal_lift(8, 240));
  generate(0, 0);
  // The typed text is what is checked; 400 is past the last corrected point, 359.
  form1.findcirclespin.text = "400";
  EXPECT_EQ(error_of(findcircleClick),
            "There is no corrected point 400: the corrected list has points 0 to 359");
  EXPECT_EQ(form1.circleradius, "old");
  EXPECT_EQ(form1.rotate.text, "180");
}

TEST(RadiusFinder, SetsRotateAndRecalculates) {
  test::set_lift(test::cycloidal_lift(8, 240));
  generate(0, 0);
  form1.findcirclespin.set_value(150);
  // The finder sets rotate from the chosen point and runs the calculation again, which updates
  // rotation_deg and liftedit.
  findcircleClick();
  EXPECT_EQ(form1.rotate.text, "150");
  EXPECT_EQ(rotation_deg, 30);
  // Sample 1500, a quarter into the 240-degree lobe: 8 (3/4 + 1 / (2 pi)).
  EXPECT_EQ(form1.liftedit, "7.2732");
}

TEST(TextFiles, LinksAreWrittenThrough) {
  const test::ScratchDir scratch;
  const std::string& dir = scratch.path();
  form1.XYcoordinates.assign({"new"});
  { std::ofstream(dir + "/target.txt") << "old"; }
  fs::create_symlink(dir + "/target.txt", dir + "/link.txt");
  // Saving through a symlink writes the target's contents and leaves the link a link, rather than
  // replacing it with a plain file.
  saverawClick(dir + "/link.txt");
  EXPECT_TRUE(fs::is_symlink(dir + "/link.txt"));
  EXPECT_EQ(read_bytes(dir + "/target.txt"), "new\r\n");
}

TEST(TextFiles, ReadOnlyFilesAreKept) {
  const test::ScratchDir scratch;
  const std::string& dir = scratch.path();
  form1.XYcoordinates.assign({"new"});
  { std::ofstream(dir + "/locked.txt") << "old"; }
  fs::permissions(dir + "/locked.txt", fs::perms::owner_read | fs::perms::group_read);
  // root bypasses file permissions, so the refusal can only be seen as another user.
  if (geteuid() == 0) GTEST_SKIP() << "root may write any file; the refusal needs another user";
  // The system's error text is passed on in the message, and the locked file keeps its old
  // contents.
  EXPECT_NE(error_of([&] { saverawClick(dir + "/locked.txt"); }).find("Permission denied"),
            std::string::npos);
  EXPECT_EQ(read_bytes(dir + "/locked.txt"), "old");
}
