// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/setup_dialogs.h"

#include "model/controls.h"
#include "model/follower_params.h"

namespace veltrano {

// A field that cannot be read stores its lower bound, 0: nothing is checked
// here; the calculation that meets a bad value reports it.

void TForm2_FormShow() {
  // Both finger dialogs load and store the same ff_ parameters, so OK in one changes what the
  // other shows next time.
  form2.F2_basecircle.set_value(ff_basecircle);
  form2.F2_rollerdiameter.set_value(ff_rollerdiameter);
  form2.F2_camcenter_hinge.set_value(ff_camcenter_hinge);
  form2.F2_rollercenter_hinge.set_value(ff_rollercenter_hinge);
  form2.F2_valvepoint_hinge.set_value(ff_valvepoint_hinge);
}

void F2_okbuttonClick() {
  // The five fields are stored together, so a dialog that is closed with OK replaces the whole
  // finger parameter set at once.
  ff_basecircle = form2.F2_basecircle.value();
  ff_rollerdiameter = form2.F2_rollerdiameter.value();
  ff_camcenter_hinge = form2.F2_camcenter_hinge.value();
  ff_rollercenter_hinge = form2.F2_rollercenter_hinge.value();
  ff_valvepoint_hinge = form2.F2_valvepoint_hinge.value();
}

void TForm3_FormShow() {
  form3.F3_basecircle.set_value(ff_basecircle);
  form3.F3_rollerdiameter.set_value(ff_rollerdiameter);
  form3.F3_camcenter_hinge.set_value(ff_camcenter_hinge);
  form3.F3_rollercenter_hinge.set_value(ff_rollercenter_hinge);
  form3.F3_valvepoint_hinge.set_value(ff_valvepoint_hinge);
}

void F3_okbuttonClick() {
  ff_basecircle = form3.F3_basecircle.value();
  ff_rollerdiameter = form3.F3_rollerdiameter.value();
  ff_camcenter_hinge = form3.F3_camcenter_hinge.value();
  ff_rollercenter_hinge = form3.F3_rollercenter_hinge.value();
  ff_valvepoint_hinge = form3.F3_valvepoint_hinge.value();
}

// The flat and roller dialogs share basecircle and rockerratio: OK in either one changes those
// values for both follower kinds.
void TForm4_FormShow() {
  form4.F4_basecircle.set_value(basecircle);
  form4.F4_flatfollower.set_value(flatfollower);
  form4.F4_rockerratio.set_value(rockerratio);
}

void F4_okbuttonClick() {
  // Unlike the finger dialogs, this one writes the shared basecircle rather than ff_basecircle, so
  // finger results do not change.
  basecircle = form4.F4_basecircle.value();
  flatfollower = form4.F4_flatfollower.value();
  rockerratio = form4.F4_rockerratio.value();
}

void TForm5_FormShow() {
  form5.F5_basecircle.set_value(basecircle);
  form5.F5_rollerdiameter.set_value(rollerdiameter);
  form5.F5_rockerratio.set_value(rockerratio);
}

void F5_okbuttonClick() {
  basecircle = form5.F5_basecircle.value();
  // rollerdiameter is kept apart from ff_rollerdiameter, so a roller set here does not change the
  // finger follower's roller.
  rollerdiameter = form5.F5_rollerdiameter.value();
  rockerratio = form5.F5_rockerratio.value();
}

}  // namespace veltrano
