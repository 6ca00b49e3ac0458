#include "platform/Button.h"

#include "platform/Services.h"

namespace mm {

void Button::Describe(TypeBuilder<Button>& b) {
    b.Name("Button").Field("interactable", &Button::interactable).Field("onClick", &Button::onClick);
}

void Button::OnPointerClick() {
    if (!interactable)
        return;
    // A call may destroy or change this button; the calls are read from a copy.
    const std::vector<OperationBinding> calls = onClick;
    for (const OperationBinding& call : calls)
        if (!call.Invoke())
            Services::Get().log.Warning(
                "button " + Object().name + ": " +
                (call.operation ? call.operation->name : std::string("nothing bound")) +
                " found no live target");
}

}  // namespace mm
