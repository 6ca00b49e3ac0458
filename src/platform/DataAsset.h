// A data asset: a named set of values loaded from its own file (prices and such) that behaviours
// refer to through a `const T*` field. Assets outlive the scene that refers to them.
#pragma once

namespace mm {

class DataAsset {
public:
    virtual ~DataAsset() = default;
};

}  // namespace mm
