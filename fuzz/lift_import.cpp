// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzz target: the lift table importer. Any text, read as the importer finds
// it written and as the input's own format says, then resampled, with and
// without conditioning. What must hold:
// - finding the format never throws, and what it finds is a format the
//   reader takes (columns from 1, header lines within the text, a step
//   above 0);
// - reading and resampling throw veltrano::Error or nothing;
// - the points read rise strictly, lie within a turn of the first, keep to
//   the lift bound and name lines of the text in order;
// - the 0.1 degree curve has 3600 samples for a full turn and no sample
//   beyond the last point of a lobe, every sample finite, equal to the
//   (smoothed) point where a sample falls on one and 0 between two points of
//   zero lift; without conditioning the points are not moved;
// - the memo lines read back within half their last decimal.
//
// Input layout: byte 0 layout, separator, decimal mark, units and
// conditioning; byte 1 the angle and lift columns; byte 2 the header lines;
// byte 3 the angle step; byte 4 the noise level; then the text.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "base/errors.h"
#include "base/numbers.h"
#include "fuzz_support.h"
#include "lift_import/resampling.h"
#include "lift_import/table_format.h"

namespace veltrano::fuzz {
namespace {

namespace li = lift_import;

constexpr std::array<double, 8> kSteps = {1, 0.5, 0.1, 2, 0.25, 0.013, 90, 7.3};
constexpr std::array<double, 8> kNoise = {0.003, 0.0005, 0.02, 1, 1e-9, 0.1, 1e-5, 0.004};

std::string where(const li::Format& f) {
  return "layout " + std::to_string(static_cast<int>(f.layout)) + ", columns " +
         std::to_string(f.angle_column) + "/" + std::to_string(f.lift_column) + ", separator " +
         std::to_string(static_cast<int>(f.separator)) + ", mark '" + f.decimal_mark +
         "', header " + std::to_string(f.header_lines) + ", step " + exact(f.step) +
         (f.crank_degrees ? ", crank" : "") + (f.inches ? ", inches" : "");
}

void check_resampled(const li::LiftPoints& p, const li::Resampled& r, bool conditioned,
                     const std::string& at) {
  const std::size_t n = p.lift.size();
  FUZZ_REQUIRE(r.fitted.size() == n, at + ": fitted " + std::to_string(r.fitted.size()));
  for (std::size_t i = 0; i < n; ++i) {
    FUZZ_REQUIRE(std::isfinite(r.fitted[i]), at + ": fitted point " + std::to_string(i));
    if (!conditioned)
      FUZZ_REQUIRE(r.fitted[i] == p.lift[i], at + ": a point moved without conditioning");
  }
  FUZZ_REQUIRE(std::isfinite(r.max_change) && r.max_change >= 0 && r.rms_change <= r.max_change,
               at + ": changes " + exact(r.max_change) + " " + exact(r.rms_change));
  const double span = p.angle.back() - p.angle.front();
  const std::size_t expected =
      p.full_turn ? 3600 : static_cast<std::size_t>(std::floor(span * 10 + 1e-6)) + 1;
  FUZZ_REQUIRE(r.curve.size() == expected && expected <= 3600,
               at + ": " + std::to_string(r.curve.size()) + " samples for a span of " + exact(span));
  FUZZ_REQUIRE(r.memo_start < r.curve.size() && (p.full_turn || r.memo_start == 0),
               at + ": memo starts at " + std::to_string(r.memo_start));
  std::size_t j = 0;
  for (std::size_t k = 0; k < r.curve.size(); ++k) {
    FUZZ_REQUIRE(std::isfinite(r.curve[k]), at + ": sample " + std::to_string(k));
    const double t = std::min(static_cast<double>(k) / 10, p.full_turn ? 1e300 : span);
    while (j + 1 < n && p.angle[j + 1] - p.angle[0] <= t) ++j;
    const double at_point = p.angle[j] - p.angle[0];
    if (t == at_point)
      FUZZ_REQUIRE(r.curve[k] == r.fitted[j],
                   at + ": sample " + std::to_string(k) + " misses point " + std::to_string(j));
    else if (j + 1 < n && r.fitted[j] == 0 && r.fitted[j + 1] == 0)
      FUZZ_REQUIRE(r.curve[k] == 0, at + ": lift " + exact(r.curve[k]) +
                                        " between two points of zero lift, sample " +
                                        std::to_string(k));
  }
  const std::vector<double> memo = li::memo_values(r);
  FUZZ_REQUIRE(memo.size() == r.curve.size(), at + ": memo size");
  const char separator = conditioned ? ',' : '.';
  const std::vector<std::string> lines = li::memo_lines(memo, separator);
  for (std::size_t k = 0; k < lines.size(); ++k) {
    const std::optional<double> back = parse_float(lines[k], separator);
    FUZZ_REQUIRE(back && std::abs(*back - memo[k]) <= 5.000001e-7 + std::abs(memo[k]) * 1e-15,
                 at + ": memo line " + quoted(lines[k]) + " for " + exact(memo[k]));
  }
}

void read_and_resample(const std::string& text, const li::Format& f, const li::Conditioning& c) {
  const std::string at = where(f);
  li::LiftPoints p;
  try {
    p = li::read_points(text, f, "fuzz.txt");
  } catch (const Error&) {
    return;
  }
  const std::size_t n = p.lift.size();
  FUZZ_REQUIRE(n >= 1 && p.angle.size() == n && p.line.size() == n, at + ": sizes");
  const int lines = static_cast<int>(li::text_lines(text).size());
  for (std::size_t i = 0; i < n; ++i) {
    FUZZ_REQUIRE(std::isfinite(p.angle[i]) && std::abs(p.lift[i]) <= li::kMaxLiftMm,
                 at + ": point " + std::to_string(i));
    FUZZ_REQUIRE(p.line[i] > f.header_lines && p.line[i] <= lines, at + ": line number");
    if (i > 0) {
      FUZZ_REQUIRE(p.angle[i] > p.angle[i - 1] && p.line[i] > p.line[i - 1],
                   at + ": angles or lines do not rise at " + std::to_string(i));
      FUZZ_REQUIRE(p.angle[i] - p.angle[0] < 360, at + ": beyond a turn");
    }
  }
  for (const bool conditioned : {false, true}) {
    if (conditioned && !c.enabled) break;  // the plain pass ran already
    li::Conditioning use = c;
    use.enabled = conditioned;
    try {
      check_resampled(p, li::resample(p, use), conditioned, at);
    } catch (const Error&) {
    }
  }
}

void run(Input& in) {
  const std::uint8_t kind = in.byte();
  const std::uint8_t columns = in.byte();
  const std::uint8_t header = in.byte();
  const std::uint8_t step = in.byte();
  const std::uint8_t noise = in.byte();
  const std::string text = in.rest();

  li::Format f;
  f.layout = (kind & 1) ? li::Layout::angle_lift : li::Layout::one_column;
  f.separator = static_cast<li::FieldSeparator>((kind >> 1) & 3);
  f.decimal_mark = (kind & 8) ? ',' : '.';
  f.crank_degrees = (kind & 16) != 0;
  f.inches = (kind & 32) != 0;
  f.angle_column = 1 + (columns & 3);
  f.lift_column = 1 + ((columns >> 2) & 3);
  f.header_lines = header % 8;
  f.step = kSteps[step % kSteps.size()];
  li::Conditioning c;
  c.enabled = (kind & 64) != 0;
  c.estimate = (kind & 128) != 0;
  c.noise = kNoise[noise % kNoise.size()];

  const li::Detection d = li::detect_format(text, (kind & 8) ? ',' : '.');
  const int lines = static_cast<int>(li::text_lines(text).size());
  FUZZ_REQUIRE(d.format.angle_column >= 1 && d.format.lift_column >= 1 &&
                   d.format.header_lines >= 0 && d.format.header_lines <= lines &&
                   d.format.step > 0 && std::isfinite(d.format.step),
               "detected " + where(d.format));
  read_and_resample(text, d.format, c);
  read_and_resample(text, f, c);
}

}  // namespace
}  // namespace veltrano::fuzz

VELTRANO_FUZZ_TARGET(run)
