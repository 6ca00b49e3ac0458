/*
 * Binds each serialized name of the label to its member pointer; the strings need not match the
 * members.
 */
#include "platform/Text.h"

namespace mm {

void Text::Describe(TypeBuilder<Text>& b) {
    b.Name("Text")
        .Field("text", &Text::text)
        .Field("fontSize", &Text::fontSize)
        .Field("color", &Text::color)
        .Field("alignment", &Text::alignment)
        .Field("raycastTarget", &Text::raycastTarget);
}

}  // namespace mm
