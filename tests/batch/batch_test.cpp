// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/numbers.h"
#include "batch.h"
#include "fixtures.h"
#include "model/controls.h"
#include "model/follower_params.h"
#include "model/tables.h"

using namespace veltrano;
using veltrano::test::read_bytes;
namespace fs = std::filesystem;

namespace {

const std::string kLift = std::string(VELTRANO_SOURCE_DIR) + "/examples/cycloidal-8mm.txt";

struct Outcome {
  int status;
  std::string out, err;
};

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
  const Case cases[] = {
      {{"--follower", "roller"}, [] { return form1.type_select == 1; }},
      {{"--follower=finger-b"}, [] { return form1.type_select == 3 && form1.X_move.value() == 200; }},
      {{"--follower", "knife"}, [] { return form1.type_select == 4 && form1.X_move.value() == 375; }},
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
      {{"--divider", "dot"}, [] { return form1.dividersign == 1 && output_decimal_separator == '.'; }},
      {{"--decimal-point", ","}, [] { return system_decimal_separator == ','; }},
      {{"--rotate", "150"}, [] { return form1.rotate.value() == 150; }},
      {{"--zoom", "20"}, [] { return form1.zoomfactor.value() == 20; }},
      {{"--x-move", "300"}, [] { return form1.X_move.value() == 300; }},
      {{"--y-move", "350"}, [] { return form1.Y_move.value() == 350; }},
      {{"--encirclement"}, [] { return form1.drawencirclement; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0]);
    std::vector<std::string> args = c.args;
    // With "," as separator the lift file (written with points) cannot be
    // read; the controls are set before that.
    args.push_back(kLift);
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
}

TEST(BatchOptions, UsageErrorsExitWithTwoAndAHint) {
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
  };
  for (const auto& args : bad) {
    const Outcome run = batch(args);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err.rfind("veltrano-batch: ", 0), 0u) << run.err;
    EXPECT_NE(run.err.find("(see --help)\n"), std::string::npos);
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1);
  }
  EXPECT_EQ(batch({"--help"}).status, 0);
  EXPECT_NE(batch({"--help"}).out.find("--follower flat|roller|finger-a|finger-b|knife"),
            std::string::npos);
  EXPECT_EQ(batch({"--version"}).out, "veltrano-batch 2.0.1\n");
}

TEST(BatchRuns, ErrorsExitWithOneAndTheWindowsMessage) {
  const test::ScratchDir scratch;
  const std::string& dir = scratch.path();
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
  for (const auto& entry : fs::directory_iterator(dir))
    EXPECT_EQ(entry.path().string().find("veltrano-part"), std::string::npos);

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
  EXPECT_EQ(std::count(cor.begin(), cor.end(), '\n'), 720);
  EXPECT_EQ(cor.substr(0, 10), "0.000   0.");
  EXPECT_EQ(read_bytes(dir + "/raw.txt").substr(0, 6), "0.000 ");
  EXPECT_EQ(read_bytes(dir + "/cor.dxf").substr(0, 14), "  0\r\nSECTION\r\n");
  EXPECT_EQ(read_bytes(dir + "/cam.png").substr(1, 3), "PNG");
  // The report belongs to the picture's calculation at 150 degrees. The
  // example's first "8.0000" is on line 1790, which centring moves to sample
  // 1800, so sample 1500 is line 1490.
  EXPECT_NE(run.out.find("Lift: 7.1978\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("Lines calculated: 3600\n"), std::string::npos);
}

TEST(BatchRuns, LiftFilesThatAreNoTextOrTooLargeAreRefusedUnread) {
  std::string name = testing::TempDir() + "veltrano-batch-XXXXXX";
  ASSERT_NE(mkdtemp(name.data()), nullptr);
  const std::string dir = name;
  const std::string sparse = dir + "/sparse.txt";
  std::ofstream(sparse).close();
  fs::resize_file(sparse, std::uintmax_t{300} << 20);  // all NUL, costs no disk
  const std::string nul = dir + "/nul.txt";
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
    EXPECT_FALSE(fs::exists(dir + "/out.txt"));
  }
  const std::string exe = VELTRANO_BATCH_EXE;
  EXPECT_EQ(WEXITSTATUS(std::system((exe + " " + sparse + " 2> /dev/null").c_str())), 1);
  fs::remove_all(dir);
}

TEST(BatchExecutable, ExitCodesOfTheRealProgram) {
  const std::string exe = VELTRANO_BATCH_EXE;
  EXPECT_EQ(std::system((exe + " --version > /dev/null").c_str()), 0);
  EXPECT_EQ(WEXITSTATUS(std::system((exe + " --nope 2> /dev/null").c_str())), 2);
  EXPECT_EQ(WEXITSTATUS(std::system((exe + " /no/such/file 2> /dev/null").c_str())), 1);
  EXPECT_EQ(std::system((exe + " --corrected /dev/null " + kLift).c_str()), 0);
}
