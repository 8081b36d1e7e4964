#pragma once
// Named sound effects asked for by combat code ("Ak47Shot", "BazookaShot", "M40Shot"). The game's
// audio manager installs the player that serves them; until one is installed a request plays nothing,
// like a name the audio manager does not know.
#include <string_view>

namespace Quillfern::Gravelin {

class SoundRequests {
public:
    using Player = void (*)(std::string_view name);
    /// Installs the function that plays a named effect; null removes it.
    static void SetPlayer(Player player) { current = player; }
    static Player GetPlayer() { return current; }
    /// Plays the named effect through the installed player, if any.
    static void Play(std::string_view name) {
        if (current) current(name);
    }

private:
    inline static Player current = nullptr;
};

}  // namespace Quillfern::Gravelin
