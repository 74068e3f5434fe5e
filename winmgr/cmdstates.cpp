#include "winmgr/cmdstates.h"

#include <algorithm>
#include <iterator>

#include "user.h"
#include "winmgr/startup.h"

namespace {
enum Rule : BYTE {
  kNever,
  // Needs only that no macro is running.
  kNoMacro,
  // Needs an active MDI child as well.
  kActiveChild,
  // Needs an active view with a view state, and more terms of the view.
  kView,
};

struct CommandRule {
  WORD first;
  WORD last;
  Rule rule;
};

// Every command id with a rule, in ascending order; ids not listed are always enabled.
constexpr CommandRule kRules[] = {
    {850, 850, kView},      {851, 851, kNever},         {852, 852, kView},   {853, 856, kView},
    {857, 857, kNoMacro},   {941, 941, kView},          {942, 942, kView},   {1001, 1001, kNoMacro},
    {1002, 1002, kNoMacro}, {1003, 1003, kView},        {1004, 1004, kView}, {1008, 1008, kView},
    {1009, 1009, kView},    {1010, 1010, kView},        {1011, 1011, kView}, {1012, 1012, kView},
    {1013, 1013, kNoMacro}, {1014, 1014, kView},        {1015, 1015, kView}, {1017, 1017, kView},
    {1030, 1030, kView},    {1210, 1210, kView},        {1330, 1330, kView}, {1530, 1530, kView},
    {1543, 1543, kView},    {1901, 1901, kActiveChild}, {3405, 3405, kView}, {3424, 3424, kView},
    {4006, 4006, kView},    {4007, 4007, kView},        {4018, 4018, kView}, {4201, 4203, kView},
    {4204, 4207, kView},    {4208, 4208, kView},        {4209, 4209, kView}, {4211, 4211, kView},
    {4212, 4212, kView},    {4213, 4213, kView},        {4214, 4214, kView}, {4215, 4215, kView},
    {4240, 4250, kView},    {4252, 4252, kView},        {4253, 4253, kView}, {4256, 4256, kView},
    {4321, 4321, kView},    {4322, 4322, kView},        {4323, 4323, kView}, {4324, 4324, kView},
    {4325, 4325, kView},    {4326, 4326, kView},        {4327, 4327, kView}, {4328, 4328, kView},
    {4331, 4331, kView},    {4335, 4335, kView},        {4341, 4341, kView}, {4342, 4342, kView},
    {4343, 4343, kView},    {4346, 4346, kView},        {4398, 4398, kView}, {4399, 4399, kView},
    {4401, 4401, kView},    {4403, 4403, kView},        {4404, 4404, kView}, {4405, 4405, kView},
    {4406, 4406, kView},    {4407, 4407, kView},        {4408, 4408, kView}, {4409, 4412, kView},
    {4414, 4414, kView},    {4415, 4415, kView},        {4416, 4416, kView}, {4417, 4417, kView},
    {4419, 4419, kView},    {4420, 4420, kView},        {4435, 4435, kView}, {4439, 4442, kView},
    {4443, 4443, kView},    {4501, 4503, kView},        {4504, 4504, kView}, {4505, 4505, kView},
    {4506, 4506, kView},    {4507, 4507, kView},        {4508, 4508, kView}, {4509, 4509, kView},
    {4510, 4512, kView},    {4513, 4513, kView},        {4520, 4523, kView}, {4524, 4524, kView},
    {4525, 4525, kView},    {4526, 4526, kView},        {4601, 4604, kView}, {4605, 4605, kView},
    {4606, 4606, kView},    {4607, 4607, kView},        {4608, 4608, kView}, {4609, 4609, kView},
    {4610, 4610, kView},    {4613, 4613, kView},        {4614, 4614, kView}, {5538, 5538, kView},
    {5539, 5541, kView},    {5542, 5542, kView},        {5543, 5543, kView}, {5544, 5544, kView},
    {5545, 5545, kView},    {5547, 5547, kView},        {5548, 5548, kView}, {5549, 5549, kView},
    {7000, 7000, kView}};

// No view state exists yet, so no term of a view holds and no macro can run.
bool ViewTermsHold() {
  return false;
}

bool MacroRunning() {
  return false;
}
}  // namespace

BOOL IsCommandEnabled(UINT id, WORD extra) {
  const CommandRule* end = std::end(kRules);
  const CommandRule* rule = std::lower_bound(std::begin(kRules), end, id,
                                             [](const CommandRule& r, UINT value) { return r.last < value; });
  if (extra != 0) return 1;
  if (rule == end || id < rule->first) return 1;
  switch (rule->rule) {
    case kNever:
      return 0;
    case kNoMacro:
      return !MacroRunning();
    case kActiveChild:
      return !MacroRunning() && MDIClientWindow && SendMessage(MDIClientWindow, WM_MDIGETACTIVE, 0, 0) != 0;
    case kView:
      return ViewTermsHold();
  }
  return 0;
}

BOOL IsCommandChecked(UINT) {
  return 0;
}
