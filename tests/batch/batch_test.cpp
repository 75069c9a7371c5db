// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/contour_check.h"
#include "base/numbers.h"
#include "batch.h"
#include "fixtures.h"
#include "model/controls.h"
#include "model/follower_params.h"
#include "model/tables.h"

using namespace veltrano;
using veltrano::test::read_bytes;
namespace fs = std::filesystem;

namespace {

// Checks the batch front end in two ways. It calls run_batch in-process with string streams, and
// it runs the built executable through std::system. The tests cover each option's effect on the
// global controls, the exit status and one-line messages for usage and run errors, the absence of
// partial output after a failure, the shape of the written files, and the fixed keys of the JSON
// analysis. Because run_batch writes to globals such as form1, the option cases leave changed
// values behind, and the defaults check expects a run without options to bring back the window's
// values.
const std::string kLift = std::string(VELTRANO_SOURCE_DIR) + "/examples/cycloidal-8mm.txt";

// Exit status of one run, with everything it wrote to standard output and standard error.
struct Outcome {
  int status;
  std::string out, err;
};

// Captures both streams in memory so a test can compare whole messages exactly.
Outcome batch(std::vector<std::string> args) {
  std::ostringstream out, err;
  const int status = run_batch(args, out, err);
  return {status, out.str(), err.str()};
}

}  // namespace

TEST(BatchOptions, EveryOptionReachesItsControl) {
  struct Case {
    std::vector<std::string> args;
    std::function<bool()> reached;
  };
  // Each case pairs one option, in either the separate or the "=" form, with a test on the global
  // it must set. Choosing finger-b or knife also moves X_move, to 200 and 375 respectively. --step
  // maps to an index: 0.5 gives 1 and raw gives 3.
  const Case cases[] = {
      {{"--follower", "roller"}, [] { return form1.type_select == 1; }},
      {{"--follower=finger-b"},
       [] { return form1.type_select == 3 && form1.X_move.value() == 200; }},
      {{"--follower", "knife"},
       [] { return form1.type_select == 4 && form1.X_move.value() == 375; }},
      {{"--base", "30.5"}, [] { return basecircle == 30.5; }},
      {{"--face", "35"}, [] { return flatfollower == 35; }},
      {{"--roller", "18"}, [] { return rollerdiameter == 18; }},
      {{"--rocker", "1.5"}, [] { return rockerratio == 1.5; }},
      {{"--offset", "-2.125"}, [] { return form5.follower_offset.value() == -2.125; }},
      {{"--ff-base", "26"}, [] { return ff_basecircle == 26; }},
      {{"--ff-roller", "40"}, [] { return ff_rollerdiameter == 40; }},
      {{"--ff-cam-hinge", "33"}, [] { return ff_camcenter_hinge == 33; }},
      {{"--ff-roller-hinge", "21"}, [] { return ff_rollercenter_hinge == 21; }},
      {{"--ff-valve-hinge", "23"}, [] { return ff_valvepoint_hinge == 23; }},
      {{"--clockwise"}, [] { return form1.clockwiserotation; }},
      {{"--step", "0.5"}, [] { return form1.XYspacing == 1; }},
      {{"--step", "raw"}, [] { return form1.XYspacing == 3; }},
      {{"--smoothing", "12.5"}, [] { return form1.smoothres.value() == 12.5; }},
      {{"--xy"}, [] { return !form1.radiuscalc; }},
      {{"--keep-base-circle"}, [] { return !form1.subtractbasecircle; }},
      {{"--degrees"}, [] { return form1.adddegreenumbers; }},
      {{"--z"}, [] { return form1.addZcoord; }},
      {{"--divider", "dot"},
       [] { return form1.dividersign == 1 && output_decimal_separator == '.'; }},
      {{"--decimal-point", ","}, [] { return system_decimal_separator == ','; }},
      {{"--rotate", "150"}, [] { return form1.rotate.value() == 150; }},
      {{"--zoom", "20"}, [] { return form1.zoomfactor.value() == 20; }},
      {{"--x-move", "300"}, [] { return form1.X_move.value() == 300; }},
      {{"--y-move", "350"}, [] { return form1.Y_move.value() == 350; }},
      {{"--encirclement"}, [] { return form1.drawencirclement; }},
      {{"--construction", "exact"}, [] { return form1.exact_construction; }},
      {{"--construction=classic"}, [] { return !form1.exact_construction; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0]);
    // The case is const, so the lift path is appended to a copy.
    std::vector<std::string> args = c.args;
    // With "," as separator the lift file (written with points) cannot be
    // read; the controls are set before that.
    args.push_back(kLift);
    // Only the controls are checked afterwards, so a case whose run fails after parsing still
    // passes.
    batch(args);
    EXPECT_TRUE(c.reached());
  }
  // Defaults are the window's.
  const Outcome run = batch({kLift});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(form1.type_select, 0);
  EXPECT_EQ(output_decimal_separator, ',');
  EXPECT_EQ(form1.smoothres.value(), 25);
  EXPECT_TRUE(form1.radiuscalc && form1.subtractbasecircle);
  EXPECT_EQ(basecircle, 28);
  EXPECT_FALSE(form1.exact_construction);
}

TEST(BatchOptions, UsageErrorsExitWithTwoAndAHint) {
  // One case each for: no arguments, an unknown option, a non-numeric value, a missing value, an
  // unknown follower, a step of 2, a non-integer rotation, a bad separator, a value given to a
  // flag, two lift files, a wheel list without a diameter, a diameter without a list, a zero
  // diameter, and an unknown construction.
  const std::vector<std::string> bad[] = {
      {},
      {"--bogus", kLift},
      {"--base", "abc", kLift},
      {"--base"},
      {"--follower", "cam", kLift},
      {"--step", "2", kLift},
      {"--rotate", "1.5", kLift},
      {"--decimal-point", ";", kLift},
      {"--xy=1", kLift},
      {kLift, kLift},
      {"--wheel-list", "w.txt", kLift},
      {"--wheel-diameter", "300", kLift},
      {"--wheel-diameter", "0", "--wheel-list", "w.txt", kLift},
      {"--construction", "precise", kLift},
  };
  for (const auto& args : bad) {
    const Outcome run = batch(args);
    EXPECT_EQ(run.status, 2);
    // rfind with position 0 only matches at the start, so this asserts that the message begins
    // with the program prefix.
    EXPECT_EQ(run.err.rfind("veltrano-batch: ", 0), 0u) << run.err;
    EXPECT_NE(run.err.find("(see --help)\n"), std::string::npos);
    // Exactly one newline: the message and its hint share a single line.
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1);
  }
  EXPECT_EQ(batch({"--help"}).status, 0);
  EXPECT_NE(batch({"--help"}).out.find("--follower flat|roller|finger-a|finger-b|knife"),
            std::string::npos);
  EXPECT_NE(batch({"--help"}).out.find("--construction classic|exact"), std::string::npos);
  // --version prints the name and version on one line to standard output.
  EXPECT_EQ(batch({"--version"}).out, "veltrano-batch 2.0.1\n");
}

TEST(BatchRuns, ErrorsExitWithOneAndTheWindowsMessage) {
  const test::ScratchDir scratch;
  const std::string& dir = scratch.path();
  // The second line is not a number, so reading the lift table fails before any output is
  // produced.
  std::ofstream(dir + "/bad.txt") << "0\nabc\n0\n";
  Outcome run = batch({"--corrected", dir + "/out.txt", dir + "/bad.txt"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "'abc' is not a valid floating point value.\n");
  EXPECT_FALSE(fs::exists(dir + "/out.txt"));

  run = batch({dir + "/missing.txt"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "Cannot open file " + dir + "/missing.txt.\n");

  // One output cannot be written: none is.
  run = batch({"--corrected", dir + "/ok.txt", "--dxf", dir + "/no/such/dir/x.dxf", kLift});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("Cannot create file " + dir + "/no/such/dir/x.dxf"), std::string::npos);
  EXPECT_FALSE(fs::exists(dir + "/ok.txt"));
  // The contour for CAM belongs to the same set.
  run = batch({"--cam-dxf", dir + "/cam.dxf", "--raw", dir + "/no/such/dir/raw.txt", kLift});
  EXPECT_EQ(run.status, 1);
  EXPECT_FALSE(fs::exists(dir + "/cam.dxf"));
  // No entry with veltrano-part in its name may remain in the folder after the failed run.
  for (const auto& entry : fs::directory_iterator(dir))
    EXPECT_EQ(entry.path().string().find("veltrano-part"), std::string::npos);

  // /dev/full accepts the open but fails the write, so a write error is also reported with status
  // 1.
  run = batch({"--corrected", "/dev/full", kLift});
  EXPECT_EQ(run.status, 1);
}

TEST(BatchRuns, FilesReportAndPicture) {
  const test::ScratchDir scratch;
  const std::string& dir = scratch.path();
  const Outcome run = batch({"--report", "--step", "0.5", "--degrees", "--divider", "dot", "--raw",
                         dir + "/raw.txt", "--corrected", dir + "/cor.txt", "--dxf",
                         dir + "/cor.dxf", "--picture", dir + "/cam.png", "--rotate", "150", kLift});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string cor = read_bytes(dir + "/cor.txt");
  // A step of 0.5 degrees gives 360 / 0.5 = 720 lines.
  EXPECT_EQ(std::count(cor.begin(), cor.end(), '\n'), 720);
  // With --divider dot, each line starts with the angle to three decimals and then three spaces.
  EXPECT_EQ(cor.substr(0, 10), "0.000   0.");
  EXPECT_EQ(read_bytes(dir + "/raw.txt").substr(0, 6), "0.000 ");
  // The DXF opens with a group code and SECTION, each ending in CRLF.
  EXPECT_EQ(read_bytes(dir + "/cor.dxf").substr(0, 14), "  0\r\nSECTION\r\n");
  // Bytes 1 to 3 of a PNG signature spell PNG.
  EXPECT_EQ(read_bytes(dir + "/cam.png").substr(1, 3), "PNG");
  // The report belongs to the picture's calculation at 150 degrees. The
  // example's first "8.0000" is on line 1790, which centring moves to sample
  // 1800, so sample 1500 is line 1490.
  EXPECT_NE(run.out.find("Lift: 7.1978\n"), std::string::npos) << run.out;
  // The calculation itself runs on 3600 lines, independent of the 0.5 degree output step.
  EXPECT_NE(run.out.find("Lines calculated: 3600\n"), std::string::npos);
}

TEST(BatchRuns, LiftFilesThatAreNoTextOrTooLargeAreRefusedUnread) {
  const test::ScratchDir scratch;
  const std::string& dir = scratch.path();
  const std::string sparse = dir + "/sparse.txt";
  std::ofstream(sparse).close();
  // 300 << 20 bytes is 300 MiB, far over the 4 MiB limit named in the expected message.
  fs::resize_file(sparse, std::uintmax_t{300} << 20);  // all NUL, costs no disk
  const std::string nul = dir + "/nul.txt";
  // The length 5 keeps the trailing NUL, which a plain C string would drop.
  std::ofstream(nul, std::ios::binary) << std::string("0\n1\n\0", 5);
  const std::string missing = dir + "/no/such/folder/cam.txt";
  struct Case {
    std::string path, err;
  };
  const Case cases[] = {
      {sparse, "'" + sparse + "' is too large for a lift table (more than 4 MiB).\n"},
      {nul, "'" + nul + "' is not a text file.\n"},
      {missing, "Cannot open file " + missing + ".\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const Outcome run = batch({"--corrected", dir + "/out.txt", c.path});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, c.err);
    // Every refused input must leave the requested output unwritten.
    EXPECT_FALSE(fs::exists(dir + "/out.txt"));
  }
  const std::string exe = VELTRANO_BATCH_EXE;
  // The real executable gives status 1 for the oversized file as well.
  EXPECT_EQ(WEXITSTATUS(std::system((exe + " " + sparse + " 2> /dev/null").c_str())), 1);
}

TEST(BatchExecutable, ExitCodesOfTheRealProgram) {
  const std::string exe = VELTRANO_BATCH_EXE;
  // A zero return from std::system needs no WEXITSTATUS; the nonzero codes below do.
  EXPECT_EQ(std::system((exe + " --version > /dev/null").c_str()), 0);
  EXPECT_EQ(WEXITSTATUS(std::system((exe + " --nope 2> /dev/null").c_str())), 2);
  EXPECT_EQ(WEXITSTATUS(std::system((exe + " /no/such/file 2> /dev/null").c_str())), 1);
  // /dev/null is accepted as an output file.
  EXPECT_EQ(std::system((exe + " --corrected /dev/null " + kLift).c_str()), 0);
}

TEST(BatchAnalysis, ReportUnderItsFixedNames) {
  const test::ScratchDir scratch;
  const std::string& dir = scratch.path();
  struct Case {
    std::vector<std::string> args;
    const char* follower;
    const char* present;  // the one per-kind section that is an object
  };
  const Case cases[] = {{{"--follower", "flat"}, "flat", "flat_tappet"},
                        {{"--follower", "roller", "--offset", "3"}, "roller", "roller"},
                        {{"--follower", "finger-a"}, "finger-a", "finger"},
                        {{"--follower", "finger-b", "--step", "raw"}, "finger-b", "finger"},
                        {{"--follower", "knife"}, "knife", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.follower);
    std::vector<std::string> args = c.args;
    // A placeholder name is pushed and then replaced with the full path inside the scratch folder.
    for (const char* a : {"--analysis", "report.json"}) args.push_back(a);
    args.back() = dir + "/report.json";
    args.push_back(kLift);
    const Outcome run = batch(args);
    ASSERT_EQ(run.status, 0) << run.err;
    const auto j = nlohmann::json::parse(read_bytes(dir + "/report.json"));
    EXPECT_EQ(j.at("follower"), c.follower);
    EXPECT_EQ(j.at("construction"), "classic");
    for (const char* k : {"max", "rms", "at_deg"})
      EXPECT_TRUE(j.at("lift_error_mm").at(k).is_number());
    // With --step raw, no corrected contour is written, so its error is null.
    const bool raw = c.args.back() == std::string("raw");
    EXPECT_EQ(j.at("corrected_lift_error_mm").is_null(), raw);
    if (!raw) {
      EXPECT_TRUE(j.at("corrected_lift_error_mm").at("max").is_number());
    }
    const auto& curvature = j.at("curvature");
    EXPECT_TRUE(curvature.at("min_convex_radius_mm").is_number());
    EXPECT_TRUE(curvature.at("at_deg").is_number());
    EXPECT_TRUE(curvature.at("concave").is_array());
    EXPECT_TRUE(curvature.at("undercut").is_boolean());
    // Exactly the matching per-kind section is an object; for the knife edge none of the three is.
    for (const char* section : {"flat_tappet", "roller", "finger"})
      EXPECT_EQ(j.at(section).is_object(), std::string(section) == c.present) << section;
    const std::pair<const char*, std::vector<const char*>> fields[] = {
        {"flat_tappet",
         {"face_diameter_needed_mm", "face_diameter_mm", "min_base_circle_diameter_mm"}},
        {"roller",
         {"max_pressure_angle_deg", "at_deg", "min_path_radius_of_curvature_mm",
          "min_base_circle_diameter_mm"}},
        {"finger", {"max_pressure_angle_deg", "at_deg", "min_path_radius_of_curvature_mm"}}};
    for (const auto& [section, names] : fields) {
      // Field checks apply only to the section that is present.
      if (!j.at(section).is_object()) continue;
      for (const char* k : names) EXPECT_TRUE(j.at(section).at(k).is_number()) << k;
    }
    for (const char* k :
         {"max_velocity_mm_per_deg", "min_velocity_mm_per_deg", "max_acceleration_mm_per_deg2",
          "min_acceleration_mm_per_deg2", "max_abs_jerk_mm_per_deg3"})
      EXPECT_TRUE(j.at("motion").at(k).is_number()) << k;
    EXPECT_TRUE(j.at("motion").at("acceleration_sign_changes").is_number_integer());
    // Without --wheel-diameter the grinding wheel entry is null.
    EXPECT_TRUE(j.at("grinding_wheel").is_null());
    EXPECT_TRUE(j.at("warnings").is_array());
  }
  // The example lobe's cycloidal rise of 8 mm over 120 degrees: fastest at
  // 2 h / beta = 0.1333 mm per degree.
  const auto j = nlohmann::json::parse(read_bytes(dir + "/report.json"));
  EXPECT_NEAR(j.at("motion").at("max_velocity_mm_per_deg").get<double>(), 16.0 / 120, 1e-4);
}

TEST(BatchAnalysis, AddsOutputAndChangesNoOtherByte) {
  const test::ScratchDir scratch;
  const std::string& dir = scratch.path();
  const Outcome plain = batch({"--report", "--follower", "roller", "--raw", dir + "/raw1.txt",
                               "--corrected", dir + "/cor1.txt", kLift});
  const Outcome checked =
      batch({"--report", "--follower", "roller", "--raw", dir + "/raw2.txt", "--corrected",
             dir + "/cor2.txt", "--analysis", dir + "/a.json", kLift});
  ASSERT_EQ(plain.status, 0);
  ASSERT_EQ(checked.status, 0);
  // Adding --analysis must leave both coordinate files byte for byte the same.
  EXPECT_EQ(read_bytes(dir + "/raw1.txt"), read_bytes(dir + "/raw2.txt"));
  EXPECT_EQ(read_bytes(dir + "/cor1.txt"), read_bytes(dir + "/cor2.txt"));
  // One line more, after everything --report printed before.
  ASSERT_EQ(checked.out.rfind(plain.out, 0), 0u);
  const std::string line = checked.out.substr(plain.out.size());
  EXPECT_EQ(line.rfind("Contour check: max lift error 0.", 0), 0u) << line;
  EXPECT_EQ(std::count(line.begin(), line.end(), '\n'), 1);
  EXPECT_EQ(line.back(), '\n');
}

// The exact construction changes the contour and its check, not the files
// that do not depend on it: the lift the calculation used stays byte for
// byte, the knife edge's contour too (its classic one is exact already).
TEST(BatchAnalysis, ExactConstructionIsNamedAndChecked) {
  const test::ScratchDir scratch;
  const std::string& dir = scratch.path();
  for (const char* kind : {"flat", "roller", "finger-a", "knife"}) {
    SCOPED_TRACE(kind);
    const std::vector<std::string> common = {"--follower", kind, "--offset", "3", "--step", "raw"};
    // Each construction writes under its own names, so both results stay on disk for comparison.
    auto run = [&](const std::string& c) {
      std::vector<std::string> args = common;
      for (const std::string& a :
           {std::string("--construction"), c, std::string("--report"), std::string("--raw"),
            dir + "/" + c + ".txt", std::string("--write-lift"), dir + "/" + c + "-lift.txt",
            std::string("--analysis"), dir + "/" + c + ".json", kLift})
        args.push_back(a);
      return batch(args);
    };
    const Outcome classic = run("classic"), exact = run("exact");
    ASSERT_EQ(classic.status, 0) << classic.err;
    ASSERT_EQ(exact.status, 0) << exact.err;
    EXPECT_EQ(read_bytes(dir + "/classic-lift.txt"), read_bytes(dir + "/exact-lift.txt"));
    const bool knife = std::string(kind) == "knife";
    // The raw contour differs between constructions for every follower except the knife edge.
    EXPECT_EQ(read_bytes(dir + "/classic.txt") == read_bytes(dir + "/exact.txt"), knife);
    const auto j = nlohmann::json::parse(read_bytes(dir + "/exact.json"));
    EXPECT_EQ(j.at("construction"), "exact");
    EXPECT_EQ(nlohmann::json::parse(read_bytes(dir + "/classic.json")).at("construction"),
              "classic");
    // The example's lifts are rounded to 0.1 um: a follower misses a lift
    // that jags by that much by about as much. The classic constructions
    // miss by more, the roller with offset and the finger by far more.
    const double error = j.at("lift_error_mm").at("max").get<double>();
    const double classic_error = nlohmann::json::parse(read_bytes(dir + "/classic.json"))
                                     .at("lift_error_mm")
                                     .at("max")
                                     .get<double>();
    EXPECT_LT(error, 2e-4);
    if (!knife) {
      EXPECT_LT(error, classic_error);
    }
    if (std::string(kind) == "roller" || std::string(kind) == "finger-a") {
      // Only the offset roller and the finger must improve tenfold; the flat tappet need only
      // improve.
      EXPECT_GT(classic_error, 10 * error);
    }
    EXPECT_NE(exact.out.find("\nContour check (exact construction): max lift error 0.0"),
              std::string::npos)
        << exact.out;
  }
}

TEST(BatchAnalysis, WheelCentreList) {
  // Straight down (angle 0) the example lobe is on its base circle of
  // 14 mm radius, so a wheel of 150 mm radius stands 164 mm from the centre.
  const test::ScratchDir scratch;
  const std::string& dir = scratch.path();
  const Outcome run =
      batch({"--follower", "knife", "--step", "0.5", "--divider", "dot", "--wheel-diameter", "300",
             "--wheel-list", dir + "/wheel.txt", "--analysis", dir + "/a.json", kLift});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string list = read_bytes(dir + "/wheel.txt");
  EXPECT_EQ(std::count(list.begin(), list.end(), '\n'), 720);
  // CRLF endings: one carriage return per line, 720 lines at 0.5 degrees.
  EXPECT_EQ(std::count(list.begin(), list.end(), '\r'), 720);
  EXPECT_EQ(list.substr(0, 8), "0.000   ");
  // After the 8-character angle field, the number up to the CR is the wheel centre distance, 14 +
  // 150 = 164.
  EXPECT_NEAR(std::stod(list.substr(8, list.find('\r') - 8)), 164, 1e-5);
  const std::size_t second = list.find('\n') + 1;
  // The second line advances by the 0.5 degree step.
  EXPECT_EQ(list.substr(second, 8), "0.500   ");
  const auto j = nlohmann::json::parse(read_bytes(dir + "/a.json"));
  EXPECT_EQ(j.at("grinding_wheel").at("diameter_mm"), 300);
  EXPECT_TRUE(j.at("grinding_wheel").at("tighter_concave_stretches").is_array());
}

TEST(BatchAnalysis, WarningsLeaveTheExitStatusAlone) {
  // A lobe far too sharp for a flat tappet on the default base circle.
  const test::ScratchDir scratch;
  const std::string& dir = scratch.path();
  {
    std::ofstream lift(dir + "/sharp.txt");
    // 3600 lines at 0.1 degree steps. u runs from -pi to pi while the angle is within 40 degrees
    // of 180, that is from 140 to 220 degrees. The lift is 5(1 + cos u), which rises from 0 to 10
    // mm at 180 degrees and is 0 elsewhere.
    for (int i = 0; i < 3600; ++i) {
      const double u = 3.141592653589793 * (0.1 * i - 180) / 40;
      // Written with point decimals, hence --decimal-point "." when the file is read.
      lift << format_fixed(std::abs(u) < 3.141592653589793 ? 5 * (1 + std::cos(u)) : 0, 4, '.')
           << "\n";
    }
  }
  const Outcome run = batch(
      {"--report", "--analysis", dir + "/a.json", "--decimal-point", ".", dir + "/sharp.txt"});
  EXPECT_EQ(run.status, 0) << run.err;
  const auto j = nlohmann::json::parse(read_bytes(dir + "/a.json"));
  EXPECT_GE(j.at("warnings").size(), 2u);
  EXPECT_TRUE(j.at("curvature").at("undercut").get<bool>());
  const std::string n = std::to_string(j.at("warnings").size());
  // The --report summary repeats the analysis's warning count.
  EXPECT_NE(run.out.find(" mm, " + n + " warnings\n"), std::string::npos) << run.out;
}

TEST(BatchAnalysis, RawLinesReadBack) {
  struct Case {
    const char* line;
    bool ok;
    double x, y;
  };
  // A bare pair, and a line with a leading 12.500 field followed by comma-decimal values, both
  // give 1.5 and -2.25. The line with 12.500 and a single number, and the empty line, are
  // rejected.
  const Case cases[] = {{"1.50000000   -2.25000000", true, 1.5, -2.25},
                        {"12.500   1,50000000   -2,25000000   0,00", true, 1.5, -2.25},
                        {"12.500   1.50000000", false, 0, 0},
                        {"", false, 0, 0}};
  for (const Case& c : cases) {
    double x = 0, y = 0;
    EXPECT_EQ(raw_line_point(c.line, x, y), c.ok) << c.line;
    if (c.ok) {
      EXPECT_EQ(x, c.x);
      EXPECT_EQ(y, c.y);
    }
  }
}
