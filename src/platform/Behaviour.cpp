/*
 * Passes a behaviour's requests to the scene of the object that owns it, so the routine calls need
 * an attached behaviour. Operations go by name: both CallLater and Call look the name up in the
 * type description first, and an unknown name never reaches the scene.
 */
#include "platform/Behaviour.h"

#include <algorithm>

#include "platform/Scene.h"
#include "platform/Services.h"

namespace mm {

Scene& Behaviour::GetScene() const {
    return owner->GetScene();
}

void Behaviour::SetEnabled(bool e) {
    if (enabled == e)
        return;
    enabled = e;
    // Without an owner GetScene would dereference null, so until the behaviour is attached and
    // created only the flag is stored.
    if (owner && created)
        GetScene().UpdateLive(*this);
}

RoutineHandle Behaviour::StartRoutine(Routine routine) {
    return GetScene().StartRoutine(*this, std::move(routine));
}

void Behaviour::StopRoutine(RoutineHandle handle) {
    GetScene().StopRoutine(handle);
}

void Behaviour::StopAllRoutines() {
    GetScene().StopRoutines(*this);
}

void Behaviour::CallLater(std::string_view operation, float delay) {
    const auto& declared = Type().callsLater;
    const Operation* op = Type().FindOperation(operation);
    // An existing operation is still refused unless the type listed it with CallsLater; either way
    // nothing is scheduled.
    if (!op || std::find(declared.begin(), declared.end(), operation) == declared.end()) {
        Services::Get().log.Warning(Type().name +
                                    (op ? " does not declare that it calls " : " has no operation named ") +
                                    std::string(operation));
        return;
    }
    GetScene().CallLater(*this, *op, delay);
}

void Behaviour::CancelCalls() {
    GetScene().CancelCalls(*this);
}

bool Behaviour::Call(std::string_view operation, int argument) {
    const Operation* op = Type().FindOperation(operation);
    if (!op)
        return false;
    Scene::StepScope step(GetScene(), this);
    op->call(*this, argument);
    return true;
}

}  // namespace mm
