// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis_json.h"

#include <nlohmann/json.hpp>

namespace veltrano {

namespace {

using Json = nlohmann::ordered_json;
using namespace analysis;

// ordered_json keeps insertion order, so the keys come out as max, rms, at_deg.
Json lift_error(const LiftError& e) {
  return {{"max", e.max}, {"rms", e.rms}, {"at_deg", e.at_deg}};
}

// Starting from an explicit empty array makes an empty list dump as [] rather than the null a
// default Json would give.
Json stretches(const std::vector<Stretch>& list) {
  Json out = Json::array();
  for (const Stretch& s : list)
    out.push_back(
        {{"from_deg", s.from_deg}, {"to_deg", s.to_deg}, {"min_radius_mm", s.min_radius}});
  return out;
}

// Shared by the roller and finger reports, so both sections carry the same keys.
Json path(const RollerReport& r) {
  Json out = {{"max_pressure_angle_deg", r.max_pressure_angle_deg},
              {"at_deg", r.at_deg},
              {"min_path_radius_of_curvature_mm", r.min_path_radius},
              {"path_radius_at_deg", r.path_radius_at_deg}};
  // Assigned after the brace list, so in the ordered output this key follows path_radius_at_deg.
  out["min_base_circle_diameter_mm"] = r.min_base_circle_diameter;
  // Each stretch where the path bends tighter than the roller, with the
  // path's tightest radius in it.
  out["undercut"] = stretches(r.undercut);
  return out;
}

}  // namespace

const char* follower_name(FollowerKind kind) {
  switch (kind) {
    case FollowerKind::flat_tappet:
      return "flat";
    case FollowerKind::roller:
      return "roller";
    case FollowerKind::finger_a:
      return "finger-a";
    case FollowerKind::finger_b:
      return "finger-b";
    case FollowerKind::knife_edge:
      return "knife";
  }
  // Reached only for a value outside the five named kinds.
  return "";
}

// Builds one ordered object whose key order follows the assignments below. Every optional part is
// written as null rather than left out, so each key is always present for a reader.
std::string analysis_json(const AnalysisReport& r) {
  Json j;
  j["follower"] = follower_name(r.follower);
  j["construction"] = construction_name(r.construction);
  j["lift_error_mm"] = lift_error(r.lift_error);
  // Json(nullptr) is needed because both arms of the conditional must have one type.
  j["corrected_lift_error_mm"] =
      r.corrected_lift_error ? lift_error(*r.corrected_lift_error) : Json(nullptr);
  j["curvature"] = {
      {"min_convex_radius_mm", r.curvature.min_convex_radius},
      {"at_deg", r.curvature.at_deg},
      {"concave", stretches(r.curvature.concave)},
      {"undercut", r.curvature.undercut},
      {"undercut_at_deg",
       r.curvature.undercut_at_deg ? Json(*r.curvature.undercut_at_deg) : Json(nullptr)}};
  // Built inline rather than through path(), since a flat tappet reports face diameters instead of
  // pressure angles.
  if (r.flat_tappet) {
    const FlatTappetReport& f = *r.flat_tappet;
    j["flat_tappet"] = {{"face_diameter_needed_mm", f.face_diameter_needed},
                        {"face_diameter_mm", f.face_diameter},
                        {"face_diameter_on_contour_mm", f.face_diameter_on_contour},
                        {"min_base_circle_diameter_mm", f.min_base_circle_diameter},
                        {"undercut", stretches(f.undercut)}};
  } else {
    j["flat_tappet"] = nullptr;
  }
  j["roller"] = r.roller ? path(*r.roller) : Json(nullptr);
  j["finger"] = r.finger ? path(*r.finger) : Json(nullptr);
  const MotionReport& m = r.motion;
  j["motion"] = {{"max_velocity_mm_per_deg", m.max_velocity},
                 {"max_velocity_at_deg", m.max_velocity_at_deg},
                 {"min_velocity_mm_per_deg", m.min_velocity},
                 {"min_velocity_at_deg", m.min_velocity_at_deg},
                 {"max_acceleration_mm_per_deg2", m.max_acceleration},
                 {"max_acceleration_at_deg", m.max_acceleration_at_deg},
                 {"min_acceleration_mm_per_deg2", m.min_acceleration},
                 {"min_acceleration_at_deg", m.min_acceleration_at_deg},
                 {"max_abs_jerk_mm_per_deg3", m.max_abs_jerk},
                 {"max_abs_jerk_at_deg", m.max_abs_jerk_at_deg},
                 {"acceleration_sign_changes", m.acceleration_sign_changes},
                 {"table_resolution_mm", m.resolution}};
  // With no wheel, the key still appears, set to null.
  if (r.wheel)
    j["grinding_wheel"] = {{"diameter_mm", r.wheel->diameter},
                           {"tighter_concave_stretches", stretches(r.wheel->tighter_concave)}};
  else
    j["grinding_wheel"] = nullptr;
  j["warnings"] = r.warnings;
  // dump(2) indents nested objects by two spaces. The added newline ends the text with a line
  // break.
  return j.dump(2) + "\n";
}

}  // namespace veltrano
