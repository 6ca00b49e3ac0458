#include "platform/UiSystem.h"

#include <algorithm>

#include "platform/Button.h"
#include "platform/FloatingJoystick.h"
#include "platform/Image.h"
#include "platform/RectTransform.h"
#include "platform/Scene.h"
#include "platform/Services.h"
#include "platform/Text.h"
#include "platform/VerticalLayout.h"

namespace mm {

void UiSystem::Add(Canvas& canvas) {
    Remove(canvas);
    canvases.emplace_back(canvas);
}

void UiSystem::Remove(Canvas& canvas) {
    std::erase_if(canvases, [&](const Ref<Canvas>& r) { return !r || r.Get() == &canvas; });
}

const std::vector<Canvas*>& UiSystem::Canvases() const {
    ordered.clear();
    for (const auto& r : canvases)
        if (Canvas* c = r.Get(); c && c->IsActiveAndEnabled())
            ordered.push_back(c);
    // An insertion sort: stable, few canvases, and no buffer to allocate every frame.
    for (size_t i = 1; i < ordered.size(); ++i)
        for (size_t j = i; j > 0 && ordered[j - 1]->sortOrder > ordered[j]->sortOrder; --j)
            std::swap(ordered[j - 1], ordered[j]);
    return ordered;
}

void UiSystem::Step(Scene&) {
    Layout();
    Dispatch();
}

namespace {

// The layout's behaviours of one object, found by exact type in one pass over its behaviours:
// this runs for every UI element every frame.
struct LayoutParts {
    RectTransform* rect = nullptr;
    VerticalLayout* layout = nullptr;
    bool canvas = false;
    explicit LayoutParts(const GameObject& o) {
        for (const auto& b : o.Behaviours()) {
            const BehaviourType* type = &b->Type();
            if (type == &TypeOf<RectTransform>())
                rect = static_cast<RectTransform*>(b.get());
            else if (type == &TypeOf<VerticalLayout>())
                layout = static_cast<VerticalLayout*>(b.get());
            else if (type == &TypeOf<Canvas>())
                canvas = true;
        }
    }
};

// Places the elements below `object`, whose rectangle has this size and pivot.
void PlaceTree(GameObject& object, VerticalLayout* layout, Vec2 size, Vec2 pivot) {
    if (layout && layout->Enabled())
        layout->Arrange(size);
    for (const ObjectRef& c : object.Children()) {
        GameObject* child = c.Get();
        if (!child || !child->ActiveInHierarchy())
            continue;
        const LayoutParts parts(*child);
        // A canvas below another lays itself out.
        if (parts.canvas)
            continue;
        if (parts.rect) {
            parts.rect->Place(size, pivot);
            PlaceTree(*child, parts.layout, parts.rect->SizeIn(size), parts.rect->pivot);
        } else {
            // An object that is no UI element has no rectangle of its own.
            PlaceTree(*child, parts.layout, {0, 0}, {0.5f, 0.5f});
        }
    }
}

bool TakesPointer(const GameObject& o) {
    if (auto* b = o.GetBehaviour<Button>(); b && b->IsActiveAndEnabled())
        return true;
    if (auto* j = o.GetBehaviour<FloatingJoystick>(); j && j->IsActiveAndEnabled())
        return true;
    if (auto* i = o.GetBehaviour<Image>(); i && i->IsActiveAndEnabled() && i->raycastTarget)
        return true;
    if (auto* t = o.GetBehaviour<Text>(); t && t->IsActiveAndEnabled() && t->raycastTarget)
        return true;
    return false;
}

// The topmost element under the point: later siblings and children lie over earlier ones.
GameObject* TopmostAt(GameObject& object, Vec2 point) {
    const auto& children = object.Children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        GameObject* child = it->Get();
        if (!child || !child->ActiveInHierarchy())
            continue;
        if (GameObject* hit = TopmostAt(*child, point))
            return hit;
    }
    auto* r = object.GetBehaviour<RectTransform>();
    if (r && TakesPointer(object) && r->ContainsScreenPoint(point))
        return &object;
    return nullptr;
}

}  // namespace

void UiSystem::Layout() {
    const Vec2 screen = Services::Get().input.ScreenSize();
    for (Canvas* c : Canvases()) {
        c->Fit(screen);
        PlaceTree(c->Object(), LayoutParts(c->Object()).layout, c->Size(screen), {0.5f, 0.5f});
    }
}

UiSystem::Hit UiSystem::HitTest(Vec2 point) const {
    const std::vector<Canvas*>& list = Canvases();
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        Canvas* canvas = *it;
        if (canvas->renderMode != RenderMode::Screen)
            continue;
        GameObject* hit = TopmostAt(canvas->Object(), point);
        if (!hit)
            continue;
        // The press goes to the nearest button or joystick at or above the element hit.
        Hit result{hit};
        for (GameObject* o = hit; o; o = o == &canvas->Object() ? nullptr : o->Parent()) {
            if (auto* b = o->GetBehaviour<Button>(); b && b->IsActiveAndEnabled()) {
                result.button = b;
                break;
            }
            if (auto* j = o->GetBehaviour<FloatingJoystick>(); j && j->IsActiveAndEnabled()) {
                result.joystick = j;
                break;
            }
        }
        return result;
    }
    return {};
}

void UiSystem::Click(GameObject& object) {
    if (!object.ActiveInHierarchy())
        return;
    // A click may add behaviours (destruction waits for the frame's end): walk a snapshot.
    std::vector<Behaviour*> live;
    for (auto& b : object.Behaviours())
        if (b->IsActiveAndEnabled())
            live.push_back(b.get());
    for (Behaviour* b : live) {
        Scene::StepScope step(object.GetScene(), b);
        b->OnPointerClick();
    }
}

void UiSystem::Dispatch() {
    const Input& input = Services::Get().input;
    const Vec2 point = input.PointerPosition();
    if (input.PointerPressed()) {
        const Hit hit = HitTest(point);
        if (hit.button) {
            pressedButton = Ref<Button>(hit.button);
            hit.button->pressed = true;
        }
        if (hit.joystick) {
            joystick = Ref<FloatingJoystick>(hit.joystick);
            hit.joystick->PointerDown(point);
        }
    } else if (input.PointerDown()) {
        if (FloatingJoystick* j = joystick.Get())
            j->PointerDrag(point);
    }
    if (input.PointerReleased()) {
        if (FloatingJoystick* j = joystick.Get())
            j->PointerUp();
        joystick = {};
        if (Button* b = pressedButton.Get()) {
            b->pressed = false;
            pressedButton = {};
            // Released elsewhere: the press is taken back.
            if (HitTest(point).button == b)
                Click(b->Object());
        }
    }
}

}  // namespace mm
