// SPDX-License-Identifier: GPL-3.0-or-later
// Lift tables as rigs and catalogues write them, read and resampled to the
// 0.1 degree lift of the memo. The expected lift comes from the formula of
// the lobe each table was sampled from, never from the importer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "app/contour_check.h"
#include "base/errors.h"
#include "app/handlers.h"
#include "base/numbers.h"
#include "fixtures.h"
#include "lift_import/resampling.h"
#include "lift_import/table_format.h"
#include "model/controls.h"

using namespace veltrano;
using namespace veltrano::lift_import;

namespace {

using Lobe = std::function<double(double)>;  // cam degrees to mm

// Cycloidal rise and fall: zero lift, velocity and acceleration at both ends.
Lobe cycloidal(double height, double duration, double centre) {
  return [=](double deg) {
    const double u = (deg - (centre - duration / 2)) / duration;
    if (u <= 0 || u >= 1) return 0.0;
    const double v = u <= 0.5 ? 2 * u : 2 - 2 * u;
    return height * (v - std::sin(2 * std::numbers::pi * v) / (2 * std::numbers::pi));
  };
}

// A polynomial lobe, height (1 - x^2)^3 over x in (-1, 1): zero lift,
// velocity and acceleration at both ends and the strongest deceleration at
// the nose, as a real lobe has.
Lobe polynomial(double height, double duration, double centre) {
  return [=](double deg) {
    const double x = (deg - centre) / (duration / 2);
    if (std::abs(x) >= 1) return 0.0;
    const double q = 1 - x * x;
    return height * q * q * q;
  };
}

// How a table is written.
struct Style {
  const char* name;
  bool one_column;
  std::string separator;  // between angle and lift
  char mark;              // decimal mark
  std::vector<std::string> header;
  bool crank;  // angles (and the step) in crank degrees
  bool inches;
  const char* line_end;
};

// The table of `lobe` from `first` to `last` cam degrees every `step`.
std::string table_text(const Lobe& lobe, double first, double last, double step, const Style& s) {
  std::string text;
  for (const std::string& h : s.header) text += h + s.line_end;
  const int n = static_cast<int>(std::lround((last - first) / step)) + 1;
  for (int i = 0; i < n; ++i) {
    const double cam = first + i * step;
    if (!s.one_column) text += format_fixed(s.crank ? 2 * cam : cam, 3, s.mark) + s.separator;
    const double lift = lobe(cam);
    text += s.inches ? format_fixed(lift / 25.4, 7, s.mark) : format_fixed(lift, 6, s.mark);
    text += s.line_end;
  }
  return text;
}

FieldSeparator separator_of(const Style& s) {
  if (s.one_column) return FieldSeparator::blanks;
  if (s.separator == ",") return FieldSeparator::comma;
  if (s.separator == ";") return FieldSeparator::semicolon;
  if (s.separator == "\t") return FieldSeparator::tab;
  return FieldSeparator::blanks;
}

const Style kStyles[] = {
    {"one column", true, "", '.', {}, false, false, "\n"},
    {"angle and lift, comma separated, header", false, ",", '.',
     {"Cam angle [deg],Lift [mm]"}, false, false, "\r\n"},
    {"crank degrees, semicolons, decimal comma, two header lines", false, ";", ',',
     {"Intake valve", "Crank angle;Valve lift"}, true, false, "\n"},
    {"inches, tabs, header", false, "\t", '.', {"Angle\tLift (in)"}, false, true, "\r\n"},
    {"blanks, header", false, "   ", '.', {"# measured on the rig", "deg  mm"}, false, false, "\n"},
};

}  // namespace

TEST(LiftImport, KnownLobesComeBackAtTenthDegrees) {
  struct LobeCase {
    const char* name;
    Lobe lobe;
  };
  // Centred off the whole degrees, so that the lobes start between points.
  const LobeCase lobes[] = {{"cycloidal", cycloidal(8, 140, 180.3)},
                            {"polynomial", polynomial(7, 150, 180.3)}};
  // Tolerance by step: the 1e-4 mm for 1 degree; a cubic spline's
  // error grows as the fourth power of the step.
  const std::pair<double, double> steps[] = {{2, 4e-4}, {1, 1e-4}, {0.5, 1e-4}};
  for (const LobeCase& l : lobes)
    for (const auto& [step, tolerance] : steps)
      for (const Style& style : kStyles)
        for (bool full_turn : {true, false}) {
          SCOPED_TRACE(std::string(l.name) + ", step " + std::to_string(step) + ", " + style.name +
                       (full_turn ? ", full turn" : ", lobe"));
          const double first = full_turn ? 0 : 95, last = full_turn ? 360 - step : 265;
          const std::string text = table_text(l.lobe, first, last, step, style);

          // What the dialog finds on its own.
          const Detection d = detect_format(text, '.');
          Format f = d.format;
          EXPECT_EQ(f.layout, style.one_column ? Layout::one_column : Layout::angle_lift);
          EXPECT_EQ(f.separator, separator_of(style));
          EXPECT_EQ(f.decimal_mark, style.mark);
          EXPECT_EQ(f.header_lines, static_cast<int>(style.header.size()));
          EXPECT_EQ(f.crank_degrees, style.crank);
          EXPECT_EQ(f.inches, style.inches);
          if (style.one_column) {
            // A full turn tells its step by its count; a lobe's the user gives.
            if (full_turn) {
              EXPECT_DOUBLE_EQ(f.step, step);
            }
            f.step = step;
          }

          const LiftPoints p = read_points(text, f, "table.txt");
          EXPECT_EQ(p.full_turn, full_turn);
          const Resampled r = resample(p, {});
          ASSERT_EQ(r.curve.size(), full_turn ? 3600u : 1701u);
          double worst = 0;
          for (std::size_t k = 0; k < r.curve.size(); ++k)
            worst = std::max(worst, std::abs(r.curve[k] - l.lobe(first + 0.1 * k)));
          EXPECT_LT(worst, tolerance);
          // The curve passes through every point as read.
          for (std::size_t i = 0; i < p.angle.size(); ++i) {
            const auto k = static_cast<std::size_t>(std::lround((p.angle[i] - p.angle[0]) * 10));
            EXPECT_EQ(r.curve[k], p.lift[i]);
          }
        }
}

TEST(LiftImport, FullTurnStaysFullTurnAndLobeStaysLobe) {
  // A lobe across the table's start: the curve must run on from the last
  // point into the first as between any two, with no lift invented.
  const Lobe across = cycloidal(9, 150, 10);
  const Lobe turned = [&](double deg) { return across(deg) + across(deg - 360) + across(deg + 360); };
  Style plain = kStyles[1];
  const LiftPoints turn = read_points(table_text(turned, 0, 359, 1, plain), [] {
    Format f;
    f.layout = Layout::angle_lift;
    f.angle_column = 1;
    f.lift_column = 2;
    f.separator = FieldSeparator::comma;
    f.header_lines = 1;
    return f;
  }(), "");
  ASSERT_TRUE(turn.full_turn);
  const Resampled r = resample(turn, {});
  ASSERT_EQ(r.curve.size(), 3600u);
  for (std::size_t k = 3500; k < 3600; ++k) EXPECT_NEAR(r.curve[k], turned(0.1 * k), 1e-4) << k;
  // The memo starts half a turn before the peak (10 degrees here), so the
  // calculation finds it in the middle with room on either side.
  const std::vector<double> memo = memo_values(r);
  ASSERT_EQ(memo.size(), 3600u);
  EXPECT_EQ(std::max_element(memo.begin(), memo.end()) - memo.begin(), 1800);
  EXPECT_EQ(memo[1800], r.curve[100]);

  // A turn whose last line is its first again, a turn later: the same
  // turn, the repeated point dropped.
  Format one;
  one.step = 2;
  std::string closed;
  for (int i = 0; i <= 180; ++i) closed += format_fixed(turned(2.0 * i), 6, '.') + "\n";
  const LiftPoints closed_turn = read_points(closed, one, "");
  EXPECT_TRUE(closed_turn.full_turn);
  EXPECT_EQ(closed_turn.lift.size(), 180u);

  // A lobe with a jump in acceleration where it leaves the base circle (a
  // harmonic lobe): no sample between two zero points may differ from 0,
  // and nothing lies beyond the last point.
  const Lobe harmonic = [](double deg) {
    const double u = (deg - 120) / 120;
    return u <= 0 || u >= 1 ? 0.0 : 4 * (1 - std::cos(2 * std::numbers::pi * u));
  };
  Format lobe_format;
  lobe_format.step = 1;
  std::string lobe_text;
  for (int deg = 100; deg <= 260; ++deg) lobe_text += format_fixed(harmonic(deg), 6, '.') + "\n";
  const LiftPoints lobe = read_points(lobe_text, lobe_format, "");
  EXPECT_FALSE(lobe.full_turn);
  const Resampled lr = resample(lobe, {});
  ASSERT_EQ(lr.curve.size(), 1601u);
  EXPECT_EQ(lr.memo_start, 0u);
  for (std::size_t k = 0; k < lr.curve.size(); ++k) {
    const double deg = 100 + 0.1 * static_cast<double>(k);
    if (deg <= 120 || deg >= 240) {
      EXPECT_EQ(lr.curve[k], 0.0) << deg;
    }
  }
}

TEST(LiftImport, RefusalsNameTheFileAndTheLine) {
  Format two;
  two.layout = Layout::angle_lift;
  two.angle_column = 1;
  two.lift_column = 2;
  two.separator = FieldSeparator::comma;
  Format one;
  one.step = 1;
  std::string long_gap, beyond_turn, one_column_beyond, reopened;
  for (int i = 0; i <= 10; ++i) long_gap += std::to_string(i) + ",1\n";
  long_gap += "16,1\n";
  for (int i = 0; i <= 361; ++i) beyond_turn += std::to_string(i) + ",0\n";
  for (int i = 0; i < 362; ++i) one_column_beyond += "0\n";
  for (int i = 0; i < 360; ++i) reopened += "0\n";
  reopened += "0.5\n";
  std::string too_fine;
  for (int i = 0; i < kMaxPoints + 1; ++i) too_fine += "0\n";
  Format finest = one;
  finest.step = 0.001;

  struct Case {
    std::string text;
    Format format;
    std::string message;
  };
  const Case cases[] = {
      {"0,0\n1,abc\n", two, "'t.csv', line 2: 'abc' is not a number in column 2"},
      {"0,0\n1,1.5mm\n", two, "'t.csv', line 2: '1.5mm' is not a number in column 2"},
      {"0,0\n2,1\n1,2\n", two, "'t.csv', line 3: the angle '1' is below the '2' of line 2; angles must increase"},
      {"0,0\n1,1\n1,2\n", two, "'t.csv', line 3: the angle '1' repeats the '1' of line 2"},
      {long_gap, two,
       "'t.csv', line 12: the angle jumps from '10' to '16', more than five times the usual step "
       "of 1 degree"},
      {beyond_turn, two,
       "'t.csv', line 362: the angle '361' is more than a turn (360 degrees) after the first, '0'"},
      {one_column_beyond, one,
       "'t.csv', line 362: more values than a turn holds (360 degrees at a step of 1 degree)"},
      {reopened, one, "'t.csv', line 361: a turn after line 1 the lift must be its 0 again, not 0.5"},
      {too_fine, finest,
       "'t.csv', line 36001: more than 36000 values; a lift table holds at most one value every "
       "0.01 degree of a turn"},
      {"0\n1\n", two, "'t.csv', line 1: there is no column 2"},
      {"0,0\n\n2,0\n", two, "'t.csv', line 2: the line is empty"},
      {"0,5000\n1,0\n", two, "'t.csv', line 1: a lift of 5000 mm is no valve lift (at most 1000 mm)"},
      {"", one, "'t.csv' holds no lift values"},
      {"7\n", one, "'t.csv' holds only one lift value"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    EXPECT_EQ(test::error_of([&] { read_points(c.text, c.format, "t.csv"); }), c.message);
  }
  // A header line named as such; the gap rule holds exactly at five steps.
  Format headed = one;
  headed.header_lines = 1;
  EXPECT_EQ(test::error_of([&] { read_points("Lift\n", headed, "t.csv"); }),
            "'t.csv' holds no lift values after its header line");
  EXPECT_EQ(test::error_of([&] { read_points("0,0\n1,1\n2,1\n7,0\n", two, "t.csv"); }), "");
}

TEST(LiftImport, DetectsHowATableIsWritten) {
  struct Case {
    const char* name;
    std::string text;
    Layout layout;
    FieldSeparator separator;
    char mark;
    int header;
    int lift_column;
    bool crank, inches;
    double step;
  };
  std::string turn_in_crank, half_turn_720, lobe_600, inch_column, one_angle_twice;
  for (int i = 0; i <= 700; i += 2) turn_in_crank += std::to_string(i) + "\t1.25\n";
  for (int i = 0; i < 720; ++i) half_turn_720 += "3,5\n";
  for (int i = 0; i < 600; ++i) lobe_600 += "3.5\n";
  for (int i = 0; i < 100; ++i) inch_column += "0.3125\n";
  std::string hundredths;
  for (int i = 0; i < 36000; ++i) hundredths += "3\n";
  for (int i = 0; i < 20; ++i) one_angle_twice += std::to_string(i == 7 ? 6 : i) + ",2.5\n";
  const Case cases[] = {
      // A one-column table in decimal commas is not two columns of
      // integers: its first "column" does not rise evenly.
      {"decimal comma column", "0,000\n0,125\n1,500\n2,125\n1,500\n0,125\n0,000\n",
       Layout::one_column, FieldSeparator::blanks, ',', 0, 1, false, false, 1},
      {"angles and lifts in integers", "10,5\n11,7\n12,8\n13,6\n", Layout::angle_lift,
       FieldSeparator::comma, '.', 0, 2, false, false, 1},
      {"lift named among three columns", "crank;cam;lift\n0;0;1,5\n2;1;2,5\n4;2;3,5\n",
       Layout::angle_lift, FieldSeparator::semicolon, ',', 1, 3, true, false, 1},
      {"crank degrees by their span", turn_in_crank, Layout::angle_lift, FieldSeparator::tab, '.', 0,
       2, true, false, 1},
      {"720 lines fill a turn at 0.5 degree", half_turn_720, Layout::one_column,
       FieldSeparator::blanks, ',', 0, 1, false, false, 0.5},
      {"600 lines fit a turn at 0.5 degree", lobe_600, Layout::one_column, FieldSeparator::blanks,
       '.', 0, 1, false, false, 0.5},
      {"36000 lines fill a turn at 0.01 degree", hundredths, Layout::one_column,
       FieldSeparator::blanks, '.', 0, 1, false, false, 0.01},
      {"a quoted header is no inch sign", "\"Valve lift\"\n3.5\n4.5\n3.5\n", Layout::one_column,
       FieldSeparator::blanks, '.', 1, 1, false, false, 1},
      {"a peak of 0.3 is inches", inch_column, Layout::one_column, FieldSeparator::blanks, '.', 0, 1,
       false, true, 1},
      // Read as angles, so that the refusal names the line at fault.
      {"an angle given twice", one_angle_twice, Layout::angle_lift, FieldSeparator::comma, '.', 0, 2,
       false, false, 1},
      {"quoted fields, byte order mark", "\xEF\xBB\xBF\"deg\",\"lift\"\n\"0\",\"1.5\"\n\"1\",\"2.5\"\n\"2\",\"3\"\n",
       Layout::angle_lift, FieldSeparator::comma, '.', 1, 2, false, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Format f = detect_format(c.text, '.').format;
    EXPECT_EQ(f.layout, c.layout);
    EXPECT_EQ(f.separator, c.separator);
    EXPECT_EQ(f.decimal_mark, c.mark);
    EXPECT_EQ(f.header_lines, c.header);
    EXPECT_EQ(f.lift_column, c.lift_column);
    EXPECT_EQ(f.crank_degrees, c.crank);
    EXPECT_EQ(f.inches, c.inches);
    if (c.layout == Layout::one_column) {
      EXPECT_DOUBLE_EQ(f.step, c.step * (c.crank ? 2 : 1));
    }
  }
  // A text with no decimal mark in it takes the system's.
  EXPECT_EQ(detect_format("0\n3\n5\n", ',').format.decimal_mark, ',');
}

TEST(LiftImport, MemoLinesAndLiftFile) {
  const std::vector<double> values = {0, -1e-9, 1.2345675, 8.25, -0.0000004};
  EXPECT_EQ(memo_lines(values, ','),
            (std::vector<std::string>{"0,000000", "0,000000", "1,234568", "8,250000", "0,000000"}));
  EXPECT_EQ(lift_file_bytes(values), "0.000000\n0.000000\n1.234568\n8.250000\n0.000000\n");
}

namespace {

// A rig's table: the lobe every degree over a turn, each reading off by a
// scatter spread evenly over +-sqrt(3) noise (standard deviation `noise`),
// written to 0.001 mm.
std::string noisy_table(const Lobe& lobe, double noise, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> scatter(-std::sqrt(3.0) * noise, std::sqrt(3.0) * noise);
  std::string text;
  for (int deg = 0; deg < 360; ++deg)
    text += format_fixed(std::round((lobe(deg) + scatter(random)) * 1000) / 1000, 3, '.') + "\n";
  return text;
}

// The cam analysis after a generate pass on these memo lines.
analysis::AnalysisReport analysis_of(const std::vector<std::string>& lines) {
  reset_all();
  form1.inputdata.assign(lines);
  genXYcoordClick();
  return analysis::analyse(analysis_input_of_generate_pass(0));
}

bool warns_noisy(const std::vector<std::string>& warnings) {
  return std::any_of(warnings.begin(), warnings.end(), [](const std::string& w) {
    return w.rfind("The lift table is noisy", 0) == 0 &&
           w.find("\"File\", \"Import lift table...\"") != std::string::npos &&
           w.find("--condition") != std::string::npos;
  });
}

}  // namespace

TEST(LiftImportConditioning, NoisyTableSettlesWithinThreeNoiseLevels) {
  const double noise = 0.003;  // mm
  const Lobe lobe = polynomial(8, 240, 180);
  const std::string text = noisy_table(lobe, noise, 1);
  Format f;
  f.step = 1;
  const LiftPoints p = read_points(text, f, "");

  const Resampled plain = resample(p, {});
  EXPECT_TRUE(warns_noisy(analysis_of(memo_lines(memo_values(plain), '.')).warnings));

  // The noise the table really carries, rounding included.
  double table_noise = 0;
  for (std::size_t i = 0; i < p.lift.size(); ++i) table_noise += std::pow(p.lift[i] - lobe(p.angle[i]), 2);
  table_noise = std::sqrt(table_noise / static_cast<double>(p.lift.size()));

  for (bool estimate : {false, true}) {
    SCOPED_TRACE(estimate ? "estimated noise" : "given noise");
    Conditioning c;
    c.enabled = true;
    c.estimate = estimate;
    c.noise = noise;
    const Resampled r = resample(p, c);
    if (estimate) {
      EXPECT_NEAR(r.noise, table_noise, 0.15 * table_noise);
    }
    EXPECT_LE(r.max_change, 3 * noise);
    EXPECT_NEAR(r.rms_change, r.noise, 0.05 * r.noise);
    // Closer to the lobe than the readings are.
    double off = 0;
    for (std::size_t k = 0; k < r.curve.size(); ++k) off += std::pow(r.curve[k] - lobe(0.1 * k), 2);
    EXPECT_LT(std::sqrt(off / 3600), 0.5 * table_noise);

    const analysis::AnalysisReport report = analysis_of(memo_lines(memo_values(r), '.'));
    EXPECT_FALSE(warns_noisy(report.warnings));
    EXPECT_LE(report.motion.acceleration_sign_changes, 5);
  }
}

TEST(LiftImportConditioning, EstimatesTheNoiseOfGaussianScatterAtAnyStep) {
  const Lobe lobe = cycloidal(8, 140, 180);
  // 36000 points: smoothing that heavy is beyond the digits of the fit's
  // solves, and the search has to step round it.
  for (double step : {0.5, 1.0, 2.0, 0.01})
    for (double noise : {0.001, 0.005}) {
      if (step == 0.01 && noise == 0.001) continue;
      SCOPED_TRACE(std::to_string(step) + " degrees, noise " + std::to_string(noise));
      std::mt19937 random(3);
      std::normal_distribution<double> scatter(0, noise);
      std::vector<double> angle, lift;
      double sum = 0;
      for (int i = 0; i * step < 360; ++i) {
        const double deg = i * step;
        angle.push_back(deg);
        lift.push_back(lobe(deg) + scatter(random));
        sum += std::pow(lift.back() - lobe(deg), 2);
      }
      const double actual = std::sqrt(sum / static_cast<double>(lift.size()));
      EXPECT_NEAR(estimate_noise(angle, lift), actual, 0.15 * actual);
    }
  // A table without scatter has nothing to smooth away but its rounding.
  std::vector<double> angle, lift;
  for (int deg = 0; deg < 360; ++deg) {
    angle.push_back(deg);
    lift.push_back(std::round(lobe(deg) * 1000) / 1000);
  }
  EXPECT_LT(estimate_noise(angle, lift), 0.001 / std::sqrt(12.0) * 1.3);
}
