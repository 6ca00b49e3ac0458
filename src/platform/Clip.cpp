/*
 * Ties the members of the clip structs to the names they are described under, one Field call per
 * member. A Clip holds its motions and events as lists, whose elements are described by their own
 * functions here.
 */
#include "platform/Clip.h"

namespace mm {

void ClipMotion::Describe(StructBuilder<ClipMotion>& b) {
    b.Field("part", &ClipMotion::part)
        .Field("kind", &ClipMotion::kind)
        .Field("axis", &ClipMotion::axis)
        .Field("amount", &ClipMotion::amount)
        .Field("cycles", &ClipMotion::cycles)
        .Field("phase", &ClipMotion::phase)
        .Field("from", &ClipMotion::from)
        .Field("to", &ClipMotion::to);
}

void ClipEvent::Describe(StructBuilder<ClipEvent>& b) {
    b.Field("time", &ClipEvent::time)
        .Field("operation", &ClipEvent::operation)
        .Field("argument", &ClipEvent::argument);
}

// A member added to ClipMotion or ClipEvent needs its Field call in that struct's Describe, not
// here.
void Clip::Describe(StructBuilder<Clip>& b) {
    b.Field("name", &Clip::name)
        .Field("length", &Clip::length)
        .Field("loop", &Clip::loop)
        .Field("motions", &Clip::motions)
        .Field("events", &Clip::events);
}

}  // namespace mm
