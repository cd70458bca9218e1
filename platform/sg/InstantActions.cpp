#include "platform/sg/InstantActions.h"

#include "platform/sg/Node.h"

namespace tonvaro::sg {

double InstantAction::advance(double dt) {
    if (isFinished()) return dt;
    finish();
    perform(target());
    return dt;
}

void SetHiddenAction::perform(Node& target) { target.setHidden(hidden_); }

void RemoveFromParentAction::perform(Node& target) { target.removeFromParent(); }

}  // namespace tonvaro::sg
