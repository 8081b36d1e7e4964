#pragma once
// Named sound effects asked for by game code ("Ak47Shot", "Explosion", a prop's destroyed sound...).
// App installs the player that serves them from the audio manager; until one is installed a request
// plays nothing, like a name the audio manager does not know. Tests install their own to listen.
#include <string_view>

namespace Quillfern::Gravelin {

class SoundRequests {
public:
    using Player = void (*)(std::string_view name);
    /// Installs the function that plays a named effect; null removes it.
    static void SetPlayer(Player player) { current = player; }
    static Player GetPlayer() { return current; }
    /// Plays the named effect through the installed player, if any; an empty name plays nothing.
    static void Play(std::string_view name) {
        if (current && !name.empty()) current(name);
    }

private:
    inline static Player current = nullptr;
};

}  // namespace Quillfern::Gravelin
