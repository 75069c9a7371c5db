// SPDX-License-Identifier: GPL-3.0-or-later
// The hostile inputs of the window, through the batch tool: a clear message
// and exit status 1, or a sound result and 0.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "batch.h"
#include "fixtures.h"

using namespace veltrano;

namespace {

// An example lift file from the source tree, for the cases that test options rather than the
// content of the lift file.
const std::string kLift = std::string(VELTRANO_SOURCE_DIR) + "/examples/cycloidal-8mm.txt";

std::string lift_file(const std::string& name, const std::string& text) {
  // Static, so every call in the run writes into the same scratch folder, made on the first call;
  // each case therefore needs its own name, or a later write would replace an earlier file.
  static const test::ScratchDir dir;
  const std::string path = dir / (name + ".txt");
  // Binary mode keeps the bytes exactly as given. The temporary stream is flushed and closed at
  // the end of this statement, so the file is complete before its path is returned.
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

}  // namespace

TEST(HostileBatch, MessagesAndSoundResults) {
  std::string lines5001;
  // 5001 lines of "0", one more than the limit of 5000 that the message names.
  for (int i = 0; i < 5001; ++i) lines5001 += "0\n";
  struct Case {
    const char* name;
    std::vector<std::string> args;
    int status;
    // The "" of the cases that expect status 0 is found at position 0 in any output, so for those
    // cases only the status is checked.
    const char* message;  // a part of standard error
  };
  // Cases that write to /dev/null produce their pictures or files but throw the output away; they
  // check only that extreme values still end with status 0.
  const Case cases[] = {
      {"nan", {lift_file("nan", "0\nnan\n0\n")}, 1, "'nan' is not a valid floating point value."},
      {"inf", {lift_file("inf", "0\ninf\n")}, 1, "'inf' is not"},
      {"1e400", {lift_file("big", "1e400\n")}, 1, "'1e400' is not"},
      {"0x10", {lift_file("hex", "0x10\n")}, 1, "'0x10' is not"},
      {"comma on a point system", {"--decimal-point", ".", lift_file("comma", "0\n1,5\n")}, 1, "'1,5' is not"},
      {"point on a comma system", {"--decimal-point", ",", lift_file("point", "0\n1.5\n")}, 1, "'1.5' is not"},
      {"tab", {lift_file("tab", "0\n1\t\n")}, 1, "is not a valid"},
      {"thousands", {lift_file("thousands", "1,000.5\n")}, 1, "is not a valid"},
      {"unit", {lift_file("unit", "2 mm\n")}, 1, "'2 mm' is not"},
      {"empty line", {lift_file("empty", "0\n\n1\n")}, 1, "'' is not"},
      {"5001 lines", {lift_file("5001", lines5001)}, 1, "5001 lines; at most 5000"},
      {"huge lift", {lift_file("huge", "0\n1e300\n0\n")}, 1, "Floating point overflow."},
      {"rocker ratio 0", {"--rocker", "0", kLift}, 1, "Floating point division by zero."},
      {"rocker ratio -1", {"--rocker", "-1", kLift}, 0, ""},
      {"roller offset", {"--follower", "roller", "--offset", "24", kLift}, 1, "too large"},
      {"finger geometry", {"--follower", "finger-a", "--ff-cam-hinge", "200", kLift}, 1, "cannot touch"},
      {"finger lift", {"--follower", "finger-b", "--ff-valve-hinge", "3", kLift}, 1, "more than twice"},
      {"rotate 1e9", {"--picture", "/dev/null", "--rotate", "1000000000", kLift}, 0, ""},
      {"rotate -1e9", {"--follower", "finger-a", "--picture", "/dev/null", "--rotate", "-1000000000", kLift}, 0, ""},
      {"zoom and offsets", {"--picture", "/dev/null", "--zoom", "100000", "--x-move", "1000000000", "--y-move", "-1000000000", kLift}, 0, ""},
      {"smoothing -25", {"--smoothing", "-25", "--corrected", "/dev/null", kLift}, 0, ""},
      {"smoothing 1e12", {"--smoothing", "1e12", "--corrected", "/dev/null", kLift}, 0, ""},
      {"missing folder", {"--corrected", "/no/such/folder/cam.txt", kLift}, 1, "Cannot create file /no/such/folder/cam.txt"},
      {"unwritable place", {"--corrected", "/proc/veltrano-cam.txt", kLift}, 1, "Cannot create file /proc/veltrano-cam.txt"},
      {"full device", {"--dxf", "/dev/full", kLift}, 1, "Cannot create file /dev/full"},
  };
  for (const Case& c : cases) {
    // Names the case in any failure, because every case shares the two checks below.
    SCOPED_TRACE(c.name);
    std::ostringstream o, e;
    // Standard error is printed on a failure to show why the status differed.
    EXPECT_EQ(run_batch(c.args, o, e), c.status) << e.str();
    EXPECT_NE(e.str().find(c.message), std::string::npos) << e.str();
  }
}
