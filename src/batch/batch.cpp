// SPDX-License-Identifier: GPL-3.0-or-later
#include "batch.h"

#include <charconv>
#include <locale>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "analysis/curves_csv.h"
#include "analysis_json.h"
#include "app/calculate.h"
#include "app/contour_check.h"
#include "app/handlers.h"
#include "base/errors.h"
#include "base/numbers.h"
#include "geometry/follower.h"
#include "lift_import/resampling.h"
#include "lift_import/table_format.h"
#include "model/controls.h"
#include "model/follower_params.h"
#include "model/tables.h"
#include "output/cam_dxf.h"
#include "output/coordinate_files.h"
#include "png_image.h"

namespace veltrano {

namespace {

// Printed as it stands for --help, with status 0. Nothing checks it against kValueOptions, kFlags
// or apply, so each option and default it names has to be kept in step with them by hand.
constexpr const char* kUsage =
    R"(Usage: veltrano-batch [options] LIFTFILE

Turns a valve-lift table (one lift in mm per line, one line per 0.1 degree of
cam rotation) into the cam contour for the chosen follower, with the same
numbers and files as the window's "Generate XY coordinates" and its saves.

  --follower flat|roller|finger-a|finger-b|knife   follower kind (default flat)
  --base MM --face MM --roller MM --rocker R --offset MM
                        flat / roller / knife geometry (defaults 28, 30, 20, 1, 0)
  --ff-base MM --ff-roller MM --ff-cam-hinge MM --ff-roller-hinge MM --ff-valve-hinge MM
                        finger geometry (defaults 28, 44, 32, 20, 22)
  --construction classic|exact
                        how the contour is made (default classic): exact takes
                        each contact point where the follower touches the
                        envelope of its positions, with the lift's slope from
                        a periodic spline ("Options", "Exact contour
                        construction" in the window)
  --clockwise           "Clock wise rotating Cam"
  --step 1|0.5|0.1|raw  "X - Y coords / Radius degree steps" (default 1)
  --smoothing N         "Smoothing" (default 25)
  --xy                  X/Y lines instead of radius values
  --keep-base-circle    radius values without subtracting the base circle radius
  --degrees             "Add Degree numbers"
  --z                   "Add 0.0 Z coordinate "
  --divider comma|dot   decimal separator of the written numbers (default comma)
  --decimal-point .|,   separator of the lift file (default: the system's; an
                        imported table's own is found in it)
  --lift-format auto|single|angle-lift
                        read LIFTFILE as rigs and catalogues write lift tables
                        (one column or angle and lift, header lines, commas,
                        semicolons or tabs), as "Import lift table..." does,
                        and resample it to 0.1 degree of cam by a spline;
                        auto finds layout, separators and header lines
  --lift-step DEG       angle between the lines of a one-column table (default:
                        the step at which its lines fill or fit one turn)
  --crank-degrees       the angles (and --lift-step) are crank degrees: halved
  --inches              the lifts are inches: times 25.4
  --condition MICRONS|auto
                        smooth the table before resampling, for readings that
                        scatter by MICRONS (standard deviation, micrometres) or
                        by as much as the table itself shows
  --write-lift FILE     the 0.1 degree lift the calculation uses: one value per
                        line in mm, 6 decimals, a point
  --raw FILE --corrected FILE --dxf FILE
                        exact output paths; nothing is written unless named
  --cam-dxf FILE        the contour for CAM ("Export contour for CAM..."): one
                        closed polyline in mm, y up as in the window, AutoCAD 2000
  --picture FILE.png [--rotate DEG] [--zoom N] [--x-move PX] [--y-move PX] [--encirclement]
                        the 750 x 750 drawing of a calculation at that rotation
  --report              print the result fields of the last calculation (and,
                        with --analysis or --wheel-diameter, the contour check
                        line; for an imported table, what the import did)
  --analysis FILE.json  check the generated contour against its lift: follower
                        put back on the raw and corrected contour, bending,
                        undercut, pressure angle, motion; the report as JSON
  --wheel-diameter MM   with --wheel-list FILE: the distance from the cam centre
                        to the centre of a grinding wheel of that size touching
                        the contour, at every equal step, in the corrected
                        list's format
  --curves FILE.csv     the analysis's curves, one column each: lift, velocity,
                        acceleration, jerk, lift errors, pressure angle or
                        contact offset, radius of curvature
  --plots FILE.svg|FILE.png
                        the analysis's charts as one picture (drawn by
                        veltrano-plot, installed beside veltrano-batch)
  --help, --version

Command-line numbers use a decimal point. Exit status: 0 done, 1 an error of
the calculation or the files, 2 a usage error; the contour check's warnings
do not change it. A failed run writes no file. Any of --lift-step,
--crank-degrees, --inches and --condition reads the lift file as with
--lift-format auto; without them it is read as one lift per line, as always.
A table whose header names crank degrees or inches needs --crank-degrees or
--inches, and one that names cam degrees or millimetres refuses them.
)";

// A usage error. run_batch turns it into a one-line hint and exit status 2, while any other
// exception gives status 1. asks_for_plots catches it and returns false.
struct Usage : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Options that take a value, and flags.
const char* const kValueOptions[] = {
    "--follower", "--base", "--face", "--roller", "--rocker", "--offset", "--ff-base",
    "--ff-roller", "--ff-cam-hinge", "--ff-roller-hinge", "--ff-valve-hinge", "--step",
    "--smoothing", "--divider", "--decimal-point", "--raw", "--corrected", "--dxf", "--cam-dxf",
    "--picture", "--rotate", "--zoom", "--x-move", "--y-move", "--analysis", "--wheel-diameter",
    "--wheel-list", "--curves", "--plots", "--lift-format", "--lift-step", "--condition",
    "--write-lift", "--construction"};
// An option in neither list is refused by parse as unknown. A name put in both would be taken as a
// flag, because parse tests kFlags first.
const char* const kFlags[] = {"--clockwise",    "--xy",     "--keep-base-circle", "--degrees",
                              "--z",            "--encirclement", "--report", "--help",
                              "--version",      "--crank-degrees", "--inches"};

// An exact, case-sensitive comparison against each C string in `names`, which here is one of the
// two arrays above.
bool is_one_of(const std::string& name, const auto& names) {
  for (const char* n : names)
    if (name == n) return true;
  return false;
}

// A repeated option keeps only its last value, since each one overwrites the map entry. Flags are
// stored only as true, so flag() tests whether the name is present.
struct Options {
  std::map<std::string, std::string> values;
  std::map<std::string, bool> flags;
  std::string lift_file;

  bool has(const std::string& name) const { return values.count(name) != 0; }
  bool flag(const std::string& name) const { return flags.count(name) != 0; }
};

// Takes both --name value and --name=value. Any argument not starting with -- and longer than two
// characters is the lift file. Example: {"--base=30", "cam.txt", "--xy"} gives values {--base:
// "30"}, flags {--xy} and lift_file "cam.txt".
Options parse(const std::vector<std::string>& args) {
  Options o;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string arg = args[i];
    // A lone "-" or a bare "--" fails this test and is taken as the lift file's name.
    if (arg.size() > 2 && arg.compare(0, 2, "--") == 0) {
      std::string value;
      // Splits at the first '=', so "--step=0.5" becomes name "--step" and value "0.5". Any later
      // '=' stays in the value.
      const std::size_t eq = arg.find('=');
      const bool inline_value = eq != std::string::npos;
      if (inline_value) {
        value = arg.substr(eq + 1);
        arg.resize(eq);
      }
      if (is_one_of(arg, kFlags)) {
        if (inline_value) throw Usage(arg + " takes no value");
        o.flags[arg] = true;
      } else if (is_one_of(arg, kValueOptions)) {
        if (!inline_value) {
          if (i + 1 >= args.size()) throw Usage(arg + " needs a value");
          // The next argument is taken as the value even when it starts with --, so "--raw --xy"
          // names a raw list file called "--xy".
          value = args[++i];
        }
        o.values[arg] = value;
      } else {
        throw Usage("unknown option " + arg);
      }
    } else {
      // A second positional argument is refused rather than replacing the first.
      if (!o.lift_file.empty()) throw Usage("more than one lift file: " + arg);
      o.lift_file = arg;
    }
  }
  return o;
}

// Command-line numbers always read with '.', whatever the system separator is. std::map::at throws
// std::out_of_range for an absent option, so callers test has() first.
double number(const Options& o, const std::string& name) {
  const std::string& text = o.values.at(name);
  if (auto v = parse_float(text, '.')) return *v;
  throw Usage(name + " needs a number, not '" + text + "'");
}

// Like number(), but parse_int decides what counts as whole, and the hint says "whole number".
int whole_number(const Options& o, const std::string& name) {
  const std::string& text = o.values.at(name);
  if (auto v = parse_int(text)) return *v;
  throw Usage(name + " needs a whole number, not '" + text + "'");
}

// The text of a float field into which this value was typed: the shortest
// plain digits that read back as the same double, with the system separator.
std::string typed(double value) {
  // In fixed notation the largest finite double has 309 digits before the point, so 400 characters
  // hold any finite value. Without a precision, to_chars writes the shortest digits that
  // round-trip: 0.1 stays "0.1", and 1e-7 becomes "0.0000001".
  char buffer[400];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
  std::string text(buffer, result.ptr);
  // Under a comma locale "2.5" becomes "2,5", the text the field would hold if typed in the
  // window.
  for (char& c : text)
    if (c == '.') c = system_decimal_separator;
  return text;
}

// Returns the position of the exact match, which callers use as the control's index or enum order.
// For example, --step 0.1 gives 2. With no match, the message lists every item: "--step takes
// 1|0.5|0.1|raw, not '2'".
int choice(const Options& o, const std::string& name, const std::vector<const char*>& items) {
  const std::string& text = o.values.at(name);
  int index = 0;
  for (const char* item : items) {
    if (text == item) return index;
    ++index;
  }
  std::string list;
  for (const char* item : items) {
    if (!list.empty()) list += '|';
    list += item;
  }
  throw Usage(name + " takes " + list + ", not '" + text + "'");
}

// The accepted spellings come from follower_name, so they are the ones the JSON report prints.
// choice's index picks the kind from the same array order.
FollowerKind follower_kind(const Options& o) {
  const FollowerKind kinds[] = {FollowerKind::flat_tappet, FollowerKind::roller,
                                FollowerKind::finger_a, FollowerKind::finger_b,
                                FollowerKind::knife_edge};
  std::vector<const char*> names;
  for (FollowerKind kind : kinds) names.push_back(follower_name(kind));
  return kinds[choice(o, "--follower", names)];
}

// The controls and parameters as the window would hold them for these options.
void apply(const Options& o) {
  if (o.has("--follower")) {
    // type_select takes the FollowerKind's integer value.
    form1.type_select = static_cast<int>(follower_kind(o));
    type_selectClick();  // the X offset of the drawing follows the kind, as in the window
  }
  // Each given option writes straight into its global geometry parameter. A parameter whose option
  // is not given keeps the value it already had.
  const std::pair<const char*, double*> lengths[] = {
      {"--base", &basecircle},           {"--face", &flatfollower},
      {"--roller", &rollerdiameter},     {"--rocker", &rockerratio},
      {"--ff-base", &ff_basecircle},     {"--ff-roller", &ff_rollerdiameter},
      {"--ff-cam-hinge", &ff_camcenter_hinge}, {"--ff-roller-hinge", &ff_rollercenter_hinge},
      {"--ff-valve-hinge", &ff_valvepoint_hinge}};
  for (const auto& [name, parameter] : lengths)
    if (o.has(name)) *parameter = number(o, name);
  // Offset and smoothing are text fields. The number is checked with '.' and stored as typed()
  // text in the system separator.
  if (o.has("--offset")) form5.follower_offset.text = typed(number(o, "--offset"));
  if (o.has("--smoothing")) form1.smoothres.text = typed(number(o, "--smoothing"));
  // XYspacing is the index in this list: 1 gives 0, 0.5 gives 1, 0.1 gives 2 and raw gives 3.
  if (o.has("--step")) form1.XYspacing = choice(o, "--step", {"1", "0.5", "0.1", "raw"});
  if (o.has("--divider")) {
    form1.dividersign = choice(o, "--divider", {"comma", "dot"});
    // Runs the divider's click handler after the setting changes, as a click in the window would.
    dividersignClick();
  }
  // "exact" is item 1, so exact_construction becomes true only for --construction exact.
  if (o.has("--construction"))
    form1.exact_construction =
        choice(o, "--construction", {construction_name(Construction::classic),
                                     construction_name(Construction::exact)}) == 1;
  // These are set on every run, given or not. An absent flag therefore means off, or on for
  // radiuscalc and subtractbasecircle, whatever the controls held before.
  form1.clockwiserotation = o.flag("--clockwise");
  form1.radiuscalc = !o.flag("--xy");
  form1.subtractbasecircle = !o.flag("--keep-base-circle");
  form1.adddegreenumbers = o.flag("--degrees");
  form1.addZcoord = o.flag("--z");
  form1.drawencirclement = o.flag("--encirclement");
  // The view fields are spin-edit texts. whole_number refuses "1.5", and format_int writes the
  // text the field then holds.
  const std::pair<const char*, SpinEdit*> view[] = {{"--rotate", &form1.rotate},
                                                    {"--zoom", &form1.zoomfactor},
                                                    {"--x-move", &form1.X_move},
                                                    {"--y-move", &form1.Y_move}};
  for (const auto& [name, field] : view)
    if (o.has(name)) field->text = format_int(whole_number(o, name));
}

// Prints the result fields the last calculation left in the controls. run_batch calls it only
// after files.write has returned.
void report(std::ostream& out) {
  out << "Lift: " << form1.liftedit << "\n"
      << "Flat Tappet contact radius: " << form1.flatdistedit << "\n"
      << "Flat Tappet contact diameter: " << form1.flatdistdiamedit << "\n"
      << "Roller Follower pressure angle: " << form1.attackangleedit << "\n"
      << "Lines calculated: " << form1.calclines << "\n";
}

// How the lift file is read when it is imported as a table.
struct LiftImport {
  // True when any import option is given. Otherwise the file is read by load_lift_file as one lift
  // per line.
  bool wanted = false;
  int layout = 0;  // 0 auto, 1 one column, 2 angle and lift
  double step = 0;  // 0: found from the lines
  bool crank = false, inches = false;
  lift_import::Conditioning conditioning;
};

// All import options are checked here, before any file is read, so a bad combination is a usage
// error with status 2 rather than a run error.
LiftImport lift_import_options(const Options& o) {
  LiftImport l;
  l.wanted = o.has("--lift-format") || o.has("--lift-step") || o.has("--condition") ||
             o.flag("--crank-degrees") || o.flag("--inches");
  if (o.has("--lift-format")) l.layout = choice(o, "--lift-format", {"auto", "single", "angle-lift"});
  if (o.has("--lift-step")) {
    l.step = number(o, "--lift-step");
    // Written as !(x > 0) so that a NaN is refused as well as zero and negatives.
    if (!(l.step > 0)) throw Usage("--lift-step needs an angle above 0");
    // This catches only an explicit --lift-format angle-lift. A table detected as angle-lift under
    // auto is refused with --lift-step later, in import_lift_file.
    if (l.layout == 2) throw Usage("--lift-step is for a one-column table, not with angle-lift");
  }
  l.crank = o.flag("--crank-degrees");
  l.inches = o.flag("--inches");
  if (o.has("--condition")) {
    l.conditioning.enabled = true;
    const std::string& level = o.values.at("--condition");
    // "auto" leaves the estimate on, so the noise level is taken from the table itself.
    if (level != "auto") {
      const std::optional<double> microns = parse_float(level, '.');
      if (!microns || !(*microns > 0))
        throw Usage("--condition takes a noise level in micrometres above 0 or auto, not '" +
                    level + "'");
      l.conditioning.estimate = false;
      // Micrometres to millimetres: --condition 5 gives a noise of 0.005.
      l.conditioning.noise = *microns / 1000;
    }
  }
  return l;
}

// Refuses a table whose header names an angle or lift unit other than the
// options give: read the other way, its lobe would come out twice as wide or
// 25.4 times too high or low, and nothing would show it.
void check_units_named(const std::string& path, const lift_import::Detection& d,
                       const LiftImport& l) {
  // Only units the header itself named are checked. Otherwise the options' units replace whatever
  // detection found, in import_lift_file.
  const std::string file = "'" + path + "' names ";
  // Example: a header naming crank degrees, read without --crank-degrees, gives crank_degrees true
  // against l.crank false, and the file is refused.
  if (d.angle_unit_from_header && d.format.crank_degrees != l.crank)
    throw Error(file + (l.crank ? "cam degrees in its header, not the crank degrees of "
                                  "--crank-degrees"
                                : "crank degrees in its header; give --crank-degrees to "
                                  "read it so"));
  if (d.lift_unit_from_header && d.format.inches != l.inches)
    throw Error(file + (l.inches ? "millimetres in its header, not the inches of --inches"
                                 : "inches in its header; give --inches to read it so"));
}

// Reads the lift file as a table into the lift memo, as "Import lift
// table..." does; returns a line for the report. The units are never
// guessed here, where nobody sees the guess: cam degrees and millimetres
// unless the options say otherwise, and a header that names other units
// is refused.
std::string import_lift_file(const std::string& path, const LiftImport& l) {
  const std::string text = read_lift_file(path);
  // Detection gets the system separator, possibly set by --decimal-point, as its hint for the
  // numbers.
  const lift_import::Detection d = lift_import::detect_format(text, system_decimal_separator);
  check_units_named(path, d, l);
  lift_import::Format f = d.format;
  // Layout 1 forces one column. Layout 0 keeps the layout that detection found.
  if (l.layout == 1) f.layout = lift_import::Layout::one_column;
  // A table already detected as angle-lift keeps its detected columns. One forced into angle-lift
  // takes column 1 as angle and column 2 as lift.
  if (l.layout == 2 && f.layout != lift_import::Layout::angle_lift) {
    f.layout = lift_import::Layout::angle_lift;
    f.angle_column = 1;
    f.lift_column = 2;
  }
  // The units come only from the options, now that check_units_named has refused any header that
  // disagrees.
  f.crank_degrees = l.crank;
  f.inches = l.inches;
  if (f.layout == lift_import::Layout::one_column) {
    // Without --lift-step the step is found from how the data lines fill one turn: 360 cam
    // degrees, or 720 when the angles are crank degrees.
    f.step = l.step > 0 ? l.step : lift_import::one_column_step(d.data_lines, l.crank ? 720 : 360);
  } else if (l.step > 0) {
    throw Error("'" + path + "' holds angles and lifts; --lift-step is for a one-column table");
  }
  const lift_import::LiftPoints points = lift_import::read_points(text, f, path);
  const lift_import::Resampled r = lift_import::resample(points, l.conditioning);
  const std::vector<double> values = lift_import::memo_values(r);
  // The resampled values replace the memo's lines, written with the system separator, and the
  // calculation reads them from there.
  form1.inputdata.assign(lift_import::memo_lines(values, system_decimal_separator));
  // The line reads, for example, "Lift import: 1200 points, a lobe, 3600 values at 0.1 degree".
  std::string line = "Lift import: " + std::to_string(points.lift.size()) + " points, " +
                     (points.full_turn ? "a full turn" : "a lobe") + ", " +
                     std::to_string(values.size()) + " values at 0.1 degree";
  // Noise and changes are held in mm and printed in micrometres with two decimals and a point.
  if (l.conditioning.enabled)
    line += "; noise " + format_fixed(r.noise * 1000, 2, '.') + " um" +
            (r.noise_estimated ? " (estimated)" : "") + ", points moved by at most " +
            format_fixed(r.max_change * 1000, 2, '.') + " um, RMS " +
            format_fixed(r.rms_change * 1000, 2, '.') + " um";
  return line;
}

}  // namespace

char system_separator_from_environment() {
  try {
    // std::locale("") builds the locale the environment names and throws if that locale is not
    // installed. That failure, or any other exception, falls back to '.'.
    const std::locale system("");
    return std::use_facet<std::numpunct<char>>(system).decimal_point();
  } catch (const std::exception&) {
    return '.';
  }
}

// Parses only to route the run. On a usage error it returns false, so run_batch gives the hint.
// --help and --version stay with this program even beside --plots.
bool asks_for_plots(const std::vector<std::string>& args) {
  try {
    const Options o = parse(args);
    return o.has("--plots") && !o.flag("--help") && !o.flag("--version");
  } catch (const Usage&) {
    return false;  // run_batch says what is wrong
  }
}

// Works in two phases. First every option is checked, in a try that maps Usage to status 2. Then
// the file is read, the calculation runs and the outputs are made, in a try that maps any
// exception to status 1. Outputs are collected in a FileSet and written together at the end.
int run_batch(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
              const PlotWriter& plots) {
  Options o;
  LiftImport lift;
  try {
    o = parse(args);
    if (o.flag("--help")) {
      out << kUsage;
      return 0;
    }
    if (o.flag("--version")) {
      // With a plot writer this code runs inside veltrano-plot, so the version line names that
      // program.
      out << (plots ? "veltrano-plot " : "veltrano-batch ") << VELTRANO_VERSION << "\n";
      return 0;
    }
    // Only --help and --version do without a lift file.
    if (o.lift_file.empty()) throw Usage("no lift file given");
    // The order matters. The separator must be settled before reset_controls writes the field
    // texts, and apply comes after FormCreate so that the options are the last to write the
    // controls.
    reset_all();
    system_decimal_separator = system_separator_from_environment();
    if (o.has("--decimal-point")) {
      const std::string& sep = o.values.at("--decimal-point");
      if (sep != "." && sep != ",") throw Usage("--decimal-point takes . or ,, not '" + sep + "'");
      system_decimal_separator = sep[0];
    }
    reset_controls();  // field texts with this separator
    FormCreate();
    apply(o);
    // Both or neither: the != is true when exactly one of the two is given.
    if (o.has("--wheel-list") != o.has("--wheel-diameter"))
      throw Usage("--wheel-diameter and --wheel-list go together");
    if (o.has("--wheel-diameter") && !(number(o, "--wheel-diameter") > 0))
      throw Usage("--wheel-diameter needs a size above 0");
    // Parsed inside this try, so its errors also give status 2.
    lift = lift_import_options(o);
    if (o.has("--plots")) {
      const std::string& name = o.values.at("--plots");
      // A bare ".svg" names no file.
      const auto ends_with = [&](std::string_view tail) {
        // The name must be strictly longer than the ending: "a.png" (5 characters against 4)
        // passes.
        return name.size() > tail.size() && name.ends_with(tail);
      };
      if (!ends_with(".svg") && !ends_with(".png"))
        throw Usage("--plots takes a file name ending in .svg or .png, not '" + name + "'");
    }
  } catch (const Usage& e) {
    err << "veltrano-batch: " << e.what() << " (see --help)\n";
    return 2;
  }

  try {
    std::string import_line;
    // The import path fills the memo with resampled values. The plain path reads one lift per
    // line.
    if (lift.wanted) {
      import_line = import_lift_file(o.lift_file, lift);
    } else {
      load_lift_file(o.lift_file);
    }
    const bool coordinates =
        o.has("--raw") || o.has("--corrected") || o.has("--dxf") || o.has("--cam-dxf");
    const bool picture = o.has("--picture");
    const bool check = o.has("--analysis") || o.has("--wheel-diameter") || o.has("--curves") ||
                       o.has("--plots");
    if (o.has("--plots") && !plots)
      throw Error("--plots is drawn by veltrano-plot, which this program cannot start");
    FileSet files;
    std::string check_line;
    // With no output option and no picture the generate pass still runs. A bare run therefore
    // still checks the lift file and calculation, and can --report.
    if (coordinates || check || !picture) {
      genXYcoordClick();
      if (check) {
        // 0 when --wheel-diameter is absent. When it is given, it was checked to be above 0.
        const double wheel = o.has("--wheel-diameter") ? number(o, "--wheel-diameter") : 0;
        const std::shared_ptr<const ContourCheck> checked = current_contour_check(wheel);
        const analysis::AnalysisReport& report = checked->report;
        check_line = analysis::summary_line(report);
        if (o.has("--analysis")) files.add(o.values.at("--analysis"), analysis_json(report));
        // The wheel list is added only when the report holds a wheel result. Otherwise the named
        // file is quietly not written.
        if (o.has("--wheel-list") && report.wheel)
          files.add(o.values.at("--wheel-list"), wheel_list_bytes(*report.wheel));
        if (o.has("--curves")) files.add(o.values.at("--curves"), analysis::curves_csv(report));
        if (o.has("--plots")) {
          const std::string& name = o.values.at("--plots");
          // The plot writer gets the whole check, not just its report, and the lift file's name
          // for the titles.
          files.add(name, plots(*checked, name, o.lift_file));
        }
      }
      if (o.has("--raw")) files.add(o.values.at("--raw"), list_file_bytes(form1.XYcoordinates));
      if (o.has("--corrected"))
        files.add(o.values.at("--corrected"), list_file_bytes(form1.XYequalcoordinates));
      if (o.has("--dxf"))
        files.add(o.values.at("--dxf"), dxf_file_bytes(corrected_point_count()));
      if (o.has("--cam-dxf")) files.add(o.values.at("--cam-dxf"), cam_dxf_file_bytes());
    }
    // The coordinate bytes were already made from genXYcoordClick's pass before
    // calculate_lobeClick runs for the picture.
    if (picture) {
      calculate_lobeClick();
      files.add(o.values.at("--picture"), surface_png_bytes());
    }
    // Every path above has run the calculation, which read the memo into
    // lift_lines_read (not yet reversed for a clockwise cam) or threw.
    if (o.has("--write-lift"))
      files.add(o.values.at("--write-lift"), lift_import::lift_file_bytes(lift_lines_read.values));
    // Runs only after every byte string has been made, so an exception in any calculation above
    // leaves no file.
    files.write();
    // Printed only once the files have been written.
    if (o.flag("--report")) {
      report(out);
      if (check) out << check_line << "\n";
      if (lift.wanted) out << import_line << "\n";
    }
  } catch (const std::exception& e) {
    // Any exception, including std::out_of_range or std::bad_alloc, becomes status 1 with the
    // window's message text.
    err << error_display_text(e.what()) << "\n";
    return 1;
  }
  return 0;
}

}  // namespace veltrano
