// SPDX-License-Identifier: GPL-3.0-or-later
// The batch tool's lift table options: tables of known lobes in the layouts
// rigs and catalogues use, read back from --write-lift and compared with the
// lobe's own formula.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "base/numbers.h"
#include "batch.h"
#include "fixtures.h"

using namespace veltrano;
using veltrano::test::read_bytes;

namespace {

// The exit status and the two captured streams of one run of the tool.
struct Outcome {
  int status;
  std::string out, err;
};

// Runs the tool with string streams in place of standard output and standard error.
Outcome batch(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  const int status = run_batch(args, out, err);
  return {status, out.str(), err.str()};
}

// A cycloidal lobe of 9 mm over 150 cam degrees centred at 170.
double lobe(double cam_deg) {
  // u runs from 0 to 1 over 95 to 245 cam degrees. v climbs to 1 at u = 0.5 and falls back. At
  // 170: u = 0.5, v = 1, sin 2pi = 0, lift 9. At 132.5: u = 0.25, v = 0.5, lift 4.5.
  const double u = (cam_deg - 95) / 150;
  if (u <= 0 || u >= 1) return 0;
  const double v = u <= 0.5 ? 2 * u : 2 - 2 * u;
  return 9 * (v - std::sin(2 * std::numbers::pi * v) / (2 * std::numbers::pi));
}

std::vector<double> lift_lines(const std::string& bytes) {
  std::vector<double> values;
  std::istringstream in(bytes);
  // Each line is read as a number with '.' as the point; the written lift is expected to hold
  // nothing else.
  for (std::string line; std::getline(in, line);) values.push_back(*parse_float(line, '.'));
  return values;
}

void write(const std::string& path, const std::string& text) {
  // Binary mode, so the "\r\n" endings of a table reach the file unchanged.
  std::ofstream(path, std::ios::binary) << text;
}

}  // namespace

TEST(BatchLiftImport, TablesOfAKnownLobeComeBackAtTenthDegrees) {
  const test::ScratchDir scratch;
  // A lobe table from 60 to 280 cam degrees: the memo's sample k is at
  // 60 + 0.1 k.
  std::string crank_inches = "Crank angle;Lift\n";
  std::string one_column_half_degree;
  std::string comma_separated = "deg,mm\n";
  // 221 rows, one per cam degree from 60 to 280. The crank table gives twice the cam angle with no
  // decimals, then the lift in inches with a ',' point, after a ';'. The comma table uses a '.'
  // point, a ',' separator and "\r\n" endings.
  for (int i = 0; i <= 220; ++i) {
    const double cam = 60 + i;
    crank_inches += format_fixed(2 * cam, 0, ',') + ";" + format_fixed(lobe(cam) / 25.4, 7, ',') + "\n";
    comma_separated += format_fixed(cam, 1, '.') + "," + format_fixed(lobe(cam), 6, '.') + "\r\n";
  }
  // 441 values at half-degree steps over the same 60 to 280 degrees, with no angle column.
  for (int i = 0; i <= 440; ++i) one_column_half_degree += format_fixed(lobe(60 + 0.5 * i), 6, '.') + "\n";
  write(scratch / "crank.csv", crank_inches);
  write(scratch / "half.txt", one_column_half_degree);
  write(scratch / "comma.csv", comma_separated);

  struct Case {
    std::vector<std::string> args;
  };
  // The four ways in: crank degrees and inches named by options, a one-column table with its step,
  // a table declared as angle and lift, and the same table with its layout left to the tool.
  const Case cases[] = {
      {{"--crank-degrees", "--inches", scratch / "crank.csv"}},
      {{"--lift-format", "single", "--lift-step", "0.5", scratch / "half.txt"}},
      {{"--lift-format", "angle-lift", scratch / "comma.csv"}},
      {{"--lift-format", "auto", scratch / "comma.csv"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.back());
    // The same leading options for every case; the case's own options and its file follow them.
    std::vector<std::string> args = {"--decimal-point", ",", "--write-lift", scratch / "lift.txt"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const Outcome run = batch(args);
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<double> values = lift_lines(read_bytes(scratch / "lift.txt"));
    // From 60 to 280 degrees at 0.1 degree: 220 / 0.1 + 1 = 2201 values.
    ASSERT_EQ(values.size(), 2201u);
    double worst = 0;
    for (std::size_t k = 0; k < values.size(); ++k)
      worst = std::max(worst, std::abs(values[k] - lobe(60 + 0.1 * static_cast<double>(k))));
    // A tenth of a micrometre at every sample, in millimetres.
    EXPECT_LT(worst, 1e-4);
  }
}

TEST(BatchLiftImport, WithoutTheOptionsTheLiftFileIsReadAsAlways) {
  const test::ScratchDir scratch;
  // The memo reads a column of 0.1 degree values, whatever they look like:
  // 1 degree apart they stay 1 line each, no spline in between.
  write(scratch / "plain.txt", "0\n1.25\n2.5\n1.25\n0\n");
  // With no lift table option, each of the five lines is one sample, written back with six
  // decimals.
  const Outcome run = batch({"--decimal-point", ".", "--write-lift", scratch / "lift.txt",
                             scratch / "plain.txt"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(read_bytes(scratch / "lift.txt"),
            "0.000000\n1.250000\n2.500000\n1.250000\n0.000000\n");
  // With --lift-step the same lines are a table at 1 degree: 41 values.
  ASSERT_EQ(batch({"--decimal-point", ".", "--lift-step", "1", "--write-lift",
                   scratch / "lift.txt", scratch / "plain.txt"})
                .status,
            0);
  const std::vector<double> values = lift_lines(read_bytes(scratch / "lift.txt"));
  ASSERT_EQ(values.size(), 41u);
  EXPECT_EQ(values[10], 1.25);
  EXPECT_EQ(values[20], 2.5);
}

TEST(BatchLiftImport, RefusalsAndUsageErrors) {
  const test::ScratchDir scratch;
  write(scratch / "bad.csv", "angle,lift\n0,0\n1,0.5\n1,0.7\n");
  Outcome run = batch({"--lift-format", "auto", "--corrected", scratch / "out.txt",
                       scratch / "bad.csv"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "'" + (scratch / "bad.csv") + "', line 4: the angle '1' repeats the '1' of line 3.\n");
  // A refused table leaves no output behind.
  EXPECT_FALSE(std::filesystem::exists(scratch / "out.txt"));
  // The size and NUL checks of "Load data" hold here too.
  write(scratch / "nul.csv", std::string("0,0\n1,\0\n", 8));
  run = batch({"--lift-format", "auto", scratch / "nul.csv"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "'" + (scratch / "nul.csv") + "' is not a text file.\n");
  // Two columns with --lift-step are refused: the step applies only to a one-column table.
  write(scratch / "two.csv", "0,0\n1,1\n2,0\n");
  run = batch({"--lift-step", "1", scratch / "two.csv"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "'" + (scratch / "two.csv") +
                         "' holds angles and lifts; --lift-step is for a one-column table.\n");

  // A header that names other units than the options give: read either way
  // round, the lobe would come out twice as wide or 25.4 times off.
  struct Named {
    std::string header;
    std::vector<std::string> options;
    std::string refusal;
  };
  const Named named[] = {
      {"Crank angle;Lift", {}, "crank degrees in its header; give --crank-degrees to read it so"},
      {"Cam angle;Lift", {"--crank-degrees"},
       "cam degrees in its header, not the crank degrees of --crank-degrees"},
      {"Angle;Lift (in)", {}, "inches in its header; give --inches to read it so"},
      {"Angle;Lift mm", {"--inches"}, "millimetres in its header, not the inches of --inches"},
  };
  for (const Named& n : named) {
    SCOPED_TRACE(n.header);
    // The rows use a ';' separator and a ',' point, as the crank table above does.
    write(scratch / "named.csv", n.header + "\n0;0\n90;0,1\n180;0,2\n270;0,1\n");
    std::vector<std::string> args = {"--lift-format", "auto", "--corrected", scratch / "out.txt"};
    args.insert(args.end(), n.options.begin(), n.options.end());
    args.push_back(scratch / "named.csv");
    run = batch(args);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "'" + (scratch / "named.csv") + "' names " + n.refusal + ".\n");
    EXPECT_FALSE(std::filesystem::exists(scratch / "out.txt"));
  }

  // Bad option values, an option given a value it does not take, and an option missing its
  // argument: each is a usage error with status 2, not the 1 of a refused file.
  const std::vector<std::string> bad[] = {
      {"--lift-format", "csv", "x.txt"},
      {"--lift-step", "0", "x.txt"},
      {"--lift-step", "abc", "x.txt"},
      {"--lift-format", "angle-lift", "--lift-step", "1", "x.txt"},
      {"--condition", "0", "x.txt"},
      {"--condition", "-3", "x.txt"},
      {"--condition", "some", "x.txt"},
      {"--inches=1", "x.txt"},
      {"--write-lift"},
  };
  for (const auto& args : bad) {
    SCOPED_TRACE(args.front());
    run = batch(args);
    EXPECT_EQ(run.status, 2);
    // rfind from position 0 tests only whether the message starts with the tool's name.
    EXPECT_EQ(run.err.rfind("veltrano-batch: ", 0), 0u) << run.err;
  }
}

TEST(BatchLiftImport, ConditioningIsReported) {
  const test::ScratchDir scratch;
  // Readings scattered by a fixed pattern of +-0.004 mm.
  std::string noisy;
  // One reading per degree, offset by a deterministic sine pattern so every run sees the same
  // scatter.
  for (int deg = 0; deg < 360; ++deg)
    noisy += format_fixed(lobe(deg) + 0.004 * std::sin(deg * 2.3), 6, '.') + "\n";
  write(scratch / "noisy.txt", noisy);
  const Outcome run = batch({"--decimal-point", ".", "--lift-step", "1", "--condition", "2.5",
                             "--report", "--write-lift", scratch / "lift.txt",
                             scratch / "noisy.txt"});
  ASSERT_EQ(run.status, 0) << run.err;
  // 360 points one degree apart close a full turn, spread to 3600 values at 0.1 degree.
  EXPECT_NE(run.out.find("Lift import: 360 points, a full turn, 3600 values at 0.1 degree; "
                         "noise 2.50 um, points moved by at most "),
            std::string::npos)
      << run.out;
  EXPECT_EQ(lift_lines(read_bytes(scratch / "lift.txt")).size(), 3600u);
}
