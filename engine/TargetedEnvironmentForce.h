#pragma once

#include <vector>

#include "EnvironmentForce.h"

namespace Physics {

// A force the world applies only to the bodies listed in targets (once per listing).
class TargetedEnvironmentForce : public EnvironmentForce {
public:
    std::vector<Body*> targets;  // not owned
};

}  // namespace Physics
