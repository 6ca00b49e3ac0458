/*
 * Each write goes into two maps: the full set that reads use, and the pending set that Commit
 * hands to Persist with the held events and the release mark.
 */
#include "platform/Store.h"

namespace mm {

int32_t Store::GetInt(std::string_view key, int32_t defaultValue) const {
    auto it = values.find(key);
    return it == values.end() ? defaultValue : it->second;
}

void Store::SetInt(std::string_view key, int32_t value) {
    auto it = values.find(key);
    if (it == values.end())
        values.emplace(std::string(key), value);
    else
        it->second = value;
    auto p = pending.find(key);
    if (p == pending.end())
        pending.emplace(std::string(key), value);
    else
        p->second = value;
}

bool Store::HasKey(std::string_view key) const {
    return values.find(key) != values.end();
}

void Store::Hold(HeldEvent event) {
    events.push_back(std::move(event));
}

void Store::Release(int64_t through) {
    release = std::max(release, through);
}

void Store::Commit() {
    if (!HasPendingWrites())
        return;
    // The batch refers to these members directly, so they are cleared only after Persist returns.
    Persist(Batch{pending, events, release > released ? release : 0});
    pending.clear();
    events.clear();
    released = release;
}

}  // namespace mm
