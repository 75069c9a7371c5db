// SPDX-License-Identifier: GPL-3.0-or-later
#include "lift_import/table_format.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <tuple>

#include "base/errors.h"
#include "base/numbers.h"
#include "base/text_file.h"

namespace veltrano::lift_import {

namespace {

// Only space and tab count as blanks; any other character, a carriage return included, stays part
// of a field.
bool is_blank(char c) { return c == ' ' || c == '\t'; }

std::string_view trim(std::string_view text) {
  while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
  return text;
}

bool is_empty_line(std::string_view line) { return trim(line).empty(); }

// The blanks separator has no single character; its ' ' is only a fallback, since split_fields and
// read_as treat blanks on their own path.
char separator_char(FieldSeparator s) {
  switch (s) {
    case FieldSeparator::comma: return ',';
    case FieldSeparator::semicolon: return ';';
    case FieldSeparator::tab: return '\t';
    case FieldSeparator::blanks: break;
  }
  return ' ';
}

// Only ASCII A to Z are lowered; every other byte, including those of multibyte characters, is
// kept as it is.
std::string lower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

bool contains(const std::string& text, std::string_view word) {
  return text.find(word) != std::string::npos;
}

// Number text for messages: up to 10 significant digits with the table's
// own decimal mark.
std::string shown(double value, char mark) { return format_significant(value, 10, 15, mark); }

// "1 degree", "0.5 degrees", "2 crank degrees".
std::string degrees(double value, bool crank, char mark) {
  // Only a value of exactly 1 takes the singular, so 1.0 reads "1 degree" and 0.5 reads "0.5
  // degrees".
  return shown(value, mark) + (crank ? " crank" : "") + (value == 1 ? " degree" : " degrees");
}

// "'cam.csv', line 12" or "Line 12" when the text has no name.
std::string where(const std::string& source, int line) {
  const std::string number = std::to_string(line);
  return source.empty() ? "Line " + number : "'" + source + "', line " + number;
}

[[noreturn]] void refuse(const std::string& source, int line, const std::string& what) {
  throw Error(where(source, line) + ": " + what);
}

// The fields of one line.
std::vector<std::string_view> split_fields(std::string_view line, FieldSeparator separator) {
  std::vector<std::string_view> fields;
  if (separator == FieldSeparator::blanks) {
    std::size_t i = 0;
    while (i < line.size()) {
      while (i < line.size() && is_blank(line[i])) ++i;
      const std::size_t start = i;
      while (i < line.size() && !is_blank(line[i])) ++i;
      if (i > start) fields.push_back(line.substr(start, i - start));
    }
    return fields;
  }
  const char sep = separator_char(separator);
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = line.find(sep, start);
    std::string_view field =
        trim(line.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    // Spreadsheets put quotes round fields.
    if (field.size() >= 2 && field.front() == '"' && field.back() == '"')
      field = trim(field.substr(1, field.size() - 2));
    fields.push_back(field);
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return fields;
}

// The differences of neighbouring values (at least two of them).
std::vector<double> steps_of(const std::vector<double>& values) {
  std::vector<double> steps(values.size() - 1);
  for (std::size_t i = 1; i < values.size(); ++i) steps[i - 1] = values[i] - values[i - 1];
  return steps;
}

// The middle of the values, the upper middle one of an even count.
double median_of(std::vector<double> values) {
  // The values are taken by value, so nth_element reorders a copy and the caller's order stays. At
  // least one value is needed. Example: steps {1, 2, 1, 1} put index 2 in place, giving 1.
  const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
  std::nth_element(values.begin(), middle, values.end());
  return *middle;
}

// How one candidate format reads the data lines of a text.
struct Reading {
  FieldSeparator separator;
  char mark;
  int header = 0;    // lines before the first line of numbers
  int good = 0;      // data lines of numbers with as many fields as the first
  int fields = 0;    // fields of the first data line
  bool mark_seen = false;       // some number has the decimal mark
  bool separator_seen = false;  // some data line has the separator
  bool angle_like = false;      // column 1 rises in nearly even steps
};

// The first line whose fields all parse ends the header. After it, lines with a non-number or a
// different field count are skipped, not refused, so good can be lower than the number of data
// lines.
Reading read_as(const std::vector<std::string_view>& lines, FieldSeparator separator, char mark) {
  Reading r{separator, mark};
  const char sep = separator_char(separator);
  std::vector<double> first_column;
  bool started = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::vector<std::string_view> fields = split_fields(lines[i], separator);
    // A line with no fields, such as an all-blank line read with blanks, counts as non-numeric.
    bool numeric = !fields.empty();
    for (std::string_view f : fields) numeric = numeric && parse_float(f, mark).has_value();
    if (!started) {
      if (!numeric) continue;
      started = true;
      r.header = static_cast<int>(i);
      r.fields = static_cast<int>(fields.size());
    }
    if (!numeric || static_cast<int>(fields.size()) != r.fields) continue;
    ++r.good;
    const std::string_view inner = trim(lines[i]);
    // For blanks the trimmed line must hold an inner blank, so a one-field line never marks the
    // separator as seen.
    if (separator == FieldSeparator::blanks ? inner.find_first_of(" \t") != std::string_view::npos
                                            : inner.find(sep) != std::string_view::npos)
      r.separator_seen = true;
    for (std::string_view f : fields)
      if (f.find(mark) != std::string_view::npos) r.mark_seen = true;
    // The dereference holds because numeric is true only when every field parsed.
    first_column.push_back(*parse_float(fields[0], mark));
  }
  // Without any numeric line, every line counts as header and good stays 0.
  if (!started) r.header = static_cast<int>(lines.size());
  // Angles rise in steps that stay near their median; lifts do not (they
  // start flat, climb faster, then fall). A few odd steps (a repeated or a
  // missing angle) leave a column of angles a column of angles: reading it
  // as such names the line at fault.
  if (r.fields >= 2 && first_column.size() >= 3) {
    const std::vector<double> steps = steps_of(first_column);
    const double median = median_of(steps);
    const auto even = std::count_if(steps.begin(), steps.end(), [median](double s) {
      return s > 0.5 * median && s < 1.5 * median;
    });
    r.angle_like = median > 0 && static_cast<double>(even) >= 0.8 * static_cast<double>(steps.size());
  }
  return r;
}

// Ranks readings: more lines read, then a plausible shape (one column, or a
// first column of angles), then more fields, then the decimal mark actually
// used (else the system's), then a separator actually used.
auto rank(const Reading& r, char system_mark) {
  // The tuple compares element by element, so good lines outweigh everything else. The mark scores
  // 2 when seen in the data and 1 when it only matches the system's. A single column favours
  // blanks.
  const int plausible = r.fields == 1 || r.angle_like ? 1 : 0;
  const int mark = r.mark_seen ? 2 : r.mark == system_mark ? 1 : 0;
  int separator = 0;
  if (r.fields >= 2) {
    separator = r.separator_seen ? 1 : 0;
  } else {
    separator = r.separator == FieldSeparator::blanks ? 1 : 0;
  }
  return std::make_tuple(r.good, plausible, r.fields, mark, separator);
}

// The header's names for the columns, from its last line split like the data.
std::vector<std::string> column_names(const std::vector<std::string_view>& lines, const Reading& r) {
  // Only the last header line gives names, split with the chosen separator and lowered. With no
  // header the list is empty, and name_of then gives empty names.
  std::vector<std::string> names;
  if (r.header == 0) return names;
  for (std::string_view f : split_fields(lines[static_cast<std::size_t>(r.header - 1)], r.separator))
    names.push_back(lower(f));
  return names;
}

// The inch sign (") is no sign here: spreadsheets quote their fields.
bool says_inches(const std::string& text) {
  // The text is lowered first, so "Inch" and "IN." match; " in." needs the leading space.
  return contains(text, "inch") || contains(text, "(in)") || contains(text, "[in]") ||
         contains(text, " in.");
}

}  // namespace

std::vector<std::string_view> text_lines(std::string_view text) {
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  std::vector<std::string_view> lines = split_lines(text);
  while (!lines.empty() && is_empty_line(lines.back())) lines.pop_back();
  return lines;
}

// A count whose count × step fills the turn exactly takes that step. Otherwise it takes the
// largest step of kFitting whose count − 1 intervals stay under a turn. Steps are scaled by turn /
// kTurn, so crank tables get doubled steps. A count of 0 or 1 falls through to the largest fitting
// step.
double one_column_step(int count, double turn) {
  const double scale = turn / kTurn;  // 2 for crank degrees
  // Steps that divide a turn, as tables come.
  static constexpr std::array<double, 13> kFilling = {0.01, 0.02, 0.025, 0.05, 0.1, 0.2, 0.25,
                                                       0.5,  1,    2,     2.5,  5,   10};
  for (double step : kFilling)
    if (std::abs(count * step * scale - turn) < 1e-9) return step * scale;
  static constexpr std::array<double, 8> kFitting = {1, 0.5, 0.25, 0.2, 0.1, 0.05, 0.02, 0.01};
  for (double step : kFitting)
    if ((count - 1) * step * scale < turn) return step * scale;
  // Reached only when even 0.01 × scale per interval overshoots a turn.
  return 0.01 * scale;
}

Detection detect_format(std::string_view text, char system_mark) {
  const std::vector<std::string_view> lines = text_lines(text);
  std::optional<Reading> best;
  // Seven readings are tried; comma with a decimal comma is skipped. The comparison is strict, so
  // on a tie the earlier reading in tab, semicolon, comma, blanks, '.'-before-',' order wins.
  for (FieldSeparator s : {FieldSeparator::tab, FieldSeparator::semicolon, FieldSeparator::comma,
                           FieldSeparator::blanks}) {
    for (char mark : {'.', ','}) {
      if (s == FieldSeparator::comma && mark == ',') continue;
      const Reading r = read_as(lines, s, mark);
      if (!best || rank(r, system_mark) > rank(*best, system_mark)) best = r;
    }
  }
  Detection d;
  Format& f = d.format;
  f.separator = best->separator;
  // The mark comes from the data only if some number carried it; otherwise the system's mark is
  // taken.
  f.decimal_mark = best->mark_seen ? best->mark : system_mark;
  // Falling back to the system mark could give ',' as both separator and mark, so '.' replaces it.
  if (f.separator == FieldSeparator::comma && f.decimal_mark == ',') f.decimal_mark = '.';
  f.header_lines = best->header;
  d.columns = best->fields;
  // This counts every line after the header, including lines the reading skipped.
  d.data_lines = static_cast<int>(lines.size()) - best->header;

  const std::vector<std::string> names = column_names(lines, *best);
  const auto name_of = [&](int column) {
    return column >= 1 && column <= static_cast<int>(names.size())
               ? names[static_cast<std::size_t>(column - 1)]
               : std::string();
  };
  std::string header;
  for (int i = 0; i < best->header; ++i) header += lower(lines[static_cast<std::size_t>(i)]) + "\n";

  const std::string first_name = name_of(1);
  const bool named_angle = contains(first_name, "angle") || contains(first_name, "deg") ||
                           contains(first_name, "crank") || contains(first_name, "cam") ||
                           contains(first_name, "winkel") || contains(first_name, "grad");
  // Two or more columns become angle and lift when the first column steps like angles or its
  // header name suggests an angle; anything else is read as a single lift column.
  if (best->fields >= 2 && (best->angle_like || named_angle)) {
    f.layout = Layout::angle_lift;
    f.angle_column = 1;
    f.lift_column = 2;
    // A header may name the lift column among several (crank, cam, lift).
    for (int c = 2; c <= best->fields; ++c)
      if (contains(name_of(c), "lift")) {
        f.lift_column = c;
        break;
      }
  } else {
    f.layout = Layout::one_column;
    f.lift_column = 1;
  }

  // The angle unit: named in the header, else a table spanning more than a
  // turn of the cam but not two is over crank degrees.
  const std::string angle_name =
      f.layout == Layout::angle_lift ? name_of(f.angle_column) : std::string();
  // Without a column name the whole header is searched, so a unit word anywhere in it counts.
  const std::string& angle_text = angle_name.empty() ? header : angle_name;
  if (contains(angle_text, "crank") || contains(angle_text, "kw")) {
    f.crank_degrees = true;
    d.angle_unit_from_header = true;
  } else if (contains(angle_text, "cam")) {
    d.angle_unit_from_header = true;
  } else if (f.layout == Layout::angle_lift) {
    double first = 0, last = 0;
    bool any = false;
    // Only the first field of each data line is read, and lines whose first field does not parse
    // are passed over. The first and last parseable angles then give the span.
    for (std::size_t i = static_cast<std::size_t>(best->header); i < lines.size(); ++i) {
      const std::vector<std::string_view> fields = split_fields(lines[i], f.separator);
      if (fields.empty()) continue;
      if (const auto a = parse_float(fields[0], best->mark)) {
        if (!any) first = *a;
        last = *a;
        any = true;
      }
    }
    // Example: angles from 0 to one and a half turns are crank degrees; a span of exactly one
    // turn, or of more than two, is not.
    f.crank_degrees = any && last - first > kTurn + 1e-9 && last - first <= 2 * kTurn + 1e-9;
  }

  // The lift unit: named in the header, else a peak below 1.2 is inches (a
  // valve opened by less than 1.2 mm is no engine's).
  const std::string lift_name = name_of(f.lift_column);
  const std::string& lift_text = lift_name.empty() ? header : lift_name;
  if (says_inches(lift_text)) {
    f.inches = true;
    d.lift_unit_from_header = true;
  } else if (contains(lift_text, "mm")) {
    d.lift_unit_from_header = true;
  } else {
    double peak = 0;
    bool any = false;
    // Lines too short for the lift column, or whose lift does not parse, are passed over when the
    // peak is sought.
    for (std::size_t i = static_cast<std::size_t>(best->header); i < lines.size(); ++i) {
      const std::vector<std::string_view> fields = split_fields(lines[i], f.separator);
      if (static_cast<int>(fields.size()) < f.lift_column) continue;
      if (const auto v = parse_float(fields[static_cast<std::size_t>(f.lift_column - 1)], best->mark)) {
        peak = std::max(peak, std::abs(*v));
        any = true;
      }
    }
    // An all-zero lift column gives peak 0 and stays in millimetres.
    f.inches = any && peak > 0 && peak < 1.2;
  }

  // The step comes from the count of good lines and is set for both layouts, though read_points
  // uses it only for one column.
  f.step = one_column_step(best->good, f.crank_degrees ? 2 * kTurn : kTurn);
  return d;
}

// Angles are turned into cam degrees (crank degrees halved) and lifts into millimetres (inches
// times 25.4) as they are read, and each point keeps its 1-based line number for later messages.
LiftPoints read_points(std::string_view text, const Format& format, const std::string& source) {
  const std::vector<std::string_view> lines = text_lines(text);
  const bool two = format.layout == Layout::angle_lift;
  const double angle_scale = format.crank_degrees ? 0.5 : 1.0;
  const double lift_scale = format.inches ? 25.4 : 1.0;
  const char mark = format.decimal_mark;
  const std::string file = source.empty() ? std::string("The table") : "'" + source + "'";
  if (format.lift_column < 1 || (two && format.angle_column < 1))
    throw Error("Columns count from 1");
  if (!two && !(format.step > 0 && std::isfinite(format.step)))
    throw Error("The angle step of a one-column table must be above 0");
  // A negative header count is read as no header.
  const std::size_t first_line = static_cast<std::size_t>(std::max(0, format.header_lines));

  LiftPoints p;
  std::vector<std::string_view> angle_text;
  const auto field = [&](const std::vector<std::string_view>& fields, int column, int line) {
    if (column > static_cast<int>(fields.size()))
      refuse(source, line, "there is no column " + std::to_string(column));
    const std::string_view f = fields[static_cast<std::size_t>(column - 1)];
    const std::optional<double> v = parse_float(f, mark);
    if (!v)
      refuse(source, line,
             "'" + std::string(f) + "' is not a number in column " + std::to_string(column));
    return *v;
  };
  for (std::size_t i = first_line; i < lines.size(); ++i) {
    const int line = static_cast<int>(i + 1);
    // An empty line within the data is refused rather than skipped, since text_lines already
    // removed the trailing ones.
    if (is_empty_line(lines[i])) refuse(source, line, "the line is empty");
    // The count is checked before the line is parsed, so the refusal names the first line beyond
    // kMaxPoints.
    if (static_cast<int>(p.lift.size()) >= kMaxPoints)
      refuse(source, line,
             "more than " + std::to_string(kMaxPoints) +
                 " values; a lift table holds at most one value every 0.01 degree of a turn");
    const std::vector<std::string_view> fields = split_fields(lines[i], format.separator);
    const double lift = field(fields, format.lift_column, line);
    // The negated comparison also refuses NaN, which fails every comparison.
    if (!(std::abs(lift * lift_scale) <= kMaxLiftMm))
      refuse(source, line,
             "a lift of " + shown(lift * lift_scale, mark) + " mm is no valve lift (at most " +
                 shown(kMaxLiftMm, mark) + " mm)");
    double angle = 0;
    if (two) {
      angle = field(fields, format.angle_column, line) * angle_scale;
      angle_text.push_back(trim(fields[static_cast<std::size_t>(format.angle_column - 1)]));
      // Angles must rise strictly; an equal angle and a falling one get separate messages naming
      // both lines.
      if (!p.angle.empty()) {
        const std::string before =
            "'" + std::string(angle_text[angle_text.size() - 2]) + "' of line " +
            std::to_string(p.line.back());
        if (angle == p.angle.back())
          refuse(source, line, "the angle '" + std::string(angle_text.back()) + "' repeats the " + before);
        if (angle < p.angle.back())
          refuse(source, line,
                 "the angle '" + std::string(angle_text.back()) + "' is below the " + before +
                     "; angles must increase");
      }
    } else {
      // A one-column table places point i at i × step, halved for crank degrees.
      angle = static_cast<double>(p.lift.size()) * format.step * angle_scale;
    }
    p.angle.push_back(angle);
    p.lift.push_back(lift * lift_scale);
    p.line.push_back(line);
  }
  if (p.lift.size() < 2)
    throw Error(file + (p.lift.empty() ? " holds no lift values" : " holds only one lift value") +
                (first_line == 1   ? " after its header line"
                 : first_line > 1 ? " after its " + std::to_string(first_line) + " header lines"
                                  : ""));

  const std::size_t n = p.angle.size();
  // At least two points are guaranteed by the check above, as steps_of and median_of need.
  const std::vector<double> steps = steps_of(p.angle);
  p.usual_step = median_of(steps);
  // Angles of the file's own unit in messages.
  const bool crank = format.crank_degrees;
  const double turn_in_file = kTurn / angle_scale;
  const double slack = 1e-9 * kTurn;
  // Example: a usual step of 1 degree refuses any single step above 5 degrees, with a tiny
  // relative slack for rounding.
  const double widest = 5 * p.usual_step * (1 + 1e-9);
  for (std::size_t i = 1; i < n; ++i) {
    // Only two-column tables are checked, since one-column steps are all equal.
    if (two && steps[i - 1] > widest)
      refuse(source, p.line[i],
             "the angle jumps from '" + std::string(angle_text[i - 1]) + "' to '" +
                 std::string(angle_text[i]) + "', more than five times the usual step of " +
                 degrees(p.usual_step / angle_scale, crank, mark));
    if (p.angle[i] - p.angle[0] > kTurn + slack) {
      if (two)
        refuse(source, p.line[i],
               "the angle '" + std::string(angle_text[i]) + "' is more than a turn (" +
                   degrees(turn_in_file, crank, mark) + ") after the first, '" +
                   std::string(angle_text[0]) + "'");
      refuse(source, p.line[i],
             "more values than a turn holds (" + degrees(turn_in_file, crank, mark) +
                 " at a step of " + degrees(format.step, crank, mark) + ")");
    }
  }
  const double span = p.angle.back() - p.angle.front();
  // A table that ends exactly a turn after its start repeats its first point. The lift must match
  // to 1e-9 mm, and the repeated point is then removed so the points cover a turn once.
  if (std::abs(span - kTurn) <= slack) {
    // The first point again, a turn later.
    if (std::abs(p.lift.back() - p.lift.front()) > 1e-9)
      refuse(source, p.line.back(),
             "a turn after line " + std::to_string(p.line.front()) + " the lift must be its " +
                 shown(p.lift.front() / lift_scale, mark) + " again, not " +
                 shown(p.lift.back() / lift_scale, mark));
    p.angle.pop_back();
    p.lift.pop_back();
    p.line.pop_back();
    p.full_turn = true;
  } else {
    // A table that stops short of a turn by at most five usual steps also counts as a full turn.
    // Example: a usual step of 1 degree and a last angle 1 degree short of a turn give a gap of 1,
    // so it is a full turn.
    p.full_turn = kTurn - span <= widest;
  }
  return p;
}

}  // namespace veltrano::lift_import
