#pragma once
// Where battlefield code plays its named sounds ("Explosion", a prop's break sound). The audio
// manager installs its player here when it starts; until then, and with an empty name, nothing plays.
#include <functional>
#include <string_view>

namespace Quillfern::Gravelin {

class SoundOutlet {
public:
    using Player = std::function<void(std::string_view soundName)>;
    /// Replaces the player (empty: play nothing).
    static void SetPlayer(Player player) { Slot() = std::move(player); }
    /// Plays the sound of that name through the installed player, if any.
    static void Play(std::string_view soundName) {
        if (!soundName.empty() && Slot()) Slot()(soundName);
    }

private:
    static Player& Slot() {
        static Player player;
        return player;
    }
};

}  // namespace Quillfern::Gravelin
