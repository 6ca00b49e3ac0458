// The end of the meadow: once every plot is owned and every kind is in the book, the celebration
// pop-up opens and "Completed Meadow" is sent, once per save. It waits for any other pop-up to close.
#pragma once

#include <string>
#include <vector>

#include "platform/Behaviour.h"

namespace mm {

class MeadowCompletionController : public BehaviourOf<MeadowCompletionController> {
public:
    static void Describe(TypeBuilder<MeadowCompletionController>& t);

    void OnFrame() override;

    bool IsMeadowComplete();

private:
    std::vector<std::string> keysToHold;  // every plot's and every kind's saved key, built once
    bool celebrated = false;
};

}  // namespace mm
