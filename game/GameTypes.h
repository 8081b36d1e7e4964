#pragma once
<<<<<<< HEAD
// Registers the game's component types (and the SDK's and engine's before them), once.
=======
// Registers the game's component and data types (and the SDK's and the engine's), once.
>>>>>>> enemies
namespace Quillfern::Gravelin {
void RegisterGameTypes();
}
