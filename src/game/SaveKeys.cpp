/*
 * Builds the indexed save keys through IndexedKey, so a change to how it joins text, index and
 * suffix would leave values stored under the old keys unread.
 */
#include "game/SaveKeys.h"

namespace mm::keys {

std::string IndexedKey(std::string_view text, int index, std::string_view suffix) {
    std::string key(text);
    key += std::to_string(index);
    key += suffix;
    return key;
}

std::string Monster(int kind) {
    return IndexedKey(kMonster, kind);
}

std::string MonsterCaught(int kind) {
    return IndexedKey(kMonsterCaught, kind);
}

std::string Plot(int plot) {
    return IndexedKey(kPlot, plot);
}

std::string PlotRemaining(int plot) {
    return IndexedKey(kPlot, plot, kRemaining);
}

}  // namespace mm::keys
